#pragma once

// The single-instance protocol of Windows: a named mutex in the session's local namespace
// and a registered window message broadcast to the running instance.
#ifdef _WIN32
#include <string>

namespace win {

// The message number shared by every process that registers the same key; 0 on failure.
unsigned registerShowMessage(const std::wstring &key);

// Creates the lock "Local\<key>", owned and never released before the process ends. True
// when another process already held it: the show message has then been posted to every
// top-level window but this process's.
bool claimInstance(const std::wstring &key, unsigned showMessage);

} // namespace win
#endif

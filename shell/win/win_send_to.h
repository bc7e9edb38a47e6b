#pragma once

// "Envoyer vers › Fenu" in Explorer's context menu: a shortcut in the user's SendTo folder that
// starts the program with "--send" and the files chosen. The installed copy keeps it; the
// uninstaller takes it away, and a portable copy never writes it.
#ifdef _WIN32
#include <string>

namespace win {

// Where the shortcut lives; empty when the system does not say where the SendTo folder is.
std::wstring sendToShortcutPath();

// What the shortcut starts, read back from the file; empty when there is none or it cannot be
// read. `arguments` receives its command line after the program.
std::wstring sendToTarget(std::wstring *arguments = nullptr);

// Makes the shortcut point at the program (written only when missing or pointing elsewhere, so
// a start changes nothing on disk), or removes it. True when the folder is as asked.
bool setSendTo(const std::wstring &program, bool on);

} // namespace win
#endif

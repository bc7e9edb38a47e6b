#pragma once

// How the Windows program ends once its own objects are gone.
#ifdef _WIN32
namespace win {

// Flushes the C streams and ends the process at once, without unloading its DLLs: their
// teardown runs the window thread's thread_local destructors after the Qt DLLs that own those
// objects (animation timers) are gone, and then waits for ever on a lock that went with them.
[[noreturn]] void endProcess(int code);

} // namespace win
#endif

#include "win_exit.h"

#ifdef _WIN32
#include <cstdio>
#include <windows.h>

namespace win {

void endProcess(int code)
{
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(code));
    // TerminateProcess does not return for the calling process.
    ExitProcess(UINT(code));
}

} // namespace win
#endif

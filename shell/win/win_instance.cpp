#include "win_instance.h"

#ifdef _WIN32
#include <windows.h>

namespace win {

unsigned registerShowMessage(const std::wstring &key)
{
    return RegisterWindowMessageW((key + L"-show").c_str());
}

bool claimInstance(const std::wstring &key, unsigned showMessage)
{
    // The handle stays open for the life of the process: the system closes it at the end.
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, (L"Local\\" + key).c_str());
    if (!mutex || GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, &recipients, showMessage, 0, 0);
    return true;
}

} // namespace win
#endif

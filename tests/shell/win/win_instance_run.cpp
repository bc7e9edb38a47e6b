// The single-instance protocol between real processes. "win_instance_run KEY" is the first
// instance: it claims the key, opens a hidden top-level window as the tray-hidden client has,
// then starts a second copy of itself ("second KEY") and an unrelated one ("second OTHER-KEY")
// and checks that only the second sees the key taken and that its show message arrives.
#include "win_check.h"

#include "win/win_instance.h"

#include <string>
#include <windows.h>

namespace {

unsigned showMessage = 0;
bool shown = false;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (showMessage != 0 && message == showMessage)
        shown = true;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs this program again with the given arguments, serving this process's messages while it
// runs; its exit code, or -1 when it could not start or did not end in time.
int runCopy(const std::wstring &arguments)
{
    const PROCESS_INFORMATION process = wincheck::startCopy(arguments);
    if (!process.hProcess)
        return -1;
    DWORD code = DWORD(-1);
    const DWORD deadline = GetTickCount() + 30000;
    while (GetTickCount() < deadline) {
        const DWORD woke = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 200, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (woke == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &code);
            break;
        }
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

void serveMessagesUntilShown(int ms)
{
    const DWORD deadline = GetTickCount() + DWORD(ms);
    MSG msg;
    while (!shown && GetTickCount() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

// Exit codes of a copy: 10 when the key was already held, 20 when it claimed it first.
constexpr int kHeld = 10;
constexpr int kFirst = 20;

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "second") {
        const std::wstring key = wincheck::wide(argv[2]);
        return win::claimInstance(key, win::registerShowMessage(key)) ? kHeld : kFirst;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: win_instance_run KEY\n");
        return 2;
    }
    const std::wstring key = wincheck::wide(argv[1]);
    showMessage = win::registerShowMessage(key);
    WIN_CHECK(showMessage != 0);
    // Every process registering the same key gets the same message number.
    WIN_COMPARE(win::registerShowMessage(key), showMessage, "message number registered again");
    WIN_CHECK(win::registerShowMessage(key + L"-other") != showMessage);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"FenuInstanceRun";
    RegisterClassW(&windowClass);
    // Hidden, as the first instance is while it sits in the tray.
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Fenu", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    WIN_CHECK(window != nullptr);

    WIN_CHECK(!win::claimInstance(key, showMessage));
    // A data location of its own makes an instance of its own; it shows nothing here.
    WIN_COMPARE(runCopy(L"second " + key + L"-elsewhere"), kFirst, "copy with another key");
    serveMessagesUntilShown(1500);
    WIN_CHECK(!shown);

    WIN_COMPARE(runCopy(L"second " + key), kHeld, "copy with the same key");
    serveMessagesUntilShown(15000);
    WIN_CHECK(shown);

    DestroyWindow(window);
    return wincheck::finish("win_instance_run");
}

/* Posts a registered window message to the top-level windows of one process with a given
 * title, as the system would ("TaskbarButtonCreated" when Explorer makes the taskbar button
 * anew, which wine never sends). Prints how many windows it reached; ends with 1 if none.
 *     post_message.exe PID TITLE MESSAGE_NAME */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

struct target {
    DWORD pid;
    const wchar_t *title;
    UINT message;
    int posted;
};

static BOOL CALLBACK visit(HWND window, LPARAM data)
{
    struct target *target = (struct target *)data;
    DWORD pid = 0;
    wchar_t title[256];
    GetWindowThreadProcessId(window, &pid);
    if (pid != target->pid || GetWindowTextW(window, title, 256) <= 0 || wcscmp(title, target->title) != 0)
        return TRUE;
    if (PostMessageW(window, target->message, 0, 0))
        ++target->posted;
    return TRUE;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc != 4) {
        fputs("post_message.exe PID TITLE MESSAGE_NAME\n", stderr);
        return 2;
    }
    struct target target = {(DWORD)wcstoul(argv[1], NULL, 10), argv[2], RegisterWindowMessageW(argv[3]), 0};
    if (target.message == 0)
        return 2;
    EnumWindows(visit, (LPARAM)&target);
    printf("%d\n", target.posted);
    return target.posted > 0 ? 0 : 1;
}

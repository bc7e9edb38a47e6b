// The frame's message handling on a real window: win_frame_run WIDTH HEIGHT DPI creates a
// top-level window of that size in device pixels, prepares its frame and asks the window
// itself what lies under points along its edges, as the system does when the mouse moves.
// DPI is the scale the system is expected to report for the window (96 = 100 %).
#include "win_check.h"

#include "win/win_frame.h"

#include <cstdlib>
#include <windows.h>

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (win::frameMessage(window, message, wParam, lParam, &result))
        return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT hitAt(HWND window, int x, int y)
{
    return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
}

struct Probe {
    const char *name;
    int x; // from the left edge when >= 0, else from the right edge (-1 is the last pixel)
    int y; // likewise from the top or the bottom
    LRESULT expected;
};

// Points relative to the window, in units of the resize band `b`.
void probeEdges(HWND window, int b, const char *where)
{
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const Probe probes[] = {
        {"centre", w / 2, h / 2, HTCLIENT},
        {"first pixel of the left band", 0, h / 2, HTLEFT},
        {"last pixel of the left band", b - 1, h / 2, HTLEFT},
        {"just inside the left band", b, h / 2, HTCLIENT},
        {"last pixel of the right band", -1, h / 2, HTRIGHT},
        {"first pixel of the right band", -b, h / 2, HTRIGHT},
        {"just inside the right band", -b - 1, h / 2, HTCLIENT},
        {"top edge", w / 2, 0, HTTOP},
        {"just below the top band", w / 2, b, HTCLIENT},
        {"bottom edge", w / 2, -1, HTBOTTOM},
        {"top-left corner", 0, 0, HTTOPLEFT},
        {"top-right corner", -1, 0, HTTOPRIGHT},
        {"bottom-left corner", 0, -1, HTBOTTOMLEFT},
        {"bottom-right corner", -1, -1, HTBOTTOMRIGHT},
        {"corner band ends with the side band", b, b - 1, HTTOP},
    };
    for (const Probe &p : probes) {
        const int x = r.left + (p.x >= 0 ? p.x : w + p.x);
        const int y = r.top + (p.y >= 0 ? p.y : h + p.y);
        const LRESULT hit = hitAt(window, x, y);
        if (hit != p.expected)
            std::fprintf(stderr, "  %s, %s (%d,%d):\n", where, p.name, x, y);
        WIN_COMPARE(hit, p.expected, p.name);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: win_frame_run WIDTH HEIGHT DPI\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const int dpi = std::atoi(argv[3]);
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"FenuFrameRun";
    WIN_CHECK(RegisterClassW(&windowClass) != 0);
    // Frameless as the toolkit creates it; prepareFrame gives the frame styles back.
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Fenu", WS_POPUP, 40, 30, width, height, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    WIN_CHECK(window != nullptr);
    if (!window)
        return wincheck::finish("win_frame_run");
    win::prepareFrame(window);
    SetWindowPos(window, nullptr, 40, 30, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNOACTIVATE);

    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    WIN_CHECK((style & WS_THICKFRAME) != 0);
    WIN_CHECK((style & WS_POPUP) == 0);
    WIN_COMPARE(int(GetDpiForWindow(window)), dpi, "window DPI");

    RECT bounds;
    GetWindowRect(window, &bounds);
    WIN_COMPARE(int(bounds.right - bounds.left), width, "window width");
    WIN_COMPARE(int(bounds.bottom - bounds.top), height, "window height");
    // The client area covers the whole window: no frame is left for the system to draw.
    RECT client;
    GetClientRect(window, &client);
    WIN_COMPARE(int(client.right), width, "client width");
    WIN_COMPARE(int(client.bottom), height, "client height");

    const int band = (6 * dpi + 48) / 96;
    probeEdges(window, band, "on the primary screen");

    // A window left of and above the primary screen has negative coordinates.
    SetWindowPos(window, nullptr, -width - 100, -height - 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    probeEdges(window, band, "left of and above the primary screen");

    // Maximised, the edges belong to the content: there is nothing to resize.
    ShowWindow(window, SW_MAXIMIZE);
    WIN_CHECK(IsZoomed(window));
    RECT maximised;
    GetWindowRect(window, &maximised);
    // The system places a maximised window beyond the screen by its frame; the client area
    // is drawn back inside by that much, so the content is not cut off.
    const UINT windowDpi = GetDpiForWindow(window);
    const int padded = GetSystemMetricsForDpi(SM_CXPADDEDBORDER, windowDpi);
    RECT maximisedClient;
    GetClientRect(window, &maximisedClient);
    WIN_COMPARE(int(maximisedClient.right),
                int(maximised.right - maximised.left) - 2 * (padded + GetSystemMetricsForDpi(SM_CXFRAME, windowDpi)),
                "maximised client width");
    WIN_COMPARE(int(maximisedClient.bottom),
                int(maximised.bottom - maximised.top) - 2 * (padded + GetSystemMetricsForDpi(SM_CYFRAME, windowDpi)),
                "maximised client height");
    WIN_COMPARE(hitAt(window, maximised.left + 1, maximised.top + 1), HTCLIENT, "maximised corner");
    WIN_COMPARE(hitAt(window, maximised.left + 1, (maximised.top + maximised.bottom) / 2), HTCLIENT,
                "maximised left edge");

    DestroyWindow(window);
    return wincheck::finish("win_frame_run");
}

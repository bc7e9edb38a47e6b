#ifdef _WIN32
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#ifndef WINVER
#define WINVER 0x0A00
#endif
#include "win_frame.h"

#include "../frame_math.h"

#include <dwmapi.h>

namespace win {
namespace {

constexpr DWORD kImmersiveDarkMode = 20;

frame::Rect toRect(const RECT &r) { return {int(r.left), int(r.top), int(r.right), int(r.bottom)}; }

LRESULT hitCode(frame::Zone zone)
{
    switch (zone) {
    case frame::Zone::Left: return HTLEFT;
    case frame::Zone::Right: return HTRIGHT;
    case frame::Zone::Top: return HTTOP;
    case frame::Zone::TopLeft: return HTTOPLEFT;
    case frame::Zone::TopRight: return HTTOPRIGHT;
    case frame::Zone::Bottom: return HTBOTTOM;
    case frame::Zone::BottomLeft: return HTBOTTOMLEFT;
    case frame::Zone::BottomRight: return HTBOTTOMRIGHT;
    case frame::Zone::Client: break;
    }
    return HTCLIENT;
}

LRESULT hitTest(HWND window, LPARAM lParam)
{
    if (IsZoomed(window))
        return HTCLIENT;
    RECT bounds;
    if (!GetWindowRect(window, &bounds))
        return HTCLIENT;
    // Signed halves: points on a monitor left of or above the primary one are negative.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    const int border = frame::resizeBorder(int(GetDpiForWindow(window)));
    return hitCode(frame::zoneAt(x, y, toRect(bounds), border));
}

void shrinkWhenMaximized(HWND window, LPARAM lParam)
{
    if (!IsZoomed(window))
        return;
    auto *params = reinterpret_cast<NCCALCSIZE_PARAMS *>(lParam);
    const UINT dpi = GetDpiForWindow(window);
    const int padded = GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi);
    const frame::Rect client = frame::maximizedClient(toRect(params->rgrc[0]), padded,
                                                      GetSystemMetricsForDpi(SM_CXFRAME, dpi),
                                                      GetSystemMetricsForDpi(SM_CYFRAME, dpi));
    params->rgrc[0] = RECT{client.left, client.top, client.right, client.bottom};
}

} // namespace

void prepareFrame(HWND window)
{
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    style &= ~LONG_PTR(WS_POPUP);
    style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    SetWindowLongPtrW(window, GWL_STYLE, style);
    const MARGINS margins{0, 0, 1, 0};
    DwmExtendFrameIntoClientArea(window, &margins);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    applyThemeFrame(window);
}

void applyThemeFrame(HWND window)
{
    DWORD light = 0;
    DWORD size = sizeof(light);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
        return;
    const BOOL dark = light == 0;
    DwmSetWindowAttribute(window, kImmersiveDarkMode, &dark, sizeof(dark));
}

void runMoveLoop(HWND window)
{
    ReleaseCapture();
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

bool frameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    switch (message) {
    case WM_NCCALCSIZE:
        if (!wParam)
            return false;
        shrinkWhenMaximized(window, lParam);
        *result = 0;
        return true;
    case WM_NCHITTEST:
        *result = hitTest(window, lParam);
        return true;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyThemeFrame(window);
        *result = 0;
        return true;
    default:
        return false;
    }
}

} // namespace win
#endif

#include "win/win_taskbar.h"

#ifdef _WIN32
#include <algorithm>
#include <cmath>

namespace win {

TBPFLAG progressFlag(TaskbarValue::State state)
{
    using State = TaskbarValue::State;
    switch (state) {
    case State::none: return TBPF_NOPROGRESS;
    case State::normal: return TBPF_NORMAL;
    case State::indeterminate: return TBPF_INDETERMINATE;
    case State::paused: return TBPF_PAUSED;
    case State::error: return TBPF_ERROR;
    }
    return TBPF_NOPROGRESS;
}

UINT taskbarButtonCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

std::wstring countText(long long count) { return count > 99 ? std::wstring(L"99+") : std::to_wstring(count); }

std::wstring countDescription(long long count)
{
    return std::to_wstring(count) + (count >= 2 ? L" transferts en cours" : L" transfert en cours");
}

TaskbarButton::TaskbarButton(ITaskbarList3 *list) : _list(list), _made(true)
{
    if (_list)
        _list->AddRef();
}

TaskbarButton::~TaskbarButton()
{
    if (_list)
        _list->Release();
    if (_badge)
        DestroyIcon(_badge);
}

bool TaskbarButton::_ensureList()
{
    if (_made)
        return _list != nullptr;
    _made = true;
    // The program's thread has COM set up by the toolkit; a thread without it gets it here.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)init;
    void *made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &made)))
        return false;
    _list = static_cast<ITaskbarList3 *>(made);
    _own = true;
    if (FAILED(_list->HrInit())) {
        _list->Release();
        _list = nullptr;
    }
    return _list != nullptr;
}

bool TaskbarButton::reapply(HWND window)
{
    _applied = false;
    ++_sent.reapplied;
    // A list of ours may be tied to the Explorer that went away: a new one talks to the new one.
    if (_own && _list) {
        _list->Release();
        _list = nullptr;
        _made = false;
    }
    return apply(window, _last);
}

bool TaskbarButton::apply(HWND window, const TaskbarValue &view)
{
    if (!_ensureList()) {
        // Kept, so the button shows it once there is a list.
        _last = view;
        return false;
    }
    const bool first = !_applied;
    bool ok = true;
    const auto call = [this, &ok](HRESULT result) {
        ++_sent.calls;
        if (FAILED(result)) {
            ++_sent.failed;
            ok = false;
        }
    };
    if (first || view.state() != _last.state()) {
        _sent.state = progressFlag(view.state());
        call(_list->SetProgressState(window, _sent.state));
    }
    // A value would turn an indeterminate bar back into a normal one; none shows no value.
    if (view.hasBar() && (first || view.permille() != _last.permille() || view.state() != _last.state())) {
        _sent.value = ULONGLONG(view.permille());
        call(_list->SetProgressValue(window, _sent.value, 1000));
    }
    if (first || view.count() != _last.count()) {
        HICON badge = view.count() > 0 ? makeCountIcon(view.count()) : nullptr;
        _sent.overlay = view.count() > 0 ? countDescription(view.count()) : std::wstring();
        call(_list->SetOverlayIcon(window, badge, view.count() > 0 ? _sent.overlay.c_str() : nullptr));
        // The taskbar keeps its own copy of the icon.
        if (_badge)
            DestroyIcon(_badge);
        _badge = badge;
    }
    if (first && ok)
        ++_sent.whole;
    // A failed call is made again with the next view.
    _applied = ok;
    _last = view;
    return ok;
}

HICON makeCountIcon(long long count)
{
    constexpr int size = 16;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = size;
    header.bV5Height = -size;  // top-down
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colour || !bits)
        return nullptr;

    // The disc in the count badges' colour (accentStrong of the light theme), the count in white.
    auto *pixels = static_cast<DWORD *>(bits);
    const double centre = (size - 1) / 2.0, radius = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - centre, y - centre);
            const double cover = std::clamp(radius - d, 0.0, 1.0);
            const DWORD alpha = DWORD(std::lround(cover * 255));
            // Premultiplied: each channel scaled by the coverage.
            const auto channel = [cover](int value) { return DWORD(std::lround(value * cover)); };
            pixels[y * size + x] = (alpha << 24) | (channel(0x2F) << 16) | (channel(0x6B) << 8) | channel(0xC4);
        }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, colour);
    HFONT font = CreateFontW(count > 9 ? -9 : -11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Segoe UI");
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT box{0, 0, size, size};
    std::wstring text = countText(count);
    DrawTextW(dc, text.c_str(), int(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    GdiFlush();
    SelectObject(dc, previousFont);
    DeleteObject(font);
    SelectObject(dc, previous);
    DeleteDC(dc);
    // GDI leaves the alpha of what it drew at 0: the text lies on the disc, which is opaque there.
    for (int i = 0; i < size * size; ++i)
        if ((pixels[i] >> 24) == 0 && (pixels[i] & 0x00FFFFFF) != 0)
            pixels[i] |= 0xFF000000;

    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

} // namespace win
#endif

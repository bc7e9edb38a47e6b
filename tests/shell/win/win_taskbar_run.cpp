// The taskbar button's calls, recorded by a stand-in ITaskbarList3: which state, value and
// badge each value sets, that a value like the last one calls nothing, that a failed call is
// made again, and that a button made anew ("TaskbarButtonCreated") gets the last value in full.
// Then the system's own list takes the same values on a real window.
#include "win_check.h"

#include "win/win_taskbar.h"

#include <string>
#include <utility>
#include <vector>

namespace {

struct Call {
    Call(std::wstring what_, long long a_ = 0, long long b_ = 0, std::wstring text_ = {}, bool icon_ = false)
        : what(std::move(what_)), a(a_), b(b_), text(std::move(text_)), icon(icon_)
    {
    }
    std::wstring what;
    long long a, b;
    std::wstring text;
    bool icon;
};

// Records SetProgressState, SetProgressValue and SetOverlayIcon; everything else is not needed.
class RecordingList final : public ITaskbarList3
{
public:
    std::vector<Call> calls;
    HRESULT answer = S_OK;
    long refs = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++refs); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--refs); }
    HRESULT STDMETHODCALLTYPE HrInit() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG done, ULONGLONG total) override
    {
        calls.push_back({L"value", (long long)done, (long long)total});
        return answer;
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG flags) override
    {
        calls.push_back({L"state", (long long)flags});
        return answer;
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON icon, LPCWSTR description) override
    {
        ICONINFO info{};
        const bool real = icon && GetIconInfo(icon, &info);
        if (real) {
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        calls.push_back({L"overlay", 0, 0, description ? description : L"(none)", real});
        return answer;
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT *) override { return E_NOTIMPL; }
};

bool same(const std::vector<Call> &calls, const std::vector<Call> &expected, const char *what)
{
    bool ok = calls.size() == expected.size();
    for (std::size_t i = 0; ok && i < calls.size(); ++i)
        ok = calls[i].what == expected[i].what && calls[i].a == expected[i].a && calls[i].b == expected[i].b
            && calls[i].text == expected[i].text && calls[i].icon == expected[i].icon;
    if (!ok) {
        std::fprintf(stderr, "%s: got\n", what);
        for (const Call &c : calls)
            std::fprintf(stderr, "  %ls %lld %lld %ls %d\n", c.what.c_str(), c.a, c.b, c.text.c_str(), int(c.icon));
    }
    return ok;
}

#define WIN_CALLS(list, ...) WIN_CHECK(same((list).calls, std::vector<Call>{__VA_ARGS__}, #list))

HWND makeWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"FenuTaskbarRun";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"Fenu", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                           nullptr, windowClass.hInstance, nullptr);
}

} // namespace

int main()
{
    using State = TaskbarValue::State;
    const auto v = [](State state, long long permille, long long count) { return TaskbarValue::of(state, permille, count); };
    HWND window = makeWindow();
    WIN_CHECK(window != nullptr);

    WIN_CHECK(win::countDescription(1) == L"1 transfert en cours");
    WIN_CHECK(win::countDescription(3) == L"3 transferts en cours");
    WIN_CHECK(win::countText(99) == L"99");
    WIN_CHECK(win::countText(120) == L"99+");

    RecordingList list;
    {
        win::TaskbarButton button(&list);
        WIN_COMPARE(list.refs, 2, "the button holds the list");

        // The first view sets everything; the badge carries its count and its words.
        WIN_CHECK(button.apply(window, v(State::normal, 250, 2)));
        WIN_CALLS(list, {L"state", TBPF_NORMAL}, {L"value", 250, 1000}, {L"overlay", 0, 0, L"2 transferts en cours", true});
        // What the state probe reports is what the calls carried.
        WIN_CHECK(button.sent().state == TBPF_NORMAL && button.sent().value == 250);
        WIN_CHECK(button.sent().overlay == L"2 transferts en cours" && button.sent().calls == 3);
        WIN_COMPARE(button.sent().whole, 1, "the first view sent whole");

        // The same view again calls nothing; a new value alone sets only the value.
        list.calls.clear();
        WIN_CHECK(button.apply(window, v(State::normal, 250, 2)));
        WIN_CALLS(list);
        WIN_CHECK(button.apply(window, v(State::normal, 600, 2)));
        WIN_CALLS(list, {L"value", 600, 1000});

        // Paused and failed keep their value in their own colour; out-of-range values are held in.
        list.calls.clear();
        WIN_CHECK(button.apply(window, v(State::paused, 600, 0)));
        WIN_CALLS(list, {L"state", TBPF_PAUSED}, {L"value", 600, 1000}, {L"overlay", 0, 0, L"(none)", false});
        list.calls.clear();
        WIN_CHECK(button.apply(window, v(State::error, 1400, 1)));
        WIN_CALLS(list, {L"state", TBPF_ERROR}, {L"value", 1000, 1000}, {L"overlay", 0, 0, L"1 transfert en cours", true});

        // Sizes unknown: a moving bar without a value. Idle: no bar, no badge.
        list.calls.clear();
        WIN_CHECK(button.apply(window, v(State::indeterminate, 0, 1)));
        WIN_CALLS(list, {L"state", TBPF_INDETERMINATE});
        list.calls.clear();
        WIN_CHECK(button.apply(window, v(State::none, 0, 0)));
        WIN_CALLS(list, {L"state", TBPF_NOPROGRESS}, {L"overlay", 0, 0, L"(none)", false});
        WIN_CHECK(button.sent().state == TBPF_NOPROGRESS && button.sent().overlay.empty());

        // The button made anew: the last value again in full, the same value after it calls nothing.
        list.calls.clear();
        WIN_CHECK(button.apply(window, v(State::paused, 420, 3)));
        list.calls.clear();
        WIN_CHECK(button.reapply(window));
        WIN_CALLS(list, {L"state", TBPF_PAUSED}, {L"value", 420, 1000}, {L"overlay", 0, 0, L"3 transferts en cours", true});
        WIN_COMPARE(button.sent().reapplied, 1, "re-applies counted");
        WIN_COMPARE(button.sent().whole, 2, "the first view and the one after the button was made anew sent whole");
        list.calls.clear();
        WIN_CHECK(button.apply(window, v(State::paused, 420, 3)));
        WIN_CALLS(list);
        WIN_CHECK(button.apply(window, v(State::none, 0, 0)));

        // A refused call is made again with the next view, even an unchanged one.
        list.calls.clear();
        list.answer = E_FAIL;
        const int failedBefore = button.sent().failed;
        WIN_CHECK(!button.apply(window, v(State::normal, 100, 1)));
        WIN_COMPARE(button.sent().failed - failedBefore, 3, "refused calls counted");
        list.answer = S_OK;
        list.calls.clear();
        WIN_CHECK(button.apply(window, v(State::normal, 100, 1)));
        WIN_CALLS(list, {L"state", TBPF_NORMAL}, {L"value", 100, 1000}, {L"overlay", 0, 0, L"1 transfert en cours", true});
    }
    WIN_COMPARE(list.refs, 1, "the button let the list go");

    HICON badge = win::makeCountIcon(7);
    ICONINFO info{};
    WIN_CHECK(badge && GetIconInfo(badge, &info) && info.fIcon);
    if (badge) {
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
        WIN_COMPARE(bitmap.bmWidth, 16, "badge width");
        WIN_COMPARE(bitmap.bmBitsPixel, 32, "badge colour depth");
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(badge);
    }

    // The system's list: made at the first view, and it takes the calls.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        win::TaskbarButton system;
        const bool took = system.apply(window, v(State::normal, 500, 3));
        std::fprintf(stderr, "the system's taskbar list %s the views\n", took ? "took" : "refused");
        WIN_CHECK(took);
        // The message is registered once, the same number each time; the system's list is made
        // again for a button made anew.
        const UINT created = win::taskbarButtonCreatedMessage();
        WIN_CHECK(created >= 0xC000 && created == win::taskbarButtonCreatedMessage());
        WIN_CHECK(system.reapply(window));
        WIN_CHECK(system.apply(window, v(State::none, 0, 0)));
    }
    CoUninitialize();
    DestroyWindow(window);
    return wincheck::finish("win_taskbar_run");
}

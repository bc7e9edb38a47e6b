#pragma once

// The taskbar button's progress and count on Windows, through ITaskbarList3: a bar in the
// queue's state and an overlay badge with the number of transfers moving.
#ifdef _WIN32
#include <windows.h>
#include <shobjidl.h>

#include "taskbar_value.h"

#include <string>

namespace win {

// The flag of SetProgressState for a state.
TBPFLAG progressFlag(TaskbarValue::State state);
// The message the system sends a window once its taskbar button exists: at its first showing,
// when it is shown again after hiding, and when Explorer starts again. Zero if none.
UINT taskbarButtonCreatedMessage();
// What the badge says to a screen reader: "1 transfert en cours", "3 transferts en cours".
std::wstring countDescription(long long count);
// The badge's text: the count, "99+" beyond 99.
std::wstring countText(long long count);

// What a button last handed the system, for the program's state probe: the values of its
// latest calls, how many it made and how many failed, how often the button was made anew and
// how many views it sent whole (the first, and each after the button was made anew).
struct TaskbarSent
{
    TBPFLAG state = TBPF_NOPROGRESS;
    ULONGLONG value = 0;
    std::wstring overlay;  // the badge's description, empty without a badge
    int calls = 0;
    int failed = 0;
    int reapplied = 0;
    int whole = 0;
};

// One window's button. Calls only what changed since the last view it applied.
class TaskbarButton
{
public:
    // The system's list, made at the first view.
    TaskbarButton() = default;
    // A list of the caller's (tests); the button holds a reference to it.
    explicit TaskbarButton(ITaskbarList3 *list);
    ~TaskbarButton();
    TaskbarButton(const TaskbarButton &) = delete;
    TaskbarButton &operator=(const TaskbarButton &) = delete;

    // False when there is no list or one of its calls failed; the next value tries again.
    bool apply(HWND window, const TaskbarValue &value);
    // The button was made anew and shows nothing: the last value is set again in full.
    bool reapply(HWND window);
    const TaskbarSent &sent() const { return _sent; }

private:
    bool _ensureList();

    ITaskbarList3 *_list = nullptr;
    bool _made = false;
    bool _own = false;       // made here, not handed in
    bool _applied = false;
    TaskbarValue _last;
    HICON _badge = nullptr;
    TaskbarSent _sent;
};

// A 16 × 16 round badge with the count, for SetOverlayIcon; the caller destroys it.
HICON makeCountIcon(long long count);

} // namespace win
#endif

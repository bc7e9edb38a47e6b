#include "taskbar.h"

#include "win/win_taskbar.h"

#include <QPointer>
#include <QWidget>

namespace {
win::Progress winState(TaskbarProgress::State state)
{
    switch (state) {
    case TaskbarProgress::State::none: return win::Progress::none;
    case TaskbarProgress::State::normal: return win::Progress::normal;
    case TaskbarProgress::State::indeterminate: return win::Progress::indeterminate;
    case TaskbarProgress::State::paused: return win::Progress::paused;
    case TaskbarProgress::State::error: return win::Progress::error;
    }
    return win::Progress::none;
}

// The main window's taskbar button.
class WinTaskbarHost final : public TaskbarHost
{
public:
    explicit WinTaskbarHost(QWidget *window) : _window(window) {}
    void show(const TaskbarProgress &p) override
    {
        if (_window)
            _button.apply(reinterpret_cast<HWND>(_window->winId()), {winState(p.state), p.permille, p.count});
    }

private:
    QPointer<QWidget> _window;
    win::TaskbarButton _button;
};
} // namespace

std::unique_ptr<TaskbarHost> systemTaskbarHost(QWidget *window) { return std::make_unique<WinTaskbarHost>(window); }

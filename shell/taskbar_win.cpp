#include "taskbar.h"

#include "win/win_taskbar.h"

#include <QPointer>
#include <QWidget>

namespace {
// The main window's taskbar button.
class WinTaskbarHost final : public TaskbarHost
{
public:
    explicit WinTaskbarHost(QWidget *window) : _window(window) {}
    void show(const TaskbarValue &value) override
    {
        if (_window)
            _button.apply(reinterpret_cast<HWND>(_window->winId()), value);
    }
    // Every value went to the button, which keeps the last one.
    void recreated(const TaskbarValue &) override
    {
        if (_window)
            _button.reapply(reinterpret_cast<HWND>(_window->winId()));
    }
    QVariantMap sent() const override
    {
        const win::TaskbarSent &sent = _button.sent();
        return {{QStringLiteral("state"), int(sent.state)},
                {QStringLiteral("value"), qulonglong(sent.value)},
                {QStringLiteral("overlay"), QString::fromStdWString(sent.overlay)},
                {QStringLiteral("calls"), sent.calls},
                {QStringLiteral("failed"), sent.failed},
                {QStringLiteral("reapplied"), sent.reapplied},
                {QStringLiteral("whole"), sent.whole}};
    }

private:
    QPointer<QWidget> _window;
    win::TaskbarButton _button;
};
} // namespace

std::unique_ptr<TaskbarHost> systemTaskbarHost(QWidget *window) { return std::make_unique<WinTaskbarHost>(window); }

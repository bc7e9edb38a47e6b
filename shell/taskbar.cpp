#include "taskbar.h"

QVariantMap launcherEntryProperties(const TaskbarValue &v)
{
    using State = TaskbarValue::State;
    // Without sizes there is no fraction to show; the badge still counts.
    return {{QStringLiteral("progress"), v.hasBar() ? v.permille() / 1000.0 : 0.0},
            {QStringLiteral("progress-visible"), v.hasBar()},
            {QStringLiteral("count"), v.count()},
            {QStringLiteral("count-visible"), v.state() != State::none && v.count() > 0},
            {QStringLiteral("urgent"), v.state() == State::error}};
}

void Taskbar::set(const TaskbarValue &value)
{
    if (_cleared)
        return;
    _value = value;
    _host.show(value);
}

void Taskbar::recreated()
{
    if (!_cleared)
        _host.recreated(_value);
}

void Taskbar::clear()
{
    if (_cleared)
        return;
    _cleared = true;
    _value = {};
    _host.show(_value);
}

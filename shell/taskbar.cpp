#include "taskbar.h"

#include <QHash>

#include <algorithm>

namespace {
std::optional<qint64> wholeNumber(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}
} // namespace

std::optional<TaskbarProgress> parseTaskbarProgress(const QVariant &argument)
{
    if (argument.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    static const QHash<QString, TaskbarProgress::State> states{
        {QStringLiteral("none"), TaskbarProgress::State::none},
        {QStringLiteral("normal"), TaskbarProgress::State::normal},
        {QStringLiteral("indeterminate"), TaskbarProgress::State::indeterminate},
        {QStringLiteral("paused"), TaskbarProgress::State::paused},
        {QStringLiteral("error"), TaskbarProgress::State::error},
    };
    const QVariantMap map = argument.toMap();
    const QVariant state = map.value(QStringLiteral("state"));
    if (state.typeId() != QMetaType::QString || !states.contains(state.toString()))
        return std::nullopt;
    const std::optional<qint64> permille = wholeNumber(map.value(QStringLiteral("progress")));
    const std::optional<qint64> count = wholeNumber(map.value(QStringLiteral("count")));
    if (!permille || !count)
        return std::nullopt;
    TaskbarProgress progress{states.value(state.toString()), int(std::clamp<qint64>(*permille, 0, 1000)),
                             std::max<qint64>(0, *count)};
    if (progress.state == TaskbarProgress::State::none)
        progress = {};
    return progress;
}

QVariantMap launcherEntryProperties(const TaskbarProgress &p)
{
    using State = TaskbarProgress::State;
    // Without sizes there is no fraction to show; the badge still counts.
    const bool bar = p.state == State::normal || p.state == State::paused || p.state == State::error;
    return {{QStringLiteral("progress"), bar ? p.permille / 1000.0 : 0.0},
            {QStringLiteral("progress-visible"), bar},
            {QStringLiteral("count"), p.count},
            {QStringLiteral("count-visible"), p.state != State::none && p.count > 0},
            {QStringLiteral("urgent"), p.state == State::error}};
}

void Taskbar::set(const TaskbarProgress &progress)
{
    if (progress == _progress)
        return;
    _progress = progress;
    _host.show(progress);
}

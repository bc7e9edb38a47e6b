#include "taskbar_argument.h"

#include <QString>

#include <array>
#include <utility>

namespace {
using State = TaskbarValue::State;
constexpr std::array<std::pair<State, const char *>, 5> kStates{{{State::none, "none"},
                                                                 {State::normal, "normal"},
                                                                 {State::indeterminate, "indeterminate"},
                                                                 {State::paused, "paused"},
                                                                 {State::error, "error"}}};

std::optional<qint64> wholeNumber(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}
} // namespace

QVariantMap taskbarArgument(const TaskbarValue &value)
{
    QString state;
    for (const auto &[s, name] : kStates)
        if (s == value.state())
            state = QLatin1String(name);
    return {{QStringLiteral("state"), state},
            {QStringLiteral("progress"), QString::number(value.permille())},
            {QStringLiteral("count"), QString::number(value.count())}};
}

std::optional<TaskbarValue> parseTaskbarArgument(const QVariant &argument)
{
    if (argument.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = argument.toMap();
    const QVariant stateText = map.value(QStringLiteral("state"));
    if (stateText.typeId() != QMetaType::QString)
        return std::nullopt;
    std::optional<State> state;
    for (const auto &[s, name] : kStates)
        if (stateText.toString() == QLatin1String(name))
            state = s;
    const std::optional<qint64> permille = wholeNumber(map.value(QStringLiteral("progress")));
    const std::optional<qint64> count = wholeNumber(map.value(QStringLiteral("count")));
    if (!state || !permille || !count)
        return std::nullopt;
    return TaskbarValue::of(*state, *permille, *count);
}

#pragma once

#include "taskbar_value.h"

#include <QVariant>
#include <QVariantMap>

#include <optional>

// A taskbar value as the "setProgress" call carries it: texts only, as the channel carries no
// numbers ("state", "progress" in permille, "count").
QVariantMap taskbarArgument(const TaskbarValue &value);
// Nothing when the argument is not a map of the expected texts; numbers are held in range.
std::optional<TaskbarValue> parseTaskbarArgument(const QVariant &argument);

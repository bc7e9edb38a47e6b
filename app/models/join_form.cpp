#include "models/join_form.h"

#include "api/json.h"

namespace join {
namespace {
constexpr qsizetype kIdShown = 12;

QJsonValue textOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}
} // namespace

QJsonObject body(const Form &form)
{
    return QJsonObject{
        {QStringLiteral("coordinator"), form.coordinator.trimmed()},
        {QStringLiteral("code"), form.code.trimmed()},
        {QStringLiteral("device_name"), textOrNull(form.deviceName)},
        {QStringLiteral("display_name"), textOrNull(form.displayName)},
    };
}

QString deviceLine(const QJsonObject &status)
{
    const QString id = json::toString(status.value(QStringLiteral("device_id")));
    return QStringLiteral("Appareil ") + id.left(kIdShown).leftJustified(kIdShown, QLatin1Char(' '))
           + QStringLiteral("…");
}

} // namespace join

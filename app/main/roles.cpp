/*
 * Reads the person's role, agent permission and id out of the optional "me" record. Each getter
 * goes through userOf, which turns an absent record or a "user" that is no object into an empty
 * object, so before the first load everyone is a plain "member" without agents and with an empty
 * id.
 */
#include "main/roles.h"

namespace {
QJsonObject userOf(const std::optional<QJsonObject> &me)
{
    if (!me)
        return {};
    const QJsonValue user = me->value(QStringLiteral("user"));
    return user.isObject() ? user.toObject() : QJsonObject{};
}
} // namespace

QString roleOf(const std::optional<QJsonObject> &me)
{
    const QJsonValue role = userOf(me).value(QStringLiteral("role"));
    return role.isString() ? role.toString() : QStringLiteral("member");
}

bool isStaff(const std::optional<QJsonObject> &me)
{
    const QString role = roleOf(me);
    return role == QLatin1String("admin") || role == QLatin1String("moderator");
}

bool canUseAgents(const std::optional<QJsonObject> &me)
{
    const QJsonValue agents = userOf(me).value(QStringLiteral("agents"));
    return agents.isBool() && agents.toBool();
}

QString ownUserId(const std::optional<QJsonObject> &me)
{
    const QJsonValue id = userOf(me).value(QStringLiteral("id"));
    // A numeric id loses any fraction on its way to text: 42.0 becomes "42". Other types give an
    // empty string.
    if (id.isString())
        return id.toString();
    return id.isDouble() ? QString::number(static_cast<qint64>(id.toDouble())) : QString();
}

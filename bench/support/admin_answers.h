#pragma once

// The administration answers of a big network as the benchmarks' scripted agents serve them:
// members, invitation codes and audit lines, the same bytes for every benchmark that asks.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace admin_answers {

inline const char *const kRoles[] = {"member", "member", "member", "member", "moderator", "admin"};
inline const char *const kActions[] = {"a nommé modérateur", "a banni", "a révoqué l'appareil", "a créé l'invitation"};

inline QByteArray users(int members)
{
    QJsonArray list;
    for (int i = 0; i < members; ++i)
        list.append(QJsonObject{{"account", QJsonObject{{"id", QStringLiteral("u-%1").arg(i)},
                                                         {"display_name", QStringLiteral("Personne %1 Durand").arg(i)},
                                                         {"role", kRoles[i % 6]}, {"protected", i % 7 == 0},
                                                         {"agents", i % 3 == 0},
                                                         {"friend_code", QStringLiteral("CODE-%1").arg(i, 4, 10, QLatin1Char('0'))}}},
                                {"devices", i % 4}, {"created_at", 1600000000.0 + i * 3600}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

inline QByteArray invites(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"code", QStringLiteral("CODE-%1-INVI").arg(i, 4, 10, QLatin1Char('0'))},
                                {"role", kRoles[i % 6]}, {"expires_at", i % 2 ? QJsonValue(1800000000.0) : QJsonValue()},
                                {"max_uses", i % 3 ? QJsonValue(5) : QJsonValue()}, {"uses", i % 5},
                                {"created_by", QStringLiteral("Personne %1 Durand").arg(i)},
                                {"note", i % 2 ? QJsonValue(QStringLiteral("Pour la famille")) : QJsonValue()}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

inline QByteArray audit(int lines)
{
    QJsonArray list;
    for (int i = 0; i < lines; ++i)
        list.append(QJsonObject{{"at", 1700000000.0 - i * 60}, {"actor", QStringLiteral("Personne %1 Durand").arg(i % 50)},
                                {"action", kActions[i % 4]},
                                {"target", i % 9 ? QJsonValue(QStringLiteral("Personne %1 Durand").arg(i)) : QJsonValue()}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

} // namespace admin_answers

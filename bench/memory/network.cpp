#include "network.h"

#include "admin_answers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr int kMembers = 10000;
constexpr int kLines = 50000;
constexpr int kFriends = 5000;
constexpr int kGroupMembers = 5000;
constexpr int kRemote = 10000;
constexpr int kOwnShares = 2000;
constexpr int kTransfers = 5000;
constexpr int kCircles = 10;
constexpr int kGroups = 40;
const char *const kRights[] = {"read", "read_write", "drop"};
const char *const kStates[] = {"running", "queued", "paused", "done", "failed", "waiting", "verifying", "cancelled"};

QByteArray compact(const QJsonArray &array) { return QJsonDocument(array).toJson(QJsonDocument::Compact); }
QByteArray compact(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QJsonObject person(int i)
{
    return {{"id", QStringLiteral("u%1").arg(i)}, {"display_name", QStringLiteral("Personne %1 Durand").arg(i)},
            {"friend_code", QStringLiteral("FN-%1-0000-0000").arg(1000 + i)}};
}

QByteArray friends()
{
    QJsonArray list, incoming;
    for (int i = 0; i < kFriends; ++i)
        list.append(person(i));
    for (int i = 0; i < 20; ++i)
        incoming.append(person(kFriends + i));
    return compact(QJsonObject{{"friends", list}, {"incoming", incoming}});
}

QByteArray groups()
{
    QJsonArray members;
    members.append(QJsonObject{{"user", QJsonObject{{"id", "u-me"}, {"display_name", "Camille"}}}, {"role", "owner"}});
    for (int i = 1; i < kGroupMembers; ++i)
        members.append(QJsonObject{{"user", QJsonObject{{"id", QStringLiteral("u%1").arg(i * 2)},
                                                         {"display_name", QStringLiteral("Membre %1").arg(i)}}},
                                   {"role", i % 50 == 0 ? "manager" : "member"}});
    QJsonArray list{QJsonObject{{"id", "g-big"}, {"name", "Grand groupe"}, {"my_role", "owner"}, {"members", members},
                                {"codes", QJsonArray{QJsonObject{{"code", "ABCD-EFGH-JKLM"}, {"expires_at", QJsonValue()},
                                                                 {"max_uses", 5}, {"uses", 1}}}}}};
    for (int g = 1; g < kGroups; ++g)
        list.append(QJsonObject{{"id", QStringLiteral("g%1").arg(g)}, {"name", QStringLiteral("Groupe %1").arg(g)},
                                {"my_role", "member"},
                                {"members", QJsonArray{QJsonObject{{"user", person(g)}, {"role", "owner"}}}}});
    return compact(QJsonObject{{"groups", list}, {"invitations", QJsonArray{}}});
}

QByteArray circles()
{
    QJsonArray list;
    for (int i = 0; i < kCircles; ++i)
        list.append(QJsonObject{{"id", QStringLiteral("c%1").arg(i)}, {"name", QStringLiteral("Cercle %1").arg(i)},
                                {"members", QJsonArray{person(i), person(i + 1)}}});
    return compact(list);
}

QByteArray remote()
{
    QJsonArray list;
    for (int i = 0; i < kRemote; ++i) {
        const int owner = (i * 7) % kFriends;
        QJsonArray in;
        if (i % 3 == 0)
            in.append(QJsonObject{{"id", QStringLiteral("g%1").arg(i % kGroups)}, {"name", QStringLiteral("Groupe %1").arg(i % kGroups)}});
        list.append(QJsonObject{{"device_id", QStringLiteral("d%1").arg(owner)},
                                {"share_id", QStringLiteral("s%1").arg(i)},
                                {"share_name", QStringLiteral("Dossier partagé numéro %1").arg(i)},
                                {"owner", QStringLiteral("u%1").arg(owner)},
                                {"owner_name", QStringLiteral("Personne %1 Durand").arg(owner)},
                                {"device_name", QStringLiteral("PC de la personne %1").arg(owner)},
                                {"online", i % 4 != 0},
                                {"last_seen", i % 4 == 0 ? QJsonValue(1765000000.0 + i) : QJsonValue()},
                                {"rights", kRights[i % 3]},
                                {"groups", in},
                                {"direct", i % 5 == 0}});
    }
    return compact(list);
}

QJsonObject grant(const QString &kind, const QString &name, int i)
{
    return {{"subject", QJsonObject{{"kind", kind}, {"name", name}}}, {"rights", kRights[i % 3]}};
}

QByteArray ownShares()
{
    QJsonArray list;
    for (int i = 0; i < kOwnShares; ++i) {
        QJsonArray grants{grant("user", QStringLiteral("u%1").arg((i * 7) % kFriends), i)};
        if (i % 2 == 0)
            grants.append(grant("circle", QStringLiteral("c%1").arg(i % kCircles), i + 1));
        if (i % 3 == 0)
            grants.append(grant("group", QStringLiteral("g%1").arg(i % kGroups), i + 2));
        list.append(QJsonObject{{"id", QStringLiteral("sh-%1").arg(i)},
                                {"name", QStringLiteral("Dossier partagé numéro %1").arg(i)},
                                {"path", QStringLiteral("/home/camille/Documents/Projets/Dossier %1").arg(i)},
                                {"grants", grants}});
    }
    return compact(list);
}

QByteArray transfers()
{
    QJsonArray list;
    for (int i = 0; i < kTransfers; ++i) {
        const bool folder = i % 11 == 0;
        const qint64 size = 1'000'000 + qint64(i) * 7919;
        list.append(QJsonObject{{"id", i + 1},
                                {"direction", i % 3 == 0 ? "upload" : "download"},
                                {"kind", folder ? "folder" : "file"},
                                {"name", QStringLiteral("Fichier numéro %1.mkv").arg(i)},
                                {"size", double(size)},
                                {"done", double((size / 200) * (i % 200))},
                                {"rate", double(i % 4 == 0 ? 0 : 524288 + i)},
                                {"state", kStates[i % 8]},
                                {"files", folder ? 12 : 1},
                                {"files_done", folder ? i % 12 : 0},
                                {"device_name", "NAS de Hugo"},
                                {"remote_path", QStringLiteral("Films/Fichier numéro %1.mkv").arg(i)},
                                {"local_path", QStringLiteral("/home/camille/Fenu/Fichier numéro %1.mkv").arg(i)},
                                {"error", i % 8 == 4 ? QJsonValue("Disque plein") : QJsonValue()},
                                {"verified", i % 8 == 3},
                                {"missing", false}});
    }
    return compact(list);
}

} // namespace

QList<Answer> bigNetwork()
{
    return {
        {"GET", QStringLiteral("/api/status"), R"({"enrolled":true})"},
        {"GET", QStringLiteral("/api/coord/v1/me"),
         R"({"user":{"id":"u-me","display_name":"Camille","role":"admin","agents":false,"friend_code":"FN-1"},"devices":[]})"},
        {"GET", QStringLiteral("/api/coord/v1/friends"), friends()},
        {"GET", QStringLiteral("/api/coord/v1/groups"), groups()},
        {"GET", QStringLiteral("/api/coord/v1/circles"), circles()},
        {"GET", QStringLiteral("/api/remote"), remote()},
        {"GET", QStringLiteral("/api/shares"), ownShares()},
        {"GET", QStringLiteral("/api/transfers"), transfers()},
        {"GET", QStringLiteral("/api/coord/v1/admin/users"), admin_answers::users(kMembers)},
        {"GET", QStringLiteral("/api/coord/v1/admin/invites"), admin_answers::invites(40)},
        {"GET", QStringLiteral("/api/coord/v1/admin/audit"), admin_answers::audit(kLines)},
    };
}

#include "models/remote_shares.h"

#include "api/json.h"

#include <QHash>
#include <QJsonObject>
#include <algorithm>

RemoteShare RemoteShare::fromJson(const QJsonValue &value)
{
    const QJsonObject o = json::object(value);
    RemoteShare s;
    s.deviceId = json::toString(o.value(QLatin1String("device_id")));
    s.shareId = json::toString(o.value(QLatin1String("share_id")));
    s.shareName = json::toString(o.value(QLatin1String("share_name")));
    s.owner = json::toString(o.value(QLatin1String("owner")));
    s.ownerName = json::toString(o.value(QLatin1String("owner_name")));
    s.deviceName = json::toString(o.value(QLatin1String("device_name")));
    s.rights = json::toString(o.value(QLatin1String("rights")));
    s.online = json::isTrue(o.value(QLatin1String("online")));
    s.lastSeen = json::optInt(o.value(QLatin1String("last_seen")));
    s.direct = json::isTrue(o.value(QLatin1String("direct")));
    for (const QJsonValue &g : json::array(o.value(QLatin1String("groups")))) {
        const QJsonObject group = json::object(g);
        s.groups.append({json::toString(group.value(QLatin1String("id"))),
                         json::toString(group.value(QLatin1String("name")))});
    }
    return s;
}

QList<RemoteShare> RemoteShare::listFromJson(const QJsonArray &array)
{
    QList<RemoteShare> list;
    list.reserve(array.size());
    for (const QJsonValue &v : array)
        list.append(fromJson(v));
    return list;
}

QString rightsLabel(const QString &rights)
{
    if (rights == QLatin1String("read"))
        return QStringLiteral("Lecture");
    if (rights == QLatin1String("read_write"))
        return QStringLiteral("Lecture et écriture");
    if (rights == QLatin1String("drop"))
        return QStringLiteral("Dépôt seul");
    return rights;
}

QString RemoteViewState::filterLabel() const
{
    const int n = activeFilters();
    return n ? QStringLiteral("Filtres (%1)").arg(n) : QStringLiteral("Filtres");
}

namespace {
bool passesKey(const RemoteShare &s, const QString &filter, const QStringList &favorites, const QStringList &recents)
{
    if (filter == QLatin1String("fav"))
        return favorites.contains(s.key());
    if (filter == QLatin1String("recent"))
        return recents.contains(s.key());
    if (filter == QLatin1String("direct"))
        return s.direct;
    if (filter.startsWith(QLatin1String("person:")))
        return s.owner == filter.mid(7);
    if (filter.startsWith(QLatin1String("group:"))) {
        const QString id = filter.mid(6);
        return std::any_of(s.groups.begin(), s.groups.end(), [&](const RemoteShare::Group &g) { return g.id == id; });
    }
    return true;
}

bool passesSearch(const RemoteShare &s, const QString &needle)
{
    if (needle.isEmpty())
        return true;
    const QString hay = s.shareName + QLatin1Char(' ') + s.ownerName + QLatin1Char(' ') + s.deviceName;
    return hay.toLower().contains(needle);
}
} // namespace

QList<RemoteShare> shownShares(const QList<RemoteShare> &shares, const RemoteViewState &view,
                               const QString &search, const QStringList &favorites, const QStringList &recents)
{
    const QString needle = search.trimmed().toLower();
    QList<RemoteShare> out;
    for (const RemoteShare &s : shares) {
        if (!passesKey(s, view.filter, favorites, recents))
            continue;
        if (view.onlineOnly && !s.online)
            continue;
        if (!view.rights.isEmpty() && !view.rights.contains(s.rights))
            continue;
        if (passesSearch(s, needle))
            out.append(s);
    }

    if (view.filter == QLatin1String("recent")) {
        std::stable_sort(out.begin(), out.end(), [&](const RemoteShare &a, const RemoteShare &b) {
            return recents.indexOf(a.key()) < recents.indexOf(b.key());
        });
        return out;
    }
    // Lowered names compared code unit by code unit: no locale collation.
    auto byName = [](const RemoteShare &a, const RemoteShare &b) { return a.shareName.toLower() < b.shareName.toLower(); };
    if (view.sort == QLatin1String("person")) {
        std::stable_sort(out.begin(), out.end(), [&](const RemoteShare &a, const RemoteShare &b) {
            const QString pa = a.ownerName.toLower(), pb = b.ownerName.toLower();
            return pa != pb ? pa < pb : byName(a, b);
        });
    } else if (view.sort == QLatin1String("online")) {
        std::stable_sort(out.begin(), out.end(), [&](const RemoteShare &a, const RemoteShare &b) {
            return a.online != b.online ? a.online : byName(a, b);
        });
    } else {
        std::stable_sort(out.begin(), out.end(), byName);
    }
    return out;
}

SidePanelData sidePanel(const QList<RemoteShare> &shares, const QStringList &favorites, const QStringList &recents)
{
    SidePanelData d;
    d.all = int(shares.size());
    QHash<QString, int> personAt, groupAt;
    QSet<QString> keys;
    for (const RemoteShare &s : shares) {
        keys.insert(s.key());
        auto pit = personAt.find(s.owner);
        if (pit == personAt.end())
            pit = personAt.insert(s.owner, int(d.people.size())), d.people.append({s.owner, {}, 0, false});
        SidePanelData::Person &person = d.people[*pit];
        person.name = s.ownerName;   // the owner's last share names the entry
        ++person.count;
        person.online = person.online || s.online;
        for (const RemoteShare::Group &g : s.groups) {
            auto git = groupAt.find(g.id);
            if (git == groupAt.end())
                git = groupAt.insert(g.id, int(d.groups.size())), d.groups.append({g.id, {}, 0});
            d.groups[*git].name = g.name;
            ++d.groups[*git].count;
        }
        if (s.direct)
            ++d.direct;
    }
    d.favorites = int(std::count_if(favorites.begin(), favorites.end(), [&](const QString &k) { return keys.contains(k); }));
    d.recents = int(std::count_if(recents.begin(), recents.end(), [&](const QString &k) { return keys.contains(k); }));
    std::stable_sort(d.people.begin(), d.people.end(),
                     [](const auto &a, const auto &b) { return a.name.toLower() < b.name.toLower(); });
    std::stable_sort(d.groups.begin(), d.groups.end(),
                     [](const auto &a, const auto &b) { return a.name.toLower() < b.name.toLower(); });
    return d;
}

QString shareCountText(int count)
{
    return QString::number(count) + (count >= 2 ? QStringLiteral(" partages") : QStringLiteral(" partage"));
}

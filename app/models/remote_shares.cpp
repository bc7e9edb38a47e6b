#include "models/remote_shares.h"

#include "api/api_exception.h"
#include "api/json.h"
#include "api/reply.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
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

QString RemoteShare::key() const
{
    if (!deviceId.contains(QLatin1Char('/')) && !deviceId.contains(QLatin1Char('%')))
        return deviceId + QLatin1Char('/') + shareId;
    QString device = deviceId;
    device.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('/'), QLatin1String("%2F"));
    return device + QLatin1Char('/') + shareId;
}

namespace {
// A share sent twice is shown once, as first sent.
struct ShareCollector {
    QList<RemoteShare> list;
    QSet<QString> seen;
    void reserve(qsizetype n)
    {
        list.reserve(n);
        seen.reserve(n);
    }
    void operator()(const QJsonValue &v)
    {
        RemoteShare share = RemoteShare::fromJson(v);
        QString key = share.key();
        if (seen.contains(key))
            return;
        seen.insert(std::move(key));
        list.append(std::move(share));
    }
};
} // namespace

QList<RemoteShare> RemoteShare::listFromJson(const QJsonArray &array)
{
    ShareCollector collect;
    collect.reserve(array.size());
    for (const QJsonValue &v : array)
        collect(v);
    return std::move(collect.list);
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

// What the search looks in: the name, the owner and the device on one lowered line.
QString searchLine(const RemoteShare &s)
{
    return (s.shareName + QLatin1Char(' ') + s.ownerName + QLatin1Char(' ') + s.deviceName).toLower();
}
} // namespace

ShareTexts shareTexts(const QList<RemoteShare> &shares)
{
    ShareTexts texts;
    texts.search.reserve(std::size_t(shares.size()));
    texts.name.reserve(std::size_t(shares.size()));
    texts.owner.reserve(std::size_t(shares.size()));
    for (const RemoteShare &s : shares) {
        texts.search.push_back(searchLine(s));
        texts.name.push_back(s.shareName.toLower());
        texts.owner.push_back(s.ownerName.toLower());
    }
    return texts;
}

QList<RemoteShare> shownShares(const QList<RemoteShare> &shares, const RemoteViewState &view,
                               const QString &search, const QStringList &favorites, const QStringList &recents,
                               const ShareTexts *prepared)
{
    // Sorting and searching compare lowered texts many times over: each is lowered once.
    ShareTexts own;
    if (!prepared || prepared->name.size() != std::size_t(shares.size())) {
        own = shareTexts(shares);
        prepared = &own;
    }
    const QString needle = search.trimmed().toLower();
    std::vector<qsizetype> passed;
    passed.reserve(std::size_t(shares.size()));
    for (qsizetype i = 0; i < shares.size(); ++i) {
        const RemoteShare &s = shares.at(i);
        if (!passesKey(s, view.filter, favorites, recents))
            continue;
        if (view.onlineOnly && !s.online)
            continue;
        if (!view.rights.isEmpty() && !view.rights.contains(s.rights))
            continue;
        if (needle.isEmpty() || prepared->search[std::size_t(i)].contains(needle))
            passed.push_back(i);
    }

    if (view.filter == QLatin1String("recent")) {
        std::stable_sort(passed.begin(), passed.end(), [&](qsizetype a, qsizetype b) {
            return recents.indexOf(shares.at(a).key()) < recents.indexOf(shares.at(b).key());
        });
    } else {
        // Lowered names compared code unit by code unit: no locale collation.
        const bool byPerson = view.sort == QLatin1String("person");
        const bool onlineFirst = view.sort == QLatin1String("online");
        const std::vector<QString> &name = prepared->name, &owner = prepared->owner;
        std::stable_sort(passed.begin(), passed.end(), [&](qsizetype a, qsizetype b) {
            const std::size_t ia = std::size_t(a), ib = std::size_t(b);
            if (onlineFirst && shares.at(a).online != shares.at(b).online)
                return shares.at(a).online;
            if (byPerson && owner[ia] != owner[ib])
                return owner[ia] < owner[ib];
            return name[ia] < name[ib];
        });
    }
    QList<RemoteShare> out;
    out.reserve(qsizetype(passed.size()));
    for (qsizetype i : passed)
        out.append(shares.at(i));
    return out;
}

namespace {
template<typename T>
void sortByLoweredName(QList<T> &entries)
{
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(std::size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i)
        keys.emplace_back(entries.at(i).name.toLower(), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<T> sorted;
    sorted.reserve(entries.size());
    for (const auto &key : keys)
        sorted.append(std::move(entries[key.second]));
    entries = std::move(sorted);
}
} // namespace

SidePanelData sidePanel(const QList<RemoteShare> &shares, const QStringList &favorites, const QStringList &recents)
{
    SidePanelData d;
    d.all = int(shares.size());
    QHash<QString, int> personAt, groupAt;
    // Only the keys that the favourites and recents name are looked for.
    const QSet<QString> wanted = QSet<QString>(favorites.begin(), favorites.end()) + QSet<QString>(recents.begin(), recents.end());
    QSet<QString> keys;
    for (const RemoteShare &s : shares) {
        if (!wanted.isEmpty()) {
            if (const QString key = s.key(); wanted.contains(key))
                keys.insert(key);
        }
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
    sortByLoweredName(d.people);
    sortByLoweredName(d.groups);
    return d;
}

QList<SideEntry> sideEntries(const SidePanelData &data)
{
    using Kind = SideEntry::Kind;
    QList<SideEntry> entries{
        {Kind::filter, QStringLiteral("all"), QStringLiteral("Tous"), QStringLiteral("folder-down"), data.all, false},
        {Kind::filter, QStringLiteral("fav"), QStringLiteral("Favoris"), QStringLiteral("star"), data.favorites, false},
        {Kind::filter, QStringLiteral("recent"), QStringLiteral("Récents"), QStringLiteral("history"), data.recents, false},
    };
    if (data.direct > 0)
        entries.append({Kind::filter, QStringLiteral("direct"), QStringLiteral("Pour moi seul"), QStringLiteral("user"), data.direct, false});
    if (!data.people.isEmpty()) {
        entries.append({Kind::heading, QStringLiteral("heading:people"), QStringLiteral("Personnes"), {}, 0, false});
        for (const SidePanelData::Person &p : data.people)
            entries.append({Kind::person, QStringLiteral("person:") + p.id, p.name, {}, p.count, p.online});
    }
    if (!data.groups.isEmpty()) {
        entries.append({Kind::heading, QStringLiteral("heading:groups"), QStringLiteral("Groupes"), {}, 0, false});
        for (const SidePanelData::GroupEntry &g : data.groups)
            entries.append({Kind::filter, QStringLiteral("group:") + g.id, g.name, QStringLiteral("users-round"), g.count, false});
    }
    return entries;
}

namespace {
ShareSnapshot snapshotOf(QList<RemoteShare> shares, const QStringList &favorites, const QStringList &recents)
{
    ShareSnapshot snapshot{std::move(shares), {}, {}, favorites, recents};
    snapshot.texts = shareTexts(snapshot.shares);
    snapshot.side = sidePanel(snapshot.shares, favorites, recents);
    return snapshot;
}
} // namespace

ShareSnapshot readShares(const QJsonArray &list, const QStringList &favorites, const QStringList &recents)
{
    return snapshotOf(RemoteShare::listFromJson(list), favorites, recents);
}

std::variant<ShareSnapshot, QString> readSharesReply(const QByteArray &body, const QStringList &favorites,
                                                     const QStringList &recents)
{
    // A thousand shares at a time: the JSON tree of a long list never exists whole beside them.
    ShareCollector collect;
    if (eachListElement(body, [&collect](qsizetype n) { collect.reserve(n); }, std::ref(collect)))
        return snapshotOf(std::move(collect.list), favorites, recents);
    try {
        return readShares(expectArray(decodeReply(body), "/api/remote"), favorites, recents);
    } catch (const std::exception &error) {
        return errorText(error);
    }
}

QString shareCountText(int count)
{
    return QString::number(count) + (count >= 2 ? QStringLiteral(" partages") : QStringLiteral(" partage"));
}

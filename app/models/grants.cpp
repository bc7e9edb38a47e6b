/*
 * Names and draws the recipients of a share, and reads and writes the grants that tie them to
 * rights. Audience::read builds the lists of friends, circles and groups; subjectLabel then looks
 * identifiers up in them, and candidateSubjects offers those that have no grant yet. A Grant keeps
 * its raw JSON object as its sole state, so grantsJson can send it back with unknown keys intact.
 */
#include "models/grants.h"

#include "api/json.h"

#include <QJsonArray>
#include <algorithm>

QString rightsLabel(const QString &rights)
{
    if (rights == QLatin1String("read"))
        return QStringLiteral("Lecture");
    if (rights == QLatin1String("read_write"))
        return QStringLiteral("Lecture et écriture");
    if (rights == QLatin1String("drop"))
        return QStringLiteral("Dépôt seul");
    // An unknown right is shown as it came instead of being passed off as a known one.
    return rights;
}

QString subjectIcon(const QString &kind)
{
    if (kind == QLatin1String("group"))
        return QStringLiteral("users-round");
    if (kind == QLatin1String("circle"))
        return QStringLiteral("blend");
    if (kind == QLatin1String("everyone"))
        return QStringLiteral("globe-lock");
    return QStringLiteral("user");
}

Subject Subject::fromKey(const QString &key)
{
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {key, {}};
    // Later colons belong to the identifier: "circle:a:b" gives the kind "circle" and the name
    // "a:b", so fromKey undoes key() as long as the kind holds no colon.
    return {key.left(colon), key.mid(colon + 1)};
}

Grant Grant::make(const Subject &subject, const QString &rights)
{
    QJsonObject who{{QStringLiteral("kind"), subject.kind}};
    if (!subject.name.isEmpty())
        who.insert(QStringLiteral("name"), subject.name);
    return Grant(QJsonObject{{QStringLiteral("subject"), who}, {QStringLiteral("rights"), rights}});
}

Subject Grant::subject() const
{
    // Read from the raw object at each call, so there is no second copy to keep in step with it.
    const QJsonObject who = json::object(_raw.value(QLatin1String("subject")));
    return {json::toString(who.value(QLatin1String("kind"))), json::toString(who.value(QLatin1String("name")))};
}

QString Grant::rights() const { return json::toString(_raw.value(QLatin1String("rights"))); }

void NameMap::insert(const QString &id, const QString &name)
{
    // A repeated id keeps its first place and takes the later name.
    if (auto it = _at.constFind(id); it != _at.cend()) {
        // The index holds positions in the list. They stay right because entries are appended or
        // renamed in place, never removed or moved.
        _entries[*it].second = name;
        return;
    }
    _at.insert(id, _entries.size());
    _entries.append({id, name});
}

std::optional<QString> NameMap::value(const QString &id) const
{
    if (auto it = _at.constFind(id); it != _at.cend())
        return _entries.at(*it).second;
    // Nothing for an unknown id, which subjectLabel replaces with its own words; a known id with
    // an empty name still returns that empty text.
    return std::nullopt;
}

namespace {
// Every entry's id and name under their keys, all texts; a missing list counts as empty, as on
// the people screens, and anything else than a list fails.
bool readNames(const QJsonValue &list, QLatin1String nameKey, NameMap &into)
{
    if (list.isUndefined() || list.isNull())
        return true;
    if (!list.isArray())
        return false;
    for (const QJsonValue &entry : list.toArray()) {
        const QJsonObject o = json::object(entry);
        const QJsonValue id = o.value(QLatin1String("id")), name = o.value(nameKey);
        // One bad entry fails the whole list. Names inserted before it stay in the map, which does
        // no harm because Audience::read then drops the audience being built.
        if (!id.isString() || !name.isString())
            return false;
        into.insert(id.toString(), name.toString());
    }
    return true;
}
} // namespace

std::optional<Audience> Audience::read(const QJsonValue &friends, const QJsonValue &circles, const QJsonValue &groups)
{
    Audience a;
    // Friends and groups come wrapped in an object, circles as a bare list. The first failure ends
    // the chain.
    if (!readNames(json::object(friends).value(QLatin1String("friends")), QLatin1String("display_name"), a.friends)
        || !readNames(circles, QLatin1String("name"), a.circles)
        || !readNames(json::object(groups).value(QLatin1String("groups")), QLatin1String("name"), a.groups))
        return std::nullopt;
    return a;
}

QString subjectLabel(const Subject &subject, const Audience &audience)
{
    if (subject.kind == QLatin1String("user"))
        return audience.friends.value(subject.name).value_or(QStringLiteral("Ancien ami (n'a plus accès)"));
    // Circles, groups and friends are looked up in separate maps, so the same identifier may
    // appear in two of them without a clash.
    if (subject.kind == QLatin1String("circle"))
        return QStringLiteral("Cercle ") + audience.circles.value(subject.name).value_or(QStringLiteral("supprimé"));
    if (subject.kind == QLatin1String("group"))
        return QStringLiteral("Groupe ") + audience.groups.value(subject.name).value_or(QStringLiteral("quitté"));
    if (subject.kind == QLatin1String("everyone"))
        return QStringLiteral("Tout le réseau (ancien, sans effet)");
    return QStringLiteral("?");
}

QList<Subject> allSubjects(const Audience &audience)
{
    QList<Subject> out;
    // This order is what menus receive, since candidateSubjects removes entries without moving the
    // rest.
    for (const auto &[id, name] : audience.circles.entries())
        out.append({QStringLiteral("circle"), id});
    for (const auto &[id, name] : audience.groups.entries())
        out.append({QStringLiteral("group"), id});
    for (const auto &[id, name] : audience.friends.entries())
        out.append({QStringLiteral("user"), id});
    return out;
}

QList<Subject> candidateSubjects(const Audience &audience, const QList<Grant> &grants)
{
    QList<Subject> out = allSubjects(audience);
    out.removeIf([&grants](const Subject &s) {
        // Kind and identifier must both match, while rights are ignored: a circle granted "read"
        // is no longer offered, but a group with the same identifier still is.
        return std::any_of(grants.begin(), grants.end(), [&s](const Grant &g) { return g.subject() == s; });
    });
    return out;
}

QJsonArray grantsJson(const QList<Grant> &grants)
{
    QJsonArray out;
    // Appends the stored object itself; rebuilding it from subject and rights would lose the keys
    // this client does not know.
    for (const Grant &g : grants)
        out.append(g.json());
    return out;
}

#include "models/people.h"

#include "api/json.h"

#include <QJsonArray>

namespace {

QString text(const QJsonObject &o, const char *key) { return json::toString(o.value(QLatin1String(key))); }

Person readPerson(const QJsonObject &o)
{
    return {text(o, "id"), text(o, "display_name"), text(o, "friend_code")};
}

QList<Person> readPersons(const QJsonValue &value)
{
    QList<Person> out;
    const QJsonArray list = json::array(value);
    out.reserve(list.size());
    for (const QJsonValue &v : list)
        if (v.isObject())
            out.append(readPerson(v.toObject()));
    return out;
}

Group readGroup(const QJsonObject &o)
{
    Group g{text(o, "id"), text(o, "name"), text(o, "my_role"), {}, {}};
    const QJsonArray members = json::array(o.value(QLatin1String("members")));
    g.members.reserve(members.size());
    for (const QJsonValue &v : members) {
        if (!v.isObject())
            continue;
        const QJsonObject m = v.toObject();
        const QJsonObject user = json::object(m.value(QLatin1String("user")));
        g.members.append({text(user, "id"), text(user, "display_name"), text(m, "role")});
    }
    for (const QJsonValue &v : json::array(o.value(QLatin1String("codes"))))
        if (v.isObject())
            g.codes.append(v.toObject());
    return g;
}

const QString kOwner = QStringLiteral("owner");
const QString kManager = QStringLiteral("manager");
const QString kMember = QStringLiteral("member");

} // namespace

QSet<QString> Friends::ids() const
{
    QSet<QString> out;
    out.reserve(friends.size());
    for (const Person &p : friends)
        out.insert(p.id);
    return out;
}

bool Group::mayRemove(const GroupMember &member, const QString &myId) const
{
    if (member.id == myId)
        return false;
    return isOwner() || (myRole == kManager && member.role == kMember);
}

Me readMe(const QJsonValue &answer)
{
    const QJsonObject user = json::object(json::object(answer).value(QLatin1String("user")));
    return {text(user, "id"), text(user, "display_name"), text(user, "friend_code")};
}

Friends readFriends(const QJsonValue &answer)
{
    const QJsonObject o = json::object(answer);
    return {readPersons(o.value(QLatin1String("incoming"))), readPersons(o.value(QLatin1String("outgoing"))),
            readPersons(o.value(QLatin1String("friends")))};
}

QList<Circle> readCircles(const QJsonValue &answer)
{
    QList<Circle> out;
    for (const QJsonValue &v : json::array(answer)) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        out.append({text(o, "id"), text(o, "name"), readPersons(o.value(QLatin1String("members")))});
    }
    return out;
}

Groups readGroups(const QJsonValue &answer)
{
    const QJsonObject o = json::object(answer);
    Groups out;
    for (const QJsonValue &v : json::array(o.value(QLatin1String("groups"))))
        if (v.isObject())
            out.groups.append(readGroup(v.toObject()));
    for (const QJsonValue &v : json::array(o.value(QLatin1String("invitations")))) {
        if (!v.isObject())
            continue;
        const QJsonObject i = v.toObject();
        out.invitations.append({text(i, "group"), text(i, "group_name"),
                                text(json::object(i.value(QLatin1String("from"))), "display_name")});
    }
    return out;
}

PeopleData readPeople(const PeopleAnswers &answers)
{
    return {readMe(answers.me), readFriends(answers.friends), readCircles(answers.circles), readGroups(answers.groups)};
}

int friendsBadge(const Friends &friends) { return int(friends.incoming.size()); }
int groupsBadge(const Groups &groups) { return int(groups.invitations.size()); }

QString groupRoleLabel(const QString &role)
{
    if (role == kOwner)
        return QStringLiteral("Responsable");
    if (role == kManager)
        return QStringLiteral("Gestionnaire");
    return QStringLiteral("Membre");
}

QString groupSubtitle(const Group &group)
{
    const qsizetype n = group.members.size();
    return QString::number(n) + (n >= 2 ? QStringLiteral(" membres") : QStringLiteral(" membre"))
        + QStringLiteral(" · tu es ") + groupRoleLabel(group.myRole).toLower();
}

QString memberLabel(const GroupMember &member, const QString &myId)
{
    return member.id == myId ? member.name + QStringLiteral("  (moi)") : member.name;
}

bool mayAskFriend(const GroupMember &member, const QString &myId, const QSet<QString> &friendIds)
{
    return member.id != myId && !friendIds.contains(member.id);
}

QList<GroupManageEntry> manageEntries(const Group &group, const GroupMember &member, const QString &myId)
{
    QList<GroupManageEntry> out;
    if (group.isOwner()) {
        if (member.role != kOwner)
            out.append({QStringLiteral("Nommer responsable"), kOwner});
        if (member.role != kManager)
            out.append({QStringLiteral("Nommer gestionnaire"), kManager});
        if (member.role != kMember)
            out.append({QStringLiteral("Repasser membre"), kMember});
    }
    if (group.mayRemove(member, myId))
        out.append({QStringLiteral("Retirer du groupe"), {}});
    return out;
}

QList<Person> invitableFriends(const Group &group, const QList<Person> &friends)
{
    QSet<QString> members;
    members.reserve(group.members.size());
    for (const GroupMember &m : group.members)
        members.insert(m.id);
    QList<Person> out;
    for (const Person &p : friends)
        if (!members.contains(p.id))
            out.append(p);
    return out;
}

CircleDraft::CircleDraft(const Circle &circle) : name(circle.name)
{
    for (const Person &p : circle.members)
        _members.append(p.id);
}

void CircleDraft::setTicked(const QString &id, bool ticked)
{
    _members.removeAll(id);
    if (ticked)
        _members.append(id);
}

QJsonObject CircleDraft::body() const
{
    return {{QStringLiteral("name"), name.trimmed()}, {QStringLiteral("members"), QJsonArray::fromStringList(_members)}};
}

QList<FriendsItem> friendsItems(const Friends &friends)
{
    QList<FriendsItem> out;
    out.reserve(friends.incoming.size() + friends.friends.size() + friends.outgoing.size() + 4);
    const auto section = [&out](int s, const QList<Person> &list, bool always) {
        if (list.isEmpty() && !always)
            return;
        out.append(FriendsItem{FriendsItem::heading, s, int(list.size())});
        if (list.isEmpty())
            out.append(FriendsItem{FriendsItem::empty, s, 0});
        for (int i = 0; i < list.size(); ++i)
            out.append(FriendsItem{FriendsItem::person, s, i});
    };
    section(0, friends.incoming, false);
    section(1, friends.friends, true);
    section(2, friends.outgoing, false);
    return out;
}

QString friendsItemKey(const Friends &friends, const FriendsItem &item)
{
    const QString s = QString::number(item.section);
    switch (item.kind) {
    case FriendsItem::heading:
        return QStringLiteral("h") + s;
    case FriendsItem::empty:
        return QStringLiteral("e") + s;
    case FriendsItem::person:
        break;
    }
    const QList<Person> &list = item.section == 0 ? friends.incoming : item.section == 1 ? friends.friends : friends.outgoing;
    // The index keeps keys apart when an answer repeats an id.
    return QStringLiteral("p") + s + QLatin1Char(':') + list.at(item.index).id + QLatin1Char('#') + QString::number(item.index);
}

QList<GroupsItem> groupsItems(const Groups &groups, const QSet<QString> &open)
{
    QList<GroupsItem> out;
    if (!groups.invitations.isEmpty()) {
        out.append(GroupsItem{GroupsItem::invitationsHeading});
        for (int i = 0; i < groups.invitations.size(); ++i)
            out.append(GroupsItem{GroupsItem::invitation, i});
    }
    if (groups.groups.isEmpty())
        out.append(GroupsItem{GroupsItem::none});
    for (int g = 0; g < groups.groups.size(); ++g) {
        const Group &group = groups.groups.at(g);
        out.append(GroupsItem{GroupsItem::header, g});
        if (!open.contains(group.id))
            continue;
        out.append(GroupsItem{GroupsItem::membersHeading, g});
        for (int m = 0; m < group.members.size(); ++m)
            out.append(GroupsItem{GroupsItem::member, g, m});
        if (group.canManage()) {
            out.append(GroupsItem{GroupsItem::codesHeading, g});
            if (group.codes.isEmpty())
                out.append(GroupsItem{GroupsItem::noCode, g});
            for (int c = 0; c < group.codes.size(); ++c)
                out.append(GroupsItem{GroupsItem::code, g, c});
        }
        out.append(GroupsItem{GroupsItem::actions, g});
    }
    return out;
}

QString groupsItemKey(const Groups &groups, const GroupsItem &item)
{
    static const char *const prefixes[] = {"ih", "i", "n", "g", "mh", "m", "ch", "cn", "c", "a"};
    QString key = QLatin1String(prefixes[item.kind]);
    if (item.kind == GroupsItem::invitation)
        return key + QLatin1Char(':') + groups.invitations.at(item.group).group + QLatin1Char('#') + QString::number(item.group);
    if (item.group >= 0)
        key += QLatin1Char(':') + groups.groups.at(item.group).id + QLatin1Char('#') + QString::number(item.group);
    if (item.kind == GroupsItem::member)
        key += QLatin1Char('/') + groups.groups.at(item.group).members.at(item.index).id + QLatin1Char('#') + QString::number(item.index);
    if (item.kind == GroupsItem::code)
        key += QLatin1Char('/') + json::toString(groups.groups.at(item.group).codes.at(item.index).value(QLatin1String("code")));
    return key;
}

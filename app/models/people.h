#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The people of the network as the coordinator describes them to this user: the user's own
// account, friends and requests, circles, groups with their members and codes.

struct Person {
    QString id;          // user id, put into paths as it came
    QString name;        // display name, empty when missing
    QString friendCode;  // empty when missing
    bool operator==(const Person &) const = default;
};

struct Me {
    QString id;
    QString name;
    QString friendCode;
    bool operator==(const Me &) const = default;
};

struct Friends {
    QList<Person> incoming;   // requests received
    QList<Person> outgoing;   // requests sent
    QList<Person> friends;
    QSet<QString> ids() const;
};

struct Circle {
    QString id;
    QString name;
    QList<Person> members;
};

struct GroupMember {
    QString id;
    QString name;
    QString role;   // "owner", "manager", anything else counts as "member"
};

struct Group {
    QString id;
    QString name;
    QString myRole;
    QList<GroupMember> members;
    QList<QJsonObject> codes;   // as they came: codeLimits reads them

    bool isOwner() const { return myRole == QLatin1String("owner"); }
    bool canManage() const { return isOwner() || myRole == QLatin1String("manager"); }
    // The user may remove this member: never themselves; the owner anyone else, a manager plain members.
    bool mayRemove(const GroupMember &member, const QString &myId) const;
};

struct GroupInvitation {
    QString group;       // the group's id
    QString groupName;
    QString from;        // the inviter's display name
};

struct Groups {
    QList<Group> groups;
    QList<GroupInvitation> invitations;
};

// Readers of the four answers. A value of the wrong kind (a list that is not one, an element
// that is not an object, a name that is not a text) counts as missing; the agent client has
// already refused answers of the wrong kind as a whole.
Me readMe(const QJsonValue &answer);
Friends readFriends(const QJsonValue &answer);
QList<Circle> readCircles(const QJsonValue &answer);
Groups readGroups(const QJsonValue &answer);

// The whole page, read in one go (away from the window for long answers).
struct PeopleData {
    Me me;
    Friends friends;
    QList<Circle> circles;
    Groups groups;
};
struct PeopleAnswers {
    QJsonValue me, friends, circles, groups;
};
PeopleData readPeople(const PeopleAnswers &answers);

// Badges of the tabs: only requests received count for "Amis"; invitations for "Groupes".
int friendsBadge(const Friends &friends);
int groupsBadge(const Groups &groups);

// "Responsable", "Gestionnaire", else "Membre".
QString groupRoleLabel(const QString &role);
// "2 membres · tu es gestionnaire".
QString groupSubtitle(const Group &group);
// The member's name, with "  (moi)" on the user's own row.
QString memberLabel(const GroupMember &member, const QString &myId);
// "Demander en ami": not the user, not already a friend.
bool mayAskFriend(const GroupMember &member, const QString &myId, const QSet<QString> &friendIds);

// One entry of a member's "Gérer" menu: its text and the change it makes.
struct GroupManageEntry {
    QString label;
    QString role;   // the role given; empty for "Retirer du groupe"
    bool operator==(const GroupManageEntry &) const = default;
};
// The entries in order; empty when the menu is not shown.
QList<GroupManageEntry> manageEntries(const Group &group, const GroupMember &member, const QString &myId);
// Friends who are not members of the group, in the friends' order ("Inviter un ami…").
QList<Person> invitableFriends(const Group &group, const QList<Person> &friends);

// The members of a circle being edited, in the order they were added: unticking removes,
// ticking appends, and members who are no longer friends stay and are sent back.
class CircleDraft {
public:
    explicit CircleDraft(const Circle &circle);
    QString name;
    const QStringList &members() const { return _members; }
    bool isTicked(const QString &id) const { return _members.contains(id); }
    void setTicked(const QString &id, bool ticked);
    // PUT body: the trimmed name (even empty) and the member ids.
    QJsonObject body() const;

private:
    QStringList _members;
};

// The rows of the friends tab, in order: headings, persons, the empty line.
struct FriendsItem {
    enum Kind { heading, person, empty };
    Kind kind;
    int section;   // 0 received, 1 friends, 2 sent
    int index;     // in the section's list; for a heading, its count
};
QList<FriendsItem> friendsItems(const Friends &friends);
QString friendsItemKey(const Friends &friends, const FriendsItem &item);

// The rows of the groups tab: invitations, then each group's card, header first and, when
// open, its members, its codes (for those who manage) and its actions.
struct GroupsItem {
    enum Kind { invitationsHeading, invitation, none, header, membersHeading, member, codesHeading, noCode, code, actions };
    Kind kind;
    int group = -1;   // index in groups (or invitations for an invitation)
    int index = -1;   // member or code index
};
QList<GroupsItem> groupsItems(const Groups &groups, const QSet<QString> &open);
QString groupsItemKey(const Groups &groups, const GroupsItem &item);

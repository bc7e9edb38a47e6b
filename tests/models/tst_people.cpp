/*
 * Checks the functions behind friends, circles and groups on plain values, with no window and no
 * network. Replies start as JSON text and go to readPeople in the order user, friends, circles,
 * groups; the other tests build Friends, Groups or Circle values by hand. One helper builds a
 * group of four members for the rights, invitation and list tests, and two more reduce results to
 * string lists, so one comparison covers both content and order. Slots with a _data twin run once
 * per row. The class has no fields, so no slot depends on another having run.
 */
#include "models/people.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
// Text that does not parse gives a null document, which is not an array, so it ends up as an empty
// object. Callers always get an array or an object, never a null value.
QJsonValue parse(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Camille (u-me) is in one group with Léa (owner or not, per row), Hugo (manager), Zoé (member).
Group group(const QString &myRole, const QString &meRole = {})
{
    // myRole is the user's role as the group states it; the same role is written again on
    // Camille's own row below, because rights depend on both the group and the member row.
    Group g{"g1", "Famille", myRole, {}, {}};
    // With one argument Camille's row follows myRole: group("manager") makes both the group's role
    // and her row "manager". Léa, Hugo and Zoé keep their roles whatever is passed.
    g.members = {{"u-me", "Camille", meRole.isEmpty() ? myRole : meRole},
                 {"u-lea", "Léa", "owner"},
                 {"u-hugo", "Hugo", "manager"},
                 {"u-zoe", "Zoé", "member"}};
    return g;
}

// Keeps the order of the entries, so comparing the result also checks the order of the menu.
QStringList labels(const QList<GroupManageEntry> &entries)
{
    QStringList out;
    for (const GroupManageEntry &e : entries)
        out << e.label;
    return out;
}

// Keeps the order of the list; names are left out of the comparison.
QStringList ids(const QList<Person> &persons)
{
    QStringList out;
    for (const Person &p : persons)
        out << p.id;
    return out;
}
} // namespace

class TestPeople : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsAnswersAndSkipsWrongShapes();
    void wrongShapesAsAWholeReadAsEmpty_data();
    void wrongShapesAsAWholeReadAsEmpty();
    void badgesCountOnlyWhatAwaitsTheUser();
    void subtitlesAndLabels_data();
    void subtitlesAndLabels();
    void rightsTable_data();
    void rightsTable();
    void askFriendOnlyForStrangers();
    void inviteMenuListsFriendsNotMembers();
    void circleDraftOrderAndKeptMembers();
    void friendsItemsSectionsAndKeys();
    void groupsItemsFollowOpenCardsAndRights();
};

void TestPeople::readsAnswersAndSkipsWrongShapes()
{
    // The position of each answer decides how it is read, so the order here must match what
    // readPeople expects. Each of the last three mixes good entries with entries of the wrong
    // kind, to show that a bad entry costs only itself.
    const PeopleData data = readPeople({
        parse(R"({"user":{"id":"u-me","display_name":"Camille","friend_code":"FN-1","role":"member"}})"),
        parse(R"({"incoming":[{"id":"u-a","display_name":"Ana"},7],"friends":[{"id":"u-b","display_name":12,"friend_code":"FN-2"}]})"),
        parse(R"([{"id":"c1","name":"Proches","members":[{"id":"u-b","display_name":"Bo"}]},"x",{"id":"c2","name":"Vide","members":{}}])"),
        parse(R"({"groups":[{"id":"g1","name":"Famille","my_role":"owner",
                   "members":[{"user":{"id":"u-me","display_name":"Camille"},"role":"owner"},null,{"role":"member"}],
                   "codes":[{"code":"ABCD","uses":2},"bad"]}],
                  "invitations":[{"group":"g2","group_name":"Club","from":{"display_name":"Léa"}},{"group":"g3"}]})"),
    });
    QCOMPARE(data.me, (Me{"u-me", "Camille", "FN-1"}));
    // The bare 7 in the list is dropped, and Ana's missing friend_code reads as an empty string.
    QCOMPARE(data.friends.incoming, (QList<Person>{{"u-a", "Ana", ""}}));
    QVERIFY(data.friends.outgoing.isEmpty());
    // A name of the wrong kind reads as empty; the code stays.
    QCOMPARE(data.friends.friends, (QList<Person>{{"u-b", "", "FN-2"}}));
    // The string "x" is dropped, while "Vide" stays although its members value is an object
    // instead of a list.
    QCOMPARE(data.circles.size(), 2);
    QCOMPARE(data.circles.at(0).members, (QList<Person>{{"u-b", "Bo", ""}}));
    QVERIFY(data.circles.at(1).members.isEmpty());
    QCOMPARE(data.groups.groups.size(), 1);
    const Group &g = data.groups.groups.at(0);
    QCOMPARE(g.members.size(), 2);   // the null is skipped; a member without user keeps an empty id
    // Index 1 is the entry without a user: it was third in the JSON and moved up when the null was
    // skipped.
    QCOMPARE(g.members.at(1).role, QStringLiteral("member"));
    QCOMPARE(g.codes.size(), 1);
    // The second invitation holds nothing but a group id and still counts; only entries that are
    // not objects would be dropped.
    QCOMPARE(data.groups.invitations.size(), 2);
    // The nested "from" object is flattened to its display name.
    QCOMPARE(data.groups.invitations.at(0).from, QStringLiteral("Léa"));
    QCOMPARE(data.groups.invitations.at(1).groupName, QString());
}

void TestPeople::wrongShapesAsAWholeReadAsEmpty_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("a list where an object is due") << QByteArray(R"([1,2])");
    // This one object goes to all four readers, so it carries a wrong kind under keys that
    // different readers look for.
    QTest::newRow("lists that are objects") << QByteArray(R"({"incoming":{},"friends":"x","groups":{},"invitations":3,"user":[]})");
    // QJsonDocument holds an array or an object at the top, so this text reaches readPeople as the
    // empty object from parse(). The row thus stands for an answer with none of its keys.
    QTest::newRow("a number") << QByteArray("3");
}

void TestPeople::wrongShapesAsAWholeReadAsEmpty()
{
    QFETCH(QByteArray, json);
    const QJsonValue v = parse(json);
    // The same value takes the place of every answer; whichever reader gets it must fall back to
    // empty values.
    const PeopleData data = readPeople({v, v, v, v});
    QCOMPARE(data.me, Me{});
    QVERIFY(data.friends.incoming.isEmpty() && data.friends.friends.isEmpty() && data.friends.outgoing.isEmpty());
    QVERIFY(data.groups.groups.isEmpty() && data.groups.invitations.isEmpty());
}

void TestPeople::badgesCountOnlyWhatAwaitsTheUser()
{
    Friends f;
    // Requests the user sent wait for somebody else, and friends wait for nobody, so three people
    // here still give a badge of 0.
    f.outgoing = {{"u-1", "Un", ""}, {"u-2", "Deux", ""}};
    f.friends = {{"u-3", "Trois", ""}};
    QCOMPARE(friendsBadge(f), 0);
    f.incoming = {{"u-4", "Quatre", ""}};
    QCOMPARE(friendsBadge(f), 1);
    Groups g;
    // Being in a group adds nothing to the badge; the two invitations set below give 2.
    g.groups = {group("owner")};
    QCOMPARE(groupsBadge(g), 0);
    g.invitations = {{"g2", "Club", "Léa"}, {"g3", "Chorale", "Hugo"}};
    QCOMPARE(groupsBadge(g), 2);
}

void TestPeople::subtitlesAndLabels_data()
{
    QTest::addColumn<int>("members");
    QTest::addColumn<QString>("myRole");
    QTest::addColumn<QString>("subtitle");
    // French keeps the singular for 0 and 1, so "membres" starts at 2; the rows cover 0, 1, 2 and
    // 3.
    QTest::newRow("alone, owner") << 1 << "owner" << "1 membre · tu es responsable";
    QTest::newRow("two, member") << 2 << "member" << "2 membres · tu es membre";
    QTest::newRow("none, manager") << 0 << "manager" << "0 membre · tu es gestionnaire";
    QTest::newRow("unknown role reads as member") << 3 << "admin" << "3 membres · tu es membre";
}

void TestPeople::subtitlesAndLabels()
{
    QFETCH(int, members);
    QFETCH(QString, myRole);
    QFETCH(QString, subtitle);
    Group g{"g", "G", myRole, {}, {}};
    // The subtitle needs only the number of members, so their ids and names are fillers.
    for (int i = 0; i < members; ++i)
        g.members.append({QString::number(i), "x", "member"});
    QCOMPARE(groupSubtitle(g), subtitle);
    // The id alone decides on "(moi)": both people here are owners, and only the one whose id
    // equals the second argument gets the mark, after two spaces.
    QCOMPARE(memberLabel({"u-me", "Camille", "owner"}, "u-me"), QStringLiteral("Camille  (moi)"));
    QCOMPARE(memberLabel({"u-lea", "Léa", "owner"}, "u-me"), QStringLiteral("Léa"));
}

void TestPeople::rightsTable_data()
{
    QTest::addColumn<QString>("myRole");
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("canManage");
    QTest::addColumn<QStringList>("entries");
    const QString owner = "Nommer responsable", manager = "Nommer gestionnaire", member = "Repasser membre",
                  remove = "Retirer du groupe";
    // Role entries come in the order owner, manager, member, without the role the person already
    // has, and removal comes last. On the own row removal is left out, so an owner sees manager
    // and member only.
    QTest::newRow("owner on own row: role entries only") << "owner" << "u-me" << true << QStringList{manager, member};
    QTest::newRow("owner on another owner") << "owner" << "u-lea" << true << QStringList{manager, member, remove};
    QTest::newRow("owner on a manager") << "owner" << "u-hugo" << true << QStringList{owner, member, remove};
    QTest::newRow("owner on a member") << "owner" << "u-zoe" << true << QStringList{owner, manager, remove};
    // canManage is about the group, not the row: a manager has it even where the menu for this
    // person is empty.
    QTest::newRow("manager on own row: nothing") << "manager" << "u-me" << true << QStringList{};
    QTest::newRow("manager on an owner: nothing") << "manager" << "u-lea" << true << QStringList{};
    QTest::newRow("manager on a manager: nothing") << "manager" << "u-hugo" << true << QStringList{};
    QTest::newRow("manager on a member: remove only") << "manager" << "u-zoe" << true << QStringList{remove};
    QTest::newRow("member on a member: nothing") << "member" << "u-zoe" << false << QStringList{};
    QTest::newRow("member on an owner: nothing") << "member" << "u-lea" << false << QStringList{};
}

void TestPeople::rightsTable()
{
    QFETCH(QString, myRole);
    QFETCH(QString, member);
    QFETCH(bool, canManage);
    QFETCH(QStringList, entries);
    const Group g = group(myRole);
    QCOMPARE(g.canManage(), canManage);
    QCOMPARE(g.isOwner(), myRole == "owner");
    const GroupMember *m = nullptr;
    // The pointer leads into g.members; g is const and lives to the end of the slot, so it stays
    // valid.
    for (const GroupMember &x : g.members)
        if (x.id == member)
            m = &x;
    // QVERIFY leaves the slot when it fails, so a row naming an id outside the group stops here
    // before the pointer is followed.
    QVERIFY(m);
    const QList<GroupManageEntry> got = manageEntries(g, *m, "u-me");
    QCOMPARE(labels(got), entries);
    // mayRemove and the menu must agree: removal is offered exactly when the right exists.
    QCOMPARE(g.mayRemove(*m, "u-me"), entries.contains("Retirer du groupe"));
    // Each role entry names the role it gives; removing names none.
    for (const GroupManageEntry &e : got)
        QCOMPARE(e.role, e.label == "Nommer responsable" ? "owner" : e.label == "Nommer gestionnaire" ? "manager"
                         : e.label == "Repasser membre"  ? "member" : QString());
}

void TestPeople::askFriendOnlyForStrangers()
{
    // The user is not in this set, so the first refusal below comes from the id being the user's
    // own, the second from the set.
    const QSet<QString> friends{"u-lea"};
    QVERIFY(!mayAskFriend({"u-me", "Camille", "owner"}, "u-me", friends));
    QVERIFY(!mayAskFriend({"u-lea", "Léa", "member"}, "u-me", friends));
    QVERIFY(mayAskFriend({"u-zoe", "Zoé", "member"}, "u-me", friends));
}

void TestPeople::inviteMenuListsFriendsNotMembers()
{
    const Group g = group("owner");
    const QList<Person> friends{{"u-zoe", "Zoé", ""}, {"u-max", "Max", ""}, {"u-lea", "Léa", ""}, {"u-ana", "Ana", ""}};
    // Zoé and Léa are already in the group and drop out. The rest keep the order of the friends
    // list, Max before Ana, and are not sorted by name.
    QCOMPARE(ids(invitableFriends(g, friends)), (QStringList{"u-max", "u-ana"}));
    // Every friend a member: the menu has nothing to offer, so it is not shown.
    QVERIFY(invitableFriends(g, {{"u-zoe", "Zoé", ""}, {"u-lea", "Léa", ""}}).isEmpty());
}

void TestPeople::circleDraftOrderAndKeptMembers()
{
    // Max is no longer a friend: the editor does not list him, and he is sent back.
    const Circle circle{"c1", "Proches", {{"u-lea", "Léa", ""}, {"u-max", "Max", ""}, {"u-hugo", "Hugo", ""}}};
    CircleDraft draft(circle);
    // A fresh draft sends back the circle's own members in their order, Max included, so saving
    // without a change loses nobody.
    QCOMPARE(draft.body(), (QJsonObject{{"name", "Proches"}, {"members", QJsonArray{"u-lea", "u-max", "u-hugo"}}}));
    draft.setTicked("u-lea", false);
    draft.setTicked("u-zoe", true);
    draft.setTicked("u-lea", true);
    // Unticking removes an id and ticking appends it: lea, max, hugo becomes max, hugo, then zoe
    // is added, then lea returns at the end instead of at her old place.
    QCOMPARE(draft.members(), (QStringList{"u-max", "u-hugo", "u-zoe", "u-lea"}));
    // Ticking twice does not add twice.
    draft.setTicked("u-zoe", true);
    QCOMPARE(draft.members().count("u-zoe"), 1);
    draft.name = "   ";
    // The name is trimmed when the body is built, so a name of spaces goes out empty.
    QCOMPARE(draft.body().value("name").toString(), QString());
    draft.name = "  Famille ";
    QCOMPARE(draft.body().value("name").toString(), QStringLiteral("Famille"));
}

void TestPeople::friendsItemsSectionsAndKeys()
{
    Friends f;
    QList<FriendsItem> items = friendsItems(f);
    // "Mes amis" always, with its empty line; the two request sections only when they hold some.
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).kind, FriendsItem::heading);
    // Section numbers are fixed: 0 for incoming requests, 1 for friends, 2 for outgoing ones. The
    // friends heading keeps 1 even when it stands alone.
    QCOMPARE(items.at(0).section, 1);
    // On a heading, index holds the number of people in the section; on a person it is the
    // position in that section's list.
    QCOMPARE(items.at(0).index, 0);
    QCOMPARE(items.at(1).kind, FriendsItem::empty);

    f.incoming = {{"u-a", "Ana", ""}};
    // Two friends share the id u-b on purpose: a key made from the id alone would be the same for
    // both rows.
    f.friends = {{"u-b", "Bo", ""}, {"u-b", "Bo bis", ""}};
    f.outgoing = {{"u-c", "Cy", ""}};
    items = friendsItems(f);
    QStringList shape;
    QSet<QString> keys;
    for (const FriendsItem &i : items) {
        // Writes each row as kind, section and index: "h1:2" is the friends heading with two
        // people, "p1:1" the second friend.
        shape << QStringLiteral("%1%2:%3").arg(i.kind == FriendsItem::heading ? "h" : i.kind == FriendsItem::person ? "p" : "e")
                     .arg(i.section).arg(i.index);
        keys.insert(friendsItemKey(f, i));
    }
    QCOMPARE(shape, (QStringList{"h0:1", "p0:0", "h1:2", "p1:0", "p1:1", "h2:1", "p2:0"}));
    // A repeated id still gets a key of its own.
    QCOMPARE(keys.size(), items.size());
}

void TestPeople::groupsItemsFollowOpenCardsAndRights()
{
    Groups g;
    // The second argument holds the ids of the open cards. With no groups and no invitations a
    // single placeholder row remains.
    QList<GroupsItem> items = groupsItems(g, {});
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).kind, GroupsItem::none);

    Group owned = group("owner");
    owned.codes = {QJsonObject{{"code", "ABCD"}}};
    Group joined = group("member");
    // group() gives the id g1 each time. The copy needs its own, since open cards are named by
    // group id.
    joined.id = "g2";
    g.groups = {owned, joined};
    g.invitations = {{"g3", "Club", "Léa"}};
    items = groupsItems(g, {});
    QCOMPARE(items.size(), 4);   // invitations heading, invitation, two closed headers
    QCOMPARE(items.at(2).kind, GroupsItem::header);

    items = groupsItems(g, {"g1", "g2"});
    QList<GroupsItem::Kind> kinds;
    QSet<QString> keys;
    for (const GroupsItem &i : items) {
        kinds << i.kind;
        keys.insert(groupsItemKey(g, i));
    }
    using K = GroupsItem;
    // Both cards are open, which gives 18 rows: 2 for invitations, 9 for the owned group and 7 for
    // the joined one.
    QCOMPARE(kinds, (QList<GroupsItem::Kind>{K::invitationsHeading, K::invitation,
                                              K::header, K::membersHeading, K::member, K::member, K::member, K::member,
                                              K::codesHeading, K::code, K::actions,
                                              // a plain member sees no code section
                                              K::header, K::membersHeading, K::member, K::member, K::member, K::member, K::actions}));
    // The same four people are in both groups, so a member's row key must also depend on the group
    // it is shown in.
    QCOMPARE(keys.size(), items.size());
    g.groups[0].codes.clear();
    items = groupsItems(g, {"g1"});
    // Only g1 is open, so the list ends with its missing-code row, its actions and the closed
    // header of g2; the row wanted is third from the end.
    QCOMPARE(items.at(items.size() - 3).kind, GroupsItem::noCode);
}

// Runs the slots without creating an application object. The moc file is included below because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestPeople)
#include "tst_people.moc"

#include "api/agent.h"
#include "await_task.h"
#include "dialog_helpers.h"
#include "fake_agent.h"
#include "fake_native.h"
#include "main/toast.h"
#include "menu_helpers.h"
#include "pages/people/circle_editor.h"
#include "pages/people/circle_row.h"
#include "pages/people/circles_tab.h"
#include "pages/people/me_card.h"
#include "people_helpers.h"
#include "shown_text.h"
#include "theme/components/state_stack.h"
#include "theme/components/tone_label.h"
#include "theme/ftabs.h"
#include "theme/elided_text.h"
#include "theme/pill.h"
#include "theme/section_title.h"
#include "window/app_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
const QByteArray kMe = R"({"user":{"id":"u-me","display_name":"Camille","friend_code":"FN-1111-2222-3333","role":"member"}})";
// Ana asks, Cy was asked; Léa and Max are friends.
const QByteArray kFriends = R"({"incoming":[{"id":"u-ana","display_name":"Ana","friend_code":"FN-A"}],
  "outgoing":[{"id":"u-cy","display_name":"Cy"}],
  "friends":[{"id":"u-lea","display_name":"Léa","friend_code":"FN-L"},{"id":"u-max","display_name":"Max & Co"}]})";
// Proches keeps Ancien, who is no longer a friend.
const QByteArray kCircles = R"([{"id":"c1","name":"Proches","members":[{"id":"u-lea","display_name":"Léa"},{"id":"u-old","display_name":"Ancien"}]},
  {"id":"c2","name":"Vide","members":[]}])";
// Famille: the user owns it. Club: the user manages it, and every friend is already in.
const QByteArray kGroups = R"({"groups":[
  {"id":"g1","name":"Famille","my_role":"owner","members":[
    {"user":{"id":"u-me","display_name":"Camille"},"role":"owner"},
    {"user":{"id":"u-lea","display_name":"Léa"},"role":"manager"},
    {"user":{"id":"u-zoe","display_name":"Zoé"},"role":"member"}],
   "codes":[{"code":"ABCD-EFGH-JKLM","expires_at":null,"max_uses":5,"uses":3}]},
  {"id":"g2","name":"Club","my_role":"manager","members":[
    {"user":{"id":"u-olga","display_name":"Olga"},"role":"owner"},
    {"user":{"id":"u-me","display_name":"Camille"},"role":"manager"},
    {"user":{"id":"u-hugo","display_name":"Hugo"},"role":"manager"},
    {"user":{"id":"u-lea","display_name":"Léa"},"role":"member"},
    {"user":{"id":"u-max","display_name":"Max & Co"},"role":"member"}],"codes":[]}],
  "invitations":[{"group":"g3","group_name":"Chorale","from":{"display_name":"Hugo"}}]})";

QJsonObject bodyOf(const FakeAgent::Request &r) { return QJsonDocument::fromJson(r.body).object(); }

QStringList headings(LazyList *list)
{
    QStringList out;
    for (SectionTitle *t : builtRows<SectionTitle>(list))
        out << QStringLiteral("%1 (%2)").arg(t->text()).arg(t->count());
    return out;
}

QStringList personNames(LazyList *list)
{
    QStringList out;
    for (PersonRow *row : builtRows<PersonRow>(list))
        out << row->person().name + QStringLiteral(" / ") + row->subtitle();
    return out;
}
} // namespace

class TestPeoplePage : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir _home;
    std::unique_ptr<FakeAgent> _fake;
    channel::Pair _pair;
    FakeNative _native{_pair.native()};
    int _changes = 0;
    QString _nameAtChange;   // the name the page showed when the shell was told
    QPointer<PeoplePage> _current;

    // fixture: what the fake answers, changed from the usual data (a name disguised, say).
    std::unique_ptr<PeoplePage> makePage(const std::function<QByteArray(QByteArray)> &fixture = {})
    {
        const auto answer = [&fixture](const QByteArray &json) { return fixture ? fixture(json) : json; };
        _fake = std::make_unique<FakeAgent>();
        _fake->onJson("GET", "/api/coord/v1/me", kMe);
        _fake->onJson("GET", "/api/coord/v1/friends", answer(kFriends));
        _fake->onJson("GET", "/api/coord/v1/circles", answer(kCircles));
        _fake->onJson("GET", "/api/coord/v1/groups", answer(kGroups));
        agent().setHome(_fake->home());
        _changes = 0;
        _nameAtChange.clear();
        auto page = std::make_unique<PeoplePage>([this] {
            ++_changes;
            _nameAtChange = _current ? _current->meCard()->name() : QString();
        });
        _current = page.get();
        page->resize(1000, 760);
        page->show();
        page->setActive(true);
        return page;
    }
    // Waits for the page's first data.
    void loaded(PeoplePage &page) { QTRY_VERIFY(page.data().has_value()); }
    // Loads, counted by one of their four GETs (a POST to the same path is no load).
    int loads() const
    {
        const QList<FakeAgent::Request> all = _fake->requestsTo("/api/coord/v1/groups");
        return int(std::count_if(all.begin(), all.end(), [](const FakeAgent::Request &r) { return r.method == "GET"; }));
    }
    QJsonObject lastPostTo(const QString &path) const
    {
        const QList<FakeAgent::Request> all = _fake->requestsTo(path);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->method == "POST")
                return bodyOf(*it);
        return {};
    }
    int posts() const
    {
        return int(std::count_if(_fake->requests().begin(), _fake->requests().end(),
                                 [](const FakeAgent::Request &r) { return r.method == "POST"; }));
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        agent().setReplyHeadTimeout(5s);
        AppWindow::instance().init(_pair.application());
    }

    void cardTabsAndFriendSections();
    void actReloadsThenTellsTheShell();
    void actFailureShowsTheErrorAndStops();
    void friendRequestByCode();
    void answeringRequestsAndRemovingAFriend();
    void namesWithControlsShowAsTheyAre();
    void loadFailuresAndWrongShapesShowTheErrorLine_data();
    void loadFailuresAndWrongShapesShowTheErrorLine();
    void groupCardsFollowTheRights();
    void manageAndInviteMenusSendTheirChange();
    void joinEmptiesTheFieldEvenWhenRefused();
    void codesOfAGroup();
    void circlesRowsAndEditorOrder();
    void circleEditorWithoutFriends();
    void loadsWhenShownOnly();
    void hiddenPageLetsItsListsGo();
};

void TestPeoplePage::cardTabsAndFriendSections()
{
    auto page = makePage();
    loaded(*page);
    QCOMPARE(page->meCard()->name(), QStringLiteral("Camille"));
    QCOMPARE(page->meCard()->code(), QStringLiteral("FN-1111-2222-3333"));
    QVERIFY(page->meCard()->isVisible());
    // Only requests received count on "Amis"; invitations on "Groupes".
    QCOMPARE(page->tabs()->item(0)->tab().label, QStringLiteral("Amis"));
    QCOMPARE(page->tabs()->item(0)->tab().count, 1);
    QCOMPARE(page->tabs()->item(1)->tab().count, 0);
    QCOMPARE(page->tabs()->item(2)->tab().label, QStringLiteral("Groupes"));
    QCOMPARE(page->tabs()->item(2)->tab().count, 1);

    LazyList *list = page->friendsPane()->list();
    QTRY_COMPARE(headings(list), (QStringList{"Demandes reçues (1)", "Mes amis (2)", "Demandes envoyées (1)"}));
    QCOMPARE(personNames(list), (QStringList{"Ana / FN-A", "Léa / FN-L", "Max & Co / ", "Cy / En attente de sa réponse"}));
    // Every button says whom it acts on.
    QCOMPARE(rowButton(personRow(*page, "Ana"), "accept")->accessibleName(), QStringLiteral("Accepter Ana"));
    QCOMPARE(rowButton(personRow(*page, "Ana"), "refuse")->accessibleName(), QStringLiteral("Refuser Ana"));
    QCOMPARE(rowButton(personRow(*page, "Léa"), "remove")->accessibleName(), QStringLiteral("Retirer de mes amis Léa"));
    QCOMPARE(rowButton(personRow(*page, "Léa"), "remove")->toolTip(), QStringLiteral("Retirer de mes amis"));
    QCOMPARE(rowButton(personRow(*page, "Cy"), "cancel")->accessibleName(), QStringLiteral("Annuler Cy"));

    page->meCard()->copyButton()->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("FN-1111-2222-3333"));
    QCOMPARE(currentToast(page.get()), QStringLiteral("Code ami copié"));
    page->meCard()->copyLinkButton()->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("fenu:ami?code=FN-1111-2222-3333"));
    QCOMPARE(currentToast(page.get()), QStringLiteral("Lien de mon code ami copié"));

    // No request at all: only "Mes amis", with its empty line.
    _fake->onJson("GET", "/api/coord/v1/friends", R"({"friends":[]})");
    page->load();
    QTRY_COMPARE(headings(list), QStringList{"Mes amis (0)"});
    QCOMPARE(page->tabs()->item(0)->tab().count, 0);
    QVERIFY(!page->tabs()->item(0)->hasBadge());
}

void TestPeoplePage::actReloadsThenTellsTheShell()
{
    auto page = makePage();
    loaded(*page);
    const int before = loads();
    // The reload fetches the new name; the shell is told only once it is shown.
    _fake->onJson("PUT", "/api/coord/v1/me", "{}");
    _fake->onJson("GET", "/api/coord/v1/me", QByteArray(kMe).replace("Camille", "Cam"));
    const auto answer = awaitTask(page->act("PUT", "/v1/me", QJsonObject{{"name", "Cam"}}, "Nom changé"));
    QVERIFY(answer.value.has_value());
    QVERIFY(answer.value->has_value());
    QCOMPARE(currentToast(page.get()), QStringLiteral("Nom changé"));
    QCOMPARE(page->data()->me.name, QStringLiteral("Cam"));
    QCOMPARE(page->meCard()->name(), QStringLiteral("Cam"));
    QVERIFY(loads() > before);
    QCOMPARE(_changes, 1);
    QCOMPARE(_nameAtChange, QStringLiteral("Cam"));
    // The PUT went first, then the four loads.
    const QList<FakeAgent::Request> all = _fake->requests();
    int put = -1, lastGet = -1;
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).method == "PUT")
            put = i;
        else if (all.at(i).method == "GET")
            lastGet = i;
    }
    QVERIFY(put >= 0 && lastGet > put);
    QCOMPARE(bodyOf(all.at(put)), (QJsonObject{{"name", "Cam"}}));
}

void TestPeoplePage::actFailureShowsTheErrorAndStops()
{
    auto page = makePage();
    loaded(*page);
    const int before = loads();
    _fake->onJson("POST", "/api/coord/v1/groups", R"({"error":"Nom déjà pris."})", 409);
    const auto answer = awaitTask(page->act("POST", "/v1/groups", QJsonObject{{"name", "X"}}, "Groupe créé"));
    QVERIFY(answer.value.has_value());
    QVERIFY(!answer.value->has_value());
    QCOMPARE(currentToast(page.get()), QStringLiteral("Nom déjà pris."));
    // act() has ended: a reload would have been awaited by now.
    QCOMPARE(loads(), before);
    QCOMPARE(_changes, 0);
    QVERIFY(!page->errorText());
}

void TestPeoplePage::friendRequestByCode()
{
    auto page = makePage();
    loaded(*page);
    FriendsTab *tab = page->friendsPane();
    QCOMPARE(tab->codeField()->accessibleName(), QStringLiteral("Ajouter un ami avec son code"));
    QCOMPARE(tab->codeField()->placeholderText(), QStringLiteral("FN-1234-5678-9012"));

    // Spaces only: nothing is sent (the refused code below is the first request).
    tab->codeField()->setText(QStringLiteral("   "));
    QTest::keyClick(tab->codeField(), Qt::Key_Return);
    _fake->onJson("POST", "/api/coord/v1/friends", R"({"error":"Aucun compte ne correspond à ce code ami."})", 404);
    tab->codeField()->setText(QStringLiteral(" FN-9 "));
    QTest::keyClick(tab->codeField(), Qt::Key_Return);
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Aucun compte ne correspond à ce code ami."));
    QCOMPARE(posts(), 1);
    QCOMPARE(lastPostTo("/api/coord/v1/friends"), (QJsonObject{{"friend_code", "FN-9"}}));
    // The code typed stays after a failure.
    QCOMPARE(tab->codeField()->text(), QStringLiteral(" FN-9 "));

    _fake->onJson("POST", "/api/coord/v1/friends", "{}");
    tab->sendButton()->click();
    QTRY_COMPARE(tab->codeField()->text(), QString());
    QCOMPARE(currentToast(page.get()), QStringLiteral("Demande envoyée"));
    QCOMPARE(_changes, 1);

    _fake->onJson("POST", "/api/coord/v1/friends", R"({"message":"Léa est ton ami"})");
    tab->codeField()->setText(QStringLiteral("FN-L"));
    tab->sendButton()->click();
    QTRY_COMPARE(tab->codeField()->text(), QString());
    QCOMPARE(currentToast(page.get()), QStringLiteral("Léa est ton ami"));
}

void TestPeoplePage::answeringRequestsAndRemovingAFriend()
{
    auto page = makePage();
    loaded(*page);
    QTRY_VERIFY(personRow(*page, "Ana"));
    _fake->onJson("POST", "/api/coord/v1/friends/u-ana/accept", "{}");
    rowButton(personRow(*page, "Ana"), "accept")->click();
    QTRY_COMPARE(_fake->count("/api/coord/v1/friends/u-ana/accept"), 1);
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Ana est ton ami"));

    _fake->onJson("DELETE", "/api/coord/v1/friends/u-cy", "{}");
    rowButton(personRow(*page, "Cy"), "cancel")->click();
    QTRY_COMPARE(_fake->count("/api/coord/v1/friends/u-cy"), 1);
    QCOMPARE(_fake->requestsTo("/api/coord/v1/friends/u-cy").at(0).method, QByteArray("DELETE"));

    // Removing a friend asks first; Annuler sends nothing, Retirer sends the DELETE.
    _fake->onJson("DELETE", "/api/coord/v1/friends/u-lea", "{}");
    rowButton(personRow(*page, "Léa"), "remove")->click();
    QDialog *dialog = openDialog("confirmDialog");
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>("title")->text(), QStringLiteral("Retirer Léa de tes amis ?"));
    dialogButton(dialog, "Annuler")->click();
    QTRY_VERIFY(!openDialog("confirmDialog") || !openDialog("confirmDialog")->isVisible());
    rowButton(personRow(*page, "Léa"), "remove")->click();
    dialog = openDialog("confirmDialog");
    QVERIFY(dialog);
    dialogButton(dialog, "Retirer")->click();
    QTRY_COMPARE(_fake->count("/api/coord/v1/friends/u-lea"), 1);
}

// A person named to read backwards and to break lines: her friend row, her place in a group and
// in a circle, and the question before removing her show and say her name as it really is.
void TestPeoplePage::namesWithControlsShowAsTheyAre()
{
    const QByteArray disguisedName = R"(L\u202Eéa\nB)";
    const QString raw = QStringLiteral("L\u202Eéa\nB");
    const QString shownName = QStringLiteral("Léa B");
    auto page = makePage([&](QByteArray json) { return json.replace("Léa", disguisedName); });
    loaded(*page);
    QTRY_VERIFY(personRow(*page, raw));
    PersonRow *row = personRow(*page, raw);
    QStringList shown = shownTexts(row);
    QCOMPARE(disguised(shown), QStringList());
    QVERIFY2(shown.contains(shownName), qPrintable(shown.join(QLatin1Char('|'))));
    QVERIFY2(shown.contains(QStringLiteral("Retirer de mes amis ") + shownName), qPrintable(shown.join(QLatin1Char('|'))));

    rowButton(row, "remove")->click();
    QDialog *dialog = openDialog("confirmDialog");
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>("title")->text(), QStringLiteral("Retirer Léa B de tes amis ?"));
    QCOMPARE(disguised(shownTexts(dialog)), QStringList());
    dialogButton(dialog, "Annuler")->click();

    page->setTab(PeoplePage::groupsTab);
    QTRY_VERIFY(groupHeader(*page, "Famille"));
    QTest::mouseClick(groupHeader(*page, "Famille"), Qt::LeftButton);
    QTRY_VERIFY(memberRow(*page, raw));
    shown = shownTexts(memberRow(*page, raw));
    QCOMPARE(disguised(shown), QStringList());
    QVERIFY2(shown.contains(QStringLiteral("Gérer ") + shownName), qPrintable(shown.join(QLatin1Char('|'))));

    page->setTab(PeoplePage::circlesTab);
    QTRY_VERIFY(!builtRows<CircleRow>(page->circlesPane()->list()).isEmpty());
    shown = shownTexts(builtRows<CircleRow>(page->circlesPane()->list()).at(0));
    QCOMPARE(disguised(shown), QStringList());
    QVERIFY2(shown.contains(shownName), qPrintable(shown.join(QLatin1Char('|'))));
}

void TestPeoplePage::loadFailuresAndWrongShapesShowTheErrorLine_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::newRow("coordinator unreachable") << "/api/coord/v1/circles" << QByteArray(R"({"error":"Coordinateur injoignable"})") << 502;
    QTest::newRow("friends answered as a list") << "/api/coord/v1/friends" << QByteArray("[]") << 200;
    QTest::newRow("circles answered as an object") << "/api/coord/v1/circles" << QByteArray(R"({"circles":[]})") << 200;
    QTest::newRow("groups answered as text") << "/api/coord/v1/groups" << QByteArray(R"("groupes")") << 200;
}

void TestPeoplePage::loadFailuresAndWrongShapesShowTheErrorLine()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    auto page = makePage();
    loaded(*page);
    page->setTab(PeoplePage::groupsTab);
    _fake->onJson("GET", path, reply, status);
    page->load();
    auto *error = page->findChild<StateStack *>("content")->errorLabel();
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), *page->errorText());
    QVERIFY(!error->text().isEmpty());
    // What was loaded before stays: the card and the tabs.
    QVERIFY(page->meCard()->isVisible());
    QVERIFY(page->tabs()->isVisible());
    QCOMPARE(page->tab(), int(PeoplePage::groupsTab));
    // The next good load clears it.
    _fake->onJson("GET", path, path.endsWith("circles") ? kCircles : path.endsWith("friends") ? kFriends : kGroups);
    page->load();
    QTRY_VERIFY(!page->errorText());
    QVERIFY(page->groupsPane()->isVisible());
}

void TestPeoplePage::groupCardsFollowTheRights()
{
    auto page = makePage();
    loaded(*page);
    page->setTab(PeoplePage::groupsTab);
    GroupsTab *tab = page->groupsPane();
    QTRY_VERIFY(groupHeader(*page, "Famille"));
    QCOMPARE(groupHeader(*page, "Famille")->subtitle(), QStringLiteral("3 membres · tu es responsable"));
    QCOMPARE(groupHeader(*page, "Club")->subtitle(), QStringLiteral("5 membres · tu es gestionnaire"));
    // Closed at first; a click opens it.
    QVERIFY(!memberRow(*page, "Zoé"));
    QTest::mouseClick(groupHeader(*page, "Famille"), Qt::LeftButton);
    QTRY_VERIFY(memberRow(*page, "Zoé"));
    QCOMPARE(memberRow(*page, "Camille")->label(), QStringLiteral("Camille  (moi)"));
    QCOMPARE(memberRow(*page, "Camille")->pill()->text(), QStringLiteral("Responsable"));
    QCOMPARE(memberRow(*page, "Léa")->pill()->text(), QStringLiteral("Gestionnaire"));
    QVERIFY(memberRow(*page, "Zoé")->pill()->isHidden());
    // The owner manages every row, the own one included; asks as friend only strangers.
    for (const char *name : {"Camille", "Léa", "Zoé"})
        QVERIFY2(!memberRow(*page, name)->manageButton()->isHidden(), name);
    QVERIFY(memberRow(*page, "Camille")->askButton()->isHidden());
    QVERIFY(memberRow(*page, "Léa")->askButton()->isHidden());
    QVERIFY(!memberRow(*page, "Zoé")->askButton()->isHidden());
    QCOMPARE(memberRow(*page, "Zoé")->askButton()->accessibleName(), QStringLiteral("Demander en ami Zoé"));
    QCOMPARE(entries(tab->manageMenu(page->data()->groups.groups.at(0), memberRow(*page, "Camille")->member())),
             (QStringList{"Nommer gestionnaire", "Repasser membre"}));
    QCOMPARE(entries(tab->manageMenu(page->data()->groups.groups.at(0), memberRow(*page, "Léa")->member())),
             (QStringList{"Nommer responsable", "Repasser membre", "Retirer du groupe"}));
    // Max is a friend outside Famille: the invite button shows.
    auto famille = builtRows<GroupHeading>(tab->list());
    QCOMPARE(famille.size(), 2);   // Membres, Codes d'invitation
    QVERIFY(!famille.at(0)->control()->isHidden());
    QCOMPARE(famille.at(0)->control()->toolTip(), QStringLiteral("Inviter un ami"));
    QCOMPARE(entries(tab->inviteMenu(page->data()->groups.groups.at(0))), QStringList{"Max && Co"});
    GroupActions *actions = builtRows<GroupActions>(tab->list()).value(0);
    QVERIFY(!actions->renameButton()->isHidden() && !actions->deleteButton()->isHidden());

    // Club: the user manages it; every friend is already a member.
    QTest::mouseClick(groupHeader(*page, "Famille"), Qt::LeftButton);
    QTest::mouseClick(groupHeader(*page, "Club"), Qt::LeftButton);
    QTRY_VERIFY(memberRow(*page, "Olga"));
    for (const char *name : {"Olga", "Camille", "Hugo"})
        QVERIFY2(memberRow(*page, name)->manageButton()->isHidden(), name);
    for (const char *name : {"Léa", "Max & Co"})
        QVERIFY2(!memberRow(*page, name)->manageButton()->isHidden(), name);
    QCOMPARE(entries(tab->manageMenu(page->data()->groups.groups.at(1), memberRow(*page, "Léa")->member())),
             QStringList{"Retirer du groupe"});
    auto club = builtRows<GroupHeading>(tab->list());
    QVERIFY(club.at(0)->control()->isHidden());
    QCOMPARE(club.size(), 2);   // a manager sees the codes
    actions = builtRows<GroupActions>(tab->list()).value(0);
    QVERIFY(!actions->renameButton()->isHidden());
    QVERIFY(actions->deleteButton()->isHidden());
    QVERIFY(!actions->leaveButton()->isHidden());

    // A plain member: no "Gérer", no codes, no "Renommer".
    _fake->onJson("GET", "/api/coord/v1/groups", QByteArray(kGroups).replace(R"("my_role":"manager")", R"("my_role":"member")"));
    page->load();
    QTRY_VERIFY(builtRows<GroupHeading>(tab->list()).size() == 1);
    for (GroupMemberRow *row : builtRows<GroupMemberRow>(tab->list()))
        QVERIFY(row->manageButton()->isHidden());
    QVERIFY(builtRows<GroupActions>(tab->list()).value(0)->renameButton()->isHidden());
    // Invitations received show above, with their count.
    QCOMPARE(headings(tab->list()), QStringList{"Invitations reçues (1)"});
}

void TestPeoplePage::manageAndInviteMenusSendTheirChange()
{
    auto page = makePage();
    loaded(*page);
    page->setTab(PeoplePage::groupsTab);
    GroupsTab *tab = page->groupsPane();
    tab->setOpen("g1", true);
    QTRY_VERIFY(memberRow(*page, "Zoé"));
    _fake->onJson("POST", "/api/coord/v1/groups/g1/members/u-zoe/role", "{}");
    dropClosedMenus();
    memberRow(*page, "Zoé")->manageButton()->click();
    QMenu *menu = tab->findChild<QMenu *>("manageMenu");
    QVERIFY(menu);
    choose(menu, "Nommer gestionnaire");
    QTRY_COMPARE(_fake->count("/api/coord/v1/groups/g1/members/u-zoe/role"), 1);
    QCOMPARE(bodyOf(_fake->requestsTo("/api/coord/v1/groups/g1/members/u-zoe/role").at(0)), (QJsonObject{{"role", "manager"}}));

    _fake->onJson("DELETE", "/api/coord/v1/groups/g1/members/u-lea", "{}");
    QTRY_VERIFY(memberRow(*page, "Léa"));
    dropClosedMenus();
    memberRow(*page, "Léa")->manageButton()->click();
    choose(tab->findChild<QMenu *>("manageMenu"), "Retirer du groupe");
    QTRY_COMPARE(_fake->count("/api/coord/v1/groups/g1/members/u-lea"), 1);

    _fake->onJson("POST", "/api/coord/v1/groups/g1/invite", "{}");
    dropClosedMenus();
    auto *invite = static_cast<QPushButton *>(builtRows<GroupHeading>(tab->list()).at(0)->control());
    invite->click();
    choose(tab->findChild<QMenu *>("inviteMenu"), "Max && Co");
    QTRY_COMPARE(_fake->count("/api/coord/v1/groups/g1/invite"), 1);
    QCOMPARE(bodyOf(_fake->requestsTo("/api/coord/v1/groups/g1/invite").at(0)), (QJsonObject{{"user", "u-max"}}));
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Invitation envoyée à Max & Co"));

    _fake->onJson("POST", "/api/coord/v1/friends", "{}");
    memberRow(*page, "Zoé")->askButton()->click();
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Demande envoyée à Zoé"));
    QCOMPARE(lastPostTo("/api/coord/v1/friends"), (QJsonObject{{"user", "u-zoe"}}));
}

void TestPeoplePage::joinEmptiesTheFieldEvenWhenRefused()
{
    auto page = makePage();
    loaded(*page);
    page->setTab(PeoplePage::groupsTab);
    GroupsTab *tab = page->groupsPane();
    QVERIFY(tab->codeField()->inputMethodHints() & Qt::ImhUppercaseOnly);
    _fake->onJson("POST", "/api/coord/v1/groups/join", R"({"error":"Ce code n'est plus valable."})", 410);
    tab->codeField()->setText(QStringLiteral(" ZZZZ-ZZZZ "));
    QTest::keyClick(tab->codeField(), Qt::Key_Return);
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Ce code n'est plus valable."));
    QCOMPARE(tab->codeField()->text(), QString());
    QCOMPARE(bodyOf(_fake->requestsTo("/api/coord/v1/groups/join").at(0)), (QJsonObject{{"code", "ZZZZ-ZZZZ"}}));

    _fake->onJson("POST", "/api/coord/v1/groups/join", R"({"group_name":"Chorale"})");
    tab->codeField()->setText(QStringLiteral("ABCD"));
    tab->joinButton()->click();
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Bienvenue dans « Chorale »"));
    QCOMPARE(tab->codeField()->text(), QString());

    _fake->onJson("POST", "/api/coord/v1/groups/g3/accept", "{}");
    QTRY_VERIFY(!builtRows<InvitationRow>(tab->list()).isEmpty());
    InvitationRow *invitation = builtRows<InvitationRow>(tab->list()).at(0);
    QCOMPARE(invitation->joinButton()->accessibleName(), QStringLiteral("Rejoindre Chorale"));
    invitation->joinButton()->click();
    QTRY_COMPARE(_fake->count("/api/coord/v1/groups/g3/accept"), 1);
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Bienvenue dans « Chorale »"));
}

void TestPeoplePage::codesOfAGroup()
{
    auto page = makePage();
    loaded(*page);
    page->setTab(PeoplePage::groupsTab);
    GroupsTab *tab = page->groupsPane();
    tab->setOpen("g1", true);
    QTRY_COMPARE(builtRows<CodeRow>(tab->list()).size(), 1);
    CodeRow *code = builtRows<CodeRow>(tab->list()).at(0);
    QCOMPARE(code->code(), QStringLiteral("ABCD-EFGH-JKLM"));
    QCOMPARE(code->findChild<ElidedText *>("limits")->text(), QStringLiteral("sans limite de durée · 3 / 5 utilisations"));
    QCOMPARE(code->removeButton()->accessibleName(), QStringLiteral("Supprimer le code ABCD-EFGH-JKLM"));
    code->copyButton()->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ABCD-EFGH-JKLM"));
    QCOMPARE(currentToast(page.get()), QStringLiteral("Code copié"));
    code->copyLinkButton()->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("fenu:groupe?code=ABCD-EFGH-JKLM"));
    QCOMPARE(code->copyLinkButton()->accessibleName(), QStringLiteral("Copier le lien du code ABCD-EFGH-JKLM"));

    _fake->onJson("DELETE", "/api/coord/v1/groups/g1/codes/ABCD-EFGH-JKLM", "{}");
    code->removeButton()->click();
    QTRY_COMPARE(_fake->count("/api/coord/v1/groups/g1/codes/ABCD-EFGH-JKLM"), 1);

    // A new code: the dialog's answer is posted, then the code shown.
    _fake->onJson("POST", "/api/coord/v1/groups/g1/codes", R"({"code":"NEWC-ODEX-XXXX"})");
    static_cast<QPushButton *>(builtRows<GroupHeading>(tab->list()).at(1)->control())->click();
    QDialog *dialog = openDialog("codeDialog");
    QVERIFY(dialog);
    dialogButton(dialog, "Créer le code")->click();
    QTRY_COMPARE(_fake->count("/api/coord/v1/groups/g1/codes"), 1);
    QCOMPARE(bodyOf(_fake->requestsTo("/api/coord/v1/groups/g1/codes").at(0)),
             (QJsonObject{{"expires_in", 604800}, {"max_uses", 1}}));
    QDialog *shown = openDialog("showCodeDialog");
    QVERIFY(shown);
    const QStringList texts = [shown] {
        QStringList out;
        for (QLabel *l : shown->findChildren<QLabel *>())
            out << l->text();
        return out;
    }();
    QVERIFY(texts.contains("NEWC-ODEX-XXXX"));
    QVERIFY(texts.contains(QStringLiteral("À donner aux personnes à inviter dans « Famille ».")));
    dialogButton(shown, "Fermer")->click();
}

void TestPeoplePage::circlesRowsAndEditorOrder()
{
    auto page = makePage();
    loaded(*page);
    page->setTab(PeoplePage::circlesTab);
    CirclesTab *tab = page->circlesPane();
    QTRY_COMPARE(builtRows<CircleRow>(tab->list()).size(), 2);
    CircleRow *proches = builtRows<CircleRow>(tab->list()).at(0);
    CircleRow *vide = builtRows<CircleRow>(tab->list()).at(1);
    QCOMPARE(proches->chips()->names(), (QStringList{"Léa", "Ancien"}));
    QVERIFY(vide->chips()->isHidden());
    QVERIFY(!vide->nobody()->isHidden());
    QCOMPARE(vide->removeButton()->accessibleName(), QStringLiteral("Supprimer Vide"));

    // A click on the row opens the editor; only friends are listed.
    _fake->onJson("PUT", "/api/coord/v1/circles/c1", "{}");
    QTest::mouseClick(proches, Qt::LeftButton, {}, QPoint(60, 10));
    auto *editor = qobject_cast<CircleEditor *>(openDialog("circleEditor"));
    QVERIFY(editor);
    QCOMPARE(editor->list()->count(), 2);
    QTRY_COMPARE(editor->findChildren<QCheckBox *>().size(), 2);
    QCheckBox *lea = nullptr, *max = nullptr;
    for (QCheckBox *box : editor->findChildren<QCheckBox *>())
        (box->accessibleName() == "Léa" ? lea : max) = box;
    QVERIFY(lea->isChecked());
    QVERIFY(!max->isChecked());
    lea->click();
    max->click();
    lea->click();
    dialogButton(editor, "Enregistrer")->click();
    QTRY_COMPARE(_fake->count("/api/coord/v1/circles/c1"), 1);
    // Ancien stays; Léa, unticked then ticked again, goes to the end.
    QCOMPARE(bodyOf(_fake->requestsTo("/api/coord/v1/circles/c1").at(0)),
             (QJsonObject{{"name", "Proches"}, {"members", QJsonArray{"u-old", "u-max", "u-lea"}}}));

    // Cancelled: nothing is sent (the deletion below is the next request).
    QTRY_VERIFY(!builtRows<CircleRow>(tab->list()).isEmpty());
    builtRows<CircleRow>(tab->list()).at(0)->editButton()->click();
    editor = qobject_cast<CircleEditor *>(openDialog("circleEditor"));
    QVERIFY(editor);
    editor->nameField()->setText(QString());
    dialogButton(editor, "Annuler")->click();
    _fake->onJson("DELETE", "/api/coord/v1/circles/c2", "{}");
    builtRows<CircleRow>(tab->list()).at(1)->removeButton()->click();
    QDialog *confirmation = openDialog("confirmDialog");
    QVERIFY(confirmation);
    QCOMPARE(confirmation->findChild<QLabel *>("title")->text(), QStringLiteral("Supprimer le cercle « Vide » ?"));
    dialogButton(confirmation, "Supprimer")->click();
    QTRY_COMPARE(_fake->count("/api/coord/v1/circles/c2"), 1);
    QCOMPARE(_fake->count("/api/coord/v1/circles/c1"), 1);
}

void TestPeoplePage::circleEditorWithoutFriends()
{
    auto page = makePage();
    _fake->onJson("GET", "/api/coord/v1/friends", "{}");
    page->load();
    QTRY_VERIFY(page->data() && page->data()->friends.friends.isEmpty());
    page->setTab(PeoplePage::circlesTab);
    _fake->onJson("PUT", "/api/coord/v1/circles/c1", "{}");
    QTRY_VERIFY(!builtRows<CircleRow>(page->circlesPane()->list()).isEmpty());
    builtRows<CircleRow>(page->circlesPane()->list()).at(0)->editButton()->click();
    auto *editor = qobject_cast<CircleEditor *>(openDialog("circleEditor"));
    QVERIFY(editor);
    QCOMPARE(editor->findChild<QLabel *>("noFriends")->text(), QStringLiteral("Ajoute d'abord des amis."));
    // Renaming still works, and the members are sent back as they were.
    editor->nameField()->setText(QStringLiteral(" Intimes "));
    dialogButton(editor, "Enregistrer")->click();
    QTRY_COMPARE(_fake->count("/api/coord/v1/circles/c1"), 1);
    QCOMPARE(bodyOf(_fake->requestsTo("/api/coord/v1/circles/c1").at(0)),
             (QJsonObject{{"name", "Intimes"}, {"members", QJsonArray{"u-lea", "u-old"}}}));
}

void TestPeoplePage::loadsWhenShownOnly()
{
    auto page = makePage();
    loaded(*page);
    const int shown = loads();
    page->setActive(false);
    // Built but never shown: no load of its own; the page shown again is the sentinel.
    PeoplePage hidden;
    page->setActive(true);
    QTRY_COMPARE(loads(), shown + 1);
    QTest::qWait(100);
    QCOMPARE(loads(), shown + 1);
    QVERIFY(!hidden.data());
}

QTEST_MAIN(TestPeoplePage)
#include "tst_people_page.moc"

// Back after a quick look elsewhere, the lists are there; hidden for longer, they go (the tabs'
// copies too) and come back with the next showing, the spinner meanwhile.
void TestPeoplePage::hiddenPageLetsItsListsGo()
{
    auto page = makePage();
    loaded(*page);
    const int rows = page->friendsPane()->list()->count();
    QVERIFY(rows > 0);
    page->setActive(false);
    page->setActive(true);
    QVERIFY(page->data());

    page->releaseWhenHiddenFor(20ms);
    page->setActive(false);
    QTRY_VERIFY(!page->data());
    QVERIFY(page->friendsPane()->list()->count() < rows);   // the empty list's headings alone
    const int before = loads();
    page->setActive(true);
    QCOMPARE(page->findChild<StateStack *>(QStringLiteral("content"))->currentIndex(), 1);   // the spinner
    QTRY_VERIFY(page->data());
    QCOMPARE(loads(), before + 1);
    QCOMPARE(page->friendsPane()->list()->count(), rows);
}

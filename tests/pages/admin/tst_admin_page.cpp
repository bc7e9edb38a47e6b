#include "admin_helpers.h"
#include "api/agent.h"
#include "fake_agent.h"
#include "fake_native.h"
#include "main/toast.h"
#include "menu_helpers.h"
#include "sentinel.h"
#include "shown_text.h"
#include "theme/accessibility.h"
#include "theme/components/state_stack.h"
#include "window/app_window.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <ctime>

using namespace std::chrono_literals;

namespace {
// Camille (the viewer when an administrator), another administrator with agents, a moderator,
// a plain member with agents and one device, a protected member without devices.
const QByteArray kUsers = R"([
 {"account":{"id":"u-camille","display_name":"Camille Martin","role":"admin","protected":true,"agents":true,"friend_code":"KQ7M-4TZP"},"devices":3,"created_at":1700000000},
 {"account":{"id":"u-ada","display_name":"Ada","role":"admin","protected":false,"agents":true,"friend_code":"ADA1-0001"},"devices":2,"created_at":1700000000},
 {"account":{"id":"u-manon","display_name":"Manon Girard","role":"moderator","protected":false,"agents":false,"friend_code":"MANO-1195"},"devices":0,"created_at":1700000000},
 {"account":{"id":"u-lea","display_name":"Léa Dubois","role":"member","protected":false,"agents":true,"friend_code":"LEAD-8842"},"devices":1,"created_at":1700000000},
 {"account":{"id":"u-theo","display_name":"Théo Fontaine","role":"member","protected":true,"agents":false,"friend_code":"THEO-4486"},"devices":0,"created_at":1700000000}])";
const QByteArray kInvites = R"([
 {"code":"BIEN-VENU-ECHO","role":"member","expires_at":null,"max_uses":5,"uses":2,"created_by":"Camille Martin","note":"Pour les cousins"},
 {"code":"MODE-RATI-ONXX","role":"moderator","expires_at":null,"max_uses":null,"uses":0,"created_by":"Camille Martin","note":null}])";
const QByteArray kAudit = R"([
 {"at":1700000000,"actor":"Camille Martin","action":"a nommé modérateur","target":"Manon Girard"},
 {"at":1700000000,"actor":null,"action":"a expiré","target":null}])";
const QByteArray kDevices = R"([
 {"id":"d-lea-pc","name":"PC de Léa","agent":false,"online":true,"created_at":1700000000},
 {"id":"d-lea-nas","name":"NAS de Léa","agent":true,"online":false}])";

QJsonObject bodyOf(const FakeAgent::Request &r) { return QJsonDocument::fromJson(r.body).object(); }
const QString kUsersPath = QStringLiteral("/api/coord/v1/admin/users");
const QString kInvitesPath = QStringLiteral("/api/coord/v1/admin/invites");
const QString kAuditPath = QStringLiteral("/api/coord/v1/admin/audit");
} // namespace

class TestAdminPage : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir _home;
    std::unique_ptr<FakeAgent> _fake;
    channel::Pair _pair;
    FakeNative _native{_pair.native()};

    // The page as the shell shows it: made, then made the page shown (which loads it).
    std::unique_ptr<AdminPage> makePage(const QString &role = QStringLiteral("admin"), const QByteArray &users = kUsers,
                                        bool shown = true)
    {
        _fake = std::make_unique<FakeAgent>();
        _fake->onJson("GET", kUsersPath, users);
        _fake->onJson("GET", kInvitesPath, kInvites);
        _fake->onJson("GET", kAuditPath, kAudit);
        _fake->onJson("GET", "/api/coord/v1/admin/users/u-lea/devices", kDevices);
        agent().setHome(_fake->home());
        auto page = std::make_unique<AdminPage>(role, QStringLiteral("u-camille"));
        page->resize(1100, 760);
        page->show();
        page->setActive(shown);
        return page;
    }

    // A load started now and applied: the sentinel for "nothing else was sent before it".
    void reloadAndWait(AdminPage &page)
    {
        const int before = _fake->count(kInvitesPath);
        page.load();
        QTRY_VERIFY(_fake->count(kInvitesPath) > before);
        QTest::qWait(0);
        QTRY_VERIFY(page.members() || page.errorText());
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        qputenv("TZ", "UTC");
        tzset();
        agent().setReplyHeadTimeout(5s);
        AppWindow::instance().init(_pair.application());
        installAccessibleFactory();   // lists as screen readers see them, as the program installs it
    }

    void administratorSeesEveryControlButOnHisOwnRow();
    void moderatorNeverRequestsTheAuditLog();
    void manageMenuSendsTheChangeAndReloads();
    void banAsksFirst();
    void namesWithControlsShowAsTheyAre();
    void devicesDialogRevokesAndReloadsItselfOnly();
    void devicesDialogShowsItsFailure();
    void wrongShapesShowTheErrorLineAndKeepTheLists();
    void failedChangeShowsTheMessageWithoutReload();
    void invitationRowsCopyAndWithdraw();
    void newInvitationOffersTheViewersRolesAndNamesTheAnsweredOne();
    void auditLines();
    void loadsOnlyWhenShown();
    void hiddenMemberListFollowsItsData();
    void hiddenPageLetsItsListsGoAndComesBackWhereItWas();
};

void TestAdminPage::administratorSeesEveryControlButOnHisOwnRow()
{
    auto page = makePage();
    QTRY_VERIFY(page->members());
    QCOMPARE(tabLabels(*page), (QStringList{"Membres", "Invitations au réseau", "Journal"}));
    for (int i = 0; i < 3; ++i)
        QVERIFY(!page->tabs()->item(i)->hasBadge());
    QCOMPARE(page->findChild<GsMark *>()->text(), QStringLiteral("GS-20 · ADMINISTRATEUR"));

    MemberRow *me = memberRow(*page, "u-camille");
    QCOMPARE(me->title(), QStringLiteral("Camille Martin  (moi)"));
    QCOMPARE(me->subtitle(), QStringLiteral("KQ7M-4TZP · 3 appareils · depuis le 14/11/2023"));
    // The agents pill never shows on an administrator's row.
    QCOMPARE(me->pills(), (QStringList{"Administrateur", "Protégé"}));
    QVERIFY(me->devicesButton()->isHidden() && me->manageButton()->isHidden() && me->banButton()->isHidden());

    MemberRow *ada = memberRow(*page, "u-ada");
    QCOMPARE(ada->pills(), QStringList{"Administrateur"});
    QVERIFY(!ada->devicesButton()->isHidden() && !ada->manageButton()->isHidden());
    QVERIFY(ada->banButton()->isHidden());

    MemberRow *lea = memberRow(*page, "u-lea");
    QCOMPARE(lea->subtitle(), QStringLiteral("LEAD-8842 · 1 appareil · depuis le 14/11/2023"));
    QCOMPARE(lea->pills(), QStringList{"Agents"});
    QVERIFY(!lea->devicesButton()->isHidden() && !lea->manageButton()->isHidden() && !lea->banButton()->isHidden());
    // The controls name their member and keep the words of their tooltip.
    QCOMPARE(lea->devicesButton()->toolTip(), QStringLiteral("Ses appareils (révoquer un appareil piraté)"));
    QCOMPARE(lea->devicesButton()->accessibleName(), QStringLiteral("Appareils de Léa Dubois"));
    QCOMPARE(lea->manageButton()->toolTip(), QStringLiteral("Gérer"));
    QCOMPARE(lea->manageButton()->accessibleName(), QStringLiteral("Gérer Léa Dubois"));
    QCOMPARE(lea->banButton()->accessibleName(), QStringLiteral("Bannir Léa Dubois"));
    QVERIFY(lea->banButton()->focusPolicy() & Qt::TabFocus);
    QCOMPARE(memberRow(*page, "u-theo")->pills(), QStringList{"Protégé"});
    QVERIFY(!memberRow(*page, "u-theo")->banButton()->isHidden());

    // A moderator's row offers to take the role back, an administrator's only protection.
    QMenu *menu = openManageMenu(memberRow(*page, "u-manon"));
    QVERIFY(menu);
    QCOMPARE(entries(menu), (QStringList{"Retirer le rôle de modérateur", "Permettre d'utiliser des agents", "Protéger ce compte"}));
    menu->close();
    menu = openManageMenu(ada);
    QCOMPARE(entries(menu), QStringList{"Protéger ce compte"});
    menu->close();
}

void TestAdminPage::moderatorNeverRequestsTheAuditLog()
{
    auto page = makePage(QStringLiteral("moderator"));
    QTRY_VERIFY(page->members());
    page->setActive(true);
    reloadAndWait(*page);
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count(kAuditPath), 0);
    QVERIFY(!page->audit());
    QCOMPARE(tabLabels(*page), (QStringList{"Membres", "Invitations au réseau"}));
    QCOMPARE(page->findChild<GsMark *>()->text(), QStringLiteral("GS-20 · MODÉRATEUR"));

    // "Bannir" and the devices only on unprotected plain members; never "Gérer".
    for (const QString &id : {QStringLiteral("u-camille"), QStringLiteral("u-ada"), QStringLiteral("u-manon"), QStringLiteral("u-theo")}) {
        MemberRow *row = memberRow(*page, id);
        QVERIFY2(row->devicesButton()->isHidden() && row->manageButton()->isHidden() && row->banButton()->isHidden(), qPrintable(id));
    }
    MemberRow *lea = memberRow(*page, "u-lea");
    QVERIFY(!lea->devicesButton()->isHidden() && !lea->banButton()->isHidden());
    QVERIFY(lea->manageButton()->isHidden());

    // Becoming an administrator brings the log; a moderator again drops it and its tab.
    page->setUser(QStringLiteral("admin"), QStringLiteral("u-camille"));
    QTRY_VERIFY(page->audit());
    QCOMPARE(tabLabels(*page).size(), 3);
    page->setTab(AdminPage::auditTab);
    page->setUser(QStringLiteral("moderator"), QStringLiteral("u-camille"));
    QVERIFY(!page->audit());
    QCOMPARE(page->tab(), int(AdminPage::membersTab));
    QCOMPARE(tabLabels(*page).size(), 2);
}

void TestAdminPage::manageMenuSendsTheChangeAndReloads()
{
    auto page = makePage();
    QTRY_VERIFY(page->members());
    _fake->onJson("POST", "/api/coord/v1/admin/users/u-lea/role", "{}");
    _fake->onJson("POST", "/api/coord/v1/admin/users/u-lea/agents", "{}");
    _fake->onJson("POST", "/api/coord/v1/admin/users/u-lea/protect", "{}");
    const int loads = _fake->count(kUsersPath);

    QMenu *menu = openManageMenu(memberRow(*page, "u-lea"));
    QCOMPARE(entries(menu), (QStringList{"Nommer modérateur", "Retirer le droit d'utiliser des agents", "Protéger ce compte"}));
    choose(menu, QStringLiteral("Nommer modérateur"));
    QTRY_COMPARE(_fake->count("/api/coord/v1/admin/users/u-lea/role"), 1);
    QCOMPARE(bodyOf(_fake->requestsTo("/api/coord/v1/admin/users/u-lea/role").first()), (QJsonObject{{"role", "moderator"}}));
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Léa Dubois est modérateur"));
    QTRY_VERIFY(_fake->count(kUsersPath) > loads);

    choose(openManageMenu(memberRow(*page, "u-lea")), QStringLiteral("Retirer le droit d'utiliser des agents"));
    QTRY_COMPARE(_fake->count("/api/coord/v1/admin/users/u-lea/agents"), 1);
    QCOMPARE(bodyOf(_fake->requestsTo("/api/coord/v1/admin/users/u-lea/agents").first()), (QJsonObject{{"agents", false}}));
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Léa Dubois ne peut plus utiliser d'agents"));

    choose(openManageMenu(memberRow(*page, "u-lea")), QStringLiteral("Protéger ce compte"));
    QTRY_COMPARE(_fake->count("/api/coord/v1/admin/users/u-lea/protect"), 1);
    QCOMPARE(bodyOf(_fake->requestsTo("/api/coord/v1/admin/users/u-lea/protect").first()), (QJsonObject{{"protected", true}}));
}

void TestAdminPage::banAsksFirst()
{
    auto page = makePage();
    QTRY_VERIFY(page->members());
    const QString banPath = QStringLiteral("/api/coord/v1/admin/users/u-lea/ban");
    _fake->onJson("POST", banPath, "{}");

    memberRow(*page, "u-lea")->banButton()->click();
    QDialog *d = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(d);
    QCOMPARE(dialogTitle(d), QStringLiteral("Bannir Léa Dubois ?"));
    QVERIFY(dialogButton(d, QStringLiteral("Bannir définitivement")));
    dialogButton(d, QStringLiteral("Annuler"))->click();
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count(banPath), 0);

    memberRow(*page, "u-lea")->banButton()->click();
    d = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(d);
    dialogButton(d, QStringLiteral("Bannir définitivement"))->click();
    QTRY_COMPARE(_fake->count(banPath), 1);
    QCOMPARE(bodyOf(_fake->requestsTo(banPath).first()), QJsonObject{});
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Léa Dubois est banni"));
}

// A member and a device named to read backwards and to break lines: every row, control and
// question about them shows and says the characters in their real order, on one line.
void TestAdminPage::namesWithControlsShowAsTheyAre()
{
    auto page = makePage(QStringLiteral("admin"), QByteArray(kUsers).replace("Léa Dubois", R"(L\u202Eéa\nDubois)"));
    QTRY_VERIFY(page->members());
    MemberRow *row = memberRow(*page, "u-lea");
    QStringList shown = shownTexts(row);
    QCOMPARE(disguised(shown), QStringList());
    for (const char *said : {"Léa Dubois", "Appareils de Léa Dubois", "Gérer Léa Dubois", "Bannir Léa Dubois"})
        QVERIFY2(shown.contains(QString::fromUtf8(said)), qPrintable(shown.join(QLatin1Char('|'))));

    row->banButton()->click();
    QDialog *question = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(question);
    QCOMPARE(dialogTitle(question), QStringLiteral("Bannir Léa Dubois ?"));
    QCOMPARE(question->windowTitle(), QStringLiteral("Bannir Léa Dubois ?"));
    QCOMPARE(disguised(shownTexts(question)), QStringList());
    dialogButton(question, QStringLiteral("Annuler"))->click();

    _fake->onJson("GET", "/api/coord/v1/admin/users/u-lea/devices",
                  R"([{"id":"d-lea-pc","name":"PC\u202E de\r\nLéa","agent":false,"online":true}])");
    row->devicesButton()->click();
    auto *dialog = qobject_cast<MemberDevices *>(openDialog(QStringLiteral("memberDevices")));
    QVERIFY(dialog);
    QCOMPARE(dialogTitle(dialog), QStringLiteral("Appareils de Léa Dubois"));
    QTRY_VERIFY(dialog->devices());
    auto *pc = rowOf<MemberDeviceLine>(dialog->list(), "d-lea-pc");
    shown = shownTexts(pc);
    QCOMPARE(disguised(shown), QStringList());
    QVERIFY2(shown.contains(QStringLiteral("Révoquer PC de Léa")), qPrintable(shown.join(QLatin1Char('|'))));
    pc->revokeButton()->click();
    question = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(question);
    QCOMPARE(dialogTitle(question), QStringLiteral("Révoquer « PC de Léa » de Léa Dubois ?"));
    shown = shownTexts(question);
    QCOMPARE(disguised(shown), QStringList());
    QVERIFY2(shown.join(QLatin1Char('|')).contains(QStringLiteral("Léa Dubois est prévenu")), qPrintable(shown.join(QLatin1Char('|'))));
    dialogButton(question, QStringLiteral("Annuler"))->click();
    dialog->close();
}

void TestAdminPage::devicesDialogRevokesAndReloadsItselfOnly()
{
    auto page = makePage();
    QTRY_VERIFY(page->members());
    memberRow(*page, "u-lea")->devicesButton()->click();
    auto *dialog = qobject_cast<MemberDevices *>(openDialog(QStringLiteral("memberDevices")));
    QVERIFY(dialog);
    QCOMPARE(dialogTitle(dialog), QStringLiteral("Appareils de Léa Dubois"));
    QTRY_VERIFY(dialog->devices());
    auto *pc = rowOf<MemberDeviceLine>(dialog->list(), "d-lea-pc");
    QCOMPARE(pc->subtitle(), QStringLiteral("en ligne · ajouté le 14/11/2023"));
    QCOMPARE(rowOf<MemberDeviceLine>(dialog->list(), "d-lea-nas")->subtitle(), QStringLiteral("Agent · hors ligne"));
    QCOMPARE(pc->revokeButton()->accessibleName(), QStringLiteral("Révoquer PC de Léa"));

    _fake->onJson("DELETE", "/api/coord/v1/admin/devices/d-lea-pc", "{}");
    const int users = _fake->count(kUsersPath);
    const int lists = _fake->count("/api/coord/v1/admin/users/u-lea/devices");
    pc->revokeButton()->click();
    QDialog *question = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(question);
    QCOMPARE(dialogTitle(question), QStringLiteral("Révoquer « PC de Léa » de Léa Dubois ?"));
    _fake->onJson("GET", "/api/coord/v1/admin/users/u-lea/devices", R"([{"id":"d-lea-nas","name":"NAS de Léa","agent":true,"online":false}])");
    dialogButton(question, QStringLiteral("Révoquer"))->click();
    QTRY_COMPARE(_fake->count("/api/coord/v1/admin/devices/d-lea-pc"), 1);
    QCOMPARE(_fake->requestsTo("/api/coord/v1/admin/devices/d-lea-pc").first().method, QByteArray("DELETE"));
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("« PC de Léa » est révoqué"));
    QTRY_COMPARE(dialog->devices()->size(), 1);
    QVERIFY(_fake->count("/api/coord/v1/admin/users/u-lea/devices") > lists);
    // The page keeps its count until its next load.
    QCOMPARE(_fake->count(kUsersPath), users);
    QCOMPARE(memberRow(*page, "u-lea")->subtitle(), QStringLiteral("LEAD-8842 · 1 appareil · depuis le 14/11/2023"));

    // Revoked elsewhere meanwhile: the refusal is told, the dialog stays.
    _fake->onJson("DELETE", "/api/coord/v1/admin/devices/d-lea-nas", R"({"error":"Cet appareil n'existe pas."})", 404);
    rowOf<MemberDeviceLine>(dialog->list(), "d-lea-nas")->revokeButton()->click();
    question = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(question);
    dialogButton(question, QStringLiteral("Révoquer"))->click();
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Cet appareil n'existe pas."));

    // An empty list says so.
    _fake->onJson("GET", "/api/coord/v1/admin/users/u-lea/devices", "[]");
    dialog->load();
    QTRY_VERIFY(dialog->findChild<QLabel *>(QStringLiteral("none"))->isVisible());
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("none"))->text(), QStringLiteral("Aucun appareil."));
    dialogButton(dialog, QStringLiteral("Fermer"))->click();
    QTRY_VERIFY(!openDialog(QStringLiteral("memberDevices")));
}

void TestAdminPage::devicesDialogShowsItsFailure()
{
    auto page = makePage();
    QTRY_VERIFY(page->members());
    _fake->onJson("GET", "/api/coord/v1/admin/users/u-lea/devices", R"({"devices":[]})");
    memberRow(*page, "u-lea")->devicesButton()->click();
    auto *dialog = qobject_cast<MemberDevices *>(openDialog(QStringLiteral("memberDevices")));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->errorText());
    auto *error = dialog->findChild<QLabel *>(QStringLiteral("error"));
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("Réponse inattendue de l'agent : liste attendue pour /v1/admin/users/{id}/devices"));
    dialogButton(dialog, QStringLiteral("Fermer"))->click();
}

void TestAdminPage::wrongShapesShowTheErrorLineAndKeepTheLists()
{
    auto page = makePage(QStringLiteral("admin"), R"({"users":[]})");
    auto *error = page->findChild<QLabel *>(QStringLiteral("error"));
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("Réponse inattendue de l'agent : liste attendue pour /v1/admin/users"));
    QVERIFY(page->tabs()->isVisible());
    QVERIFY(page->findChild<QPushButton *>(QStringLiteral("refresh"))->isVisible());

    _fake->onJson("GET", kUsersPath, kUsers);
    page->load();
    QTRY_VERIFY(page->members());
    QVERIFY(!error->isVisible());
    // A broken audit log fails the whole load, and the lists held stay.
    _fake->onJson("GET", kAuditPath, "42");
    page->load();
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(page->members()->size(), 5);
    QCOMPARE(page->audit()->size(), 2);
}

void TestAdminPage::failedChangeShowsTheMessageWithoutReload()
{
    auto page = makePage();
    QTRY_VERIFY(page->members());
    _fake->onJson("POST", "/api/coord/v1/admin/users/u-ada/protect", R"({"error":"Ce compte n'existe pas."})", 404);
    const int loads = _fake->count(kUsersPath);
    choose(openManageMenu(memberRow(*page, "u-ada")), QStringLiteral("Protéger ce compte"));
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Ce compte n'existe pas."));
    reloadAndWait(*page);
    QCOMPARE(_fake->count(kUsersPath), loads + 1);
}

void TestAdminPage::invitationRowsCopyAndWithdraw()
{
    auto page = makePage();
    QTRY_VERIFY(page->members());
    page->tabs()->item(AdminPage::invitesTab)->click();
    QCOMPARE(page->tab(), int(AdminPage::invitesTab));
    QVERIFY(page->invitesPane()->isVisible());
    QCOMPARE(page->invitesPane()->createButton()->text(), QStringLiteral("Nouvelle invitation"));
    InviteRow *cousins = inviteRow(*page, "BIEN-VENU-ECHO");
    QCOMPARE(cousins->code(), QStringLiteral("BIEN-VENU-ECHO"));
    QCOMPARE(cousins->subtitle(), QStringLiteral("Membre · sans limite de durée · 2 / 5 utilisations · par Camille Martin · « Pour les cousins »"));
    QCOMPARE(inviteRow(*page, "MODE-RATI-ONXX")->subtitle(),
             QStringLiteral("Modérateur · sans limite de durée · 0 utilisation · par Camille Martin"));
    QCOMPARE(cousins->copyButton()->accessibleName(), QStringLiteral("Copier BIEN-VENU-ECHO"));
    QCOMPARE(cousins->withdrawButton()->toolTip(), QStringLiteral("Supprimer"));

    cousins->copyButton()->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("BIEN-VENU-ECHO"));
    QCOMPARE(currentToast(page.get()), QStringLiteral("Code copié"));

    _fake->onJson("DELETE", "/api/coord/v1/admin/invites/BIEN-VENU-ECHO", "{}");
    _fake->onJson("GET", kInvitesPath, "[]");
    cousins->withdrawButton()->click();
    QTRY_COMPARE(_fake->count("/api/coord/v1/admin/invites/BIEN-VENU-ECHO"), 1);
    QTRY_VERIFY(page->invitesPane()->findChild<QLabel *>(QStringLiteral("none"))->isVisible());
    QCOMPARE(page->invitesPane()->findChild<QLabel *>(QStringLiteral("none"))->text(), QStringLiteral("Aucune invitation en cours."));
}

void TestAdminPage::newInvitationOffersTheViewersRolesAndNamesTheAnsweredOne()
{
    // A moderator may give the plain role only; cancelling sends nothing.
    auto page = makePage(QStringLiteral("moderator"));
    QTRY_VERIFY(page->members());
    page->setTab(AdminPage::invitesTab);
    page->invitesPane()->createButton()->click();
    QDialog *d = openDialog(QStringLiteral("codeDialog"));
    QVERIFY(d);
    QCOMPARE(dialogTitle(d), QStringLiteral("Nouvelle invitation au réseau"));
    auto *role = d->findChild<QComboBox *>(QStringLiteral("role"));
    QCOMPARE(role->count(), 1);
    QCOMPARE(role->itemText(0), QStringLiteral("Membre"));
    dialogButton(d, QStringLiteral("Annuler"))->click();
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->requestsTo(kInvitesPath).size(), _fake->count(kUsersPath));

    // An administrator may also give the moderator role; "Membre" is chosen at opening.
    page = makePage();
    QTRY_VERIFY(page->members());
    page->setTab(AdminPage::invitesTab);
    // The coordinator answers the plain role whatever was asked: that is the one shown.
    _fake->onJson("POST", kInvitesPath, R"({"code":"NOUV-EAUC-ODEX","role":"member"})", 201);
    page->invitesPane()->createButton()->click();
    d = openDialog(QStringLiteral("codeDialog"));
    QVERIFY(d);
    role = d->findChild<QComboBox *>(QStringLiteral("role"));
    QCOMPARE(role->count(), 2);
    QCOMPARE(role->currentText(), QStringLiteral("Membre"));
    QCOMPARE(role->itemText(1), QStringLiteral("Modérateur"));
    role->setCurrentIndex(1);
    d->findChild<QLineEdit *>(QStringLiteral("note"))->setText(QStringLiteral("  Pour Paul "));
    const int loads = _fake->count(kUsersPath);
    dialogButton(d, QStringLiteral("Créer le code"))->click();
    QDialog *shown = openDialog(QStringLiteral("showCodeDialog"));
    QVERIFY(shown);
    QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("code"))->text(), QStringLiteral("NOUV-EAUC-ODEX"));
    QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("text"))->text(),
             QStringLiteral("À donner avec l'adresse du coordinateur. Rôle : Membre."));
    QList<FakeAgent::Request> posts;
    for (const FakeAgent::Request &r : _fake->requestsTo(kInvitesPath))
        if (r.method == "POST")
            posts << r;
    QCOMPARE(posts.size(), 1);
    QCOMPARE(bodyOf(posts.first()), (QJsonObject{{"expires_in", 604800}, {"max_uses", 1}, {"role", "moderator"}, {"note", "Pour Paul"}}));
    // The page loaded again before the code was shown.
    QVERIFY(_fake->count(kUsersPath) > loads);
    dialogButton(shown, QStringLiteral("Fermer"))->click();
}

void TestAdminPage::auditLines()
{
    auto page = makePage();
    QTRY_VERIFY(page->audit());
    page->setTab(AdminPage::auditTab);
    QVERIFY(page->auditPane()->isVisible());
    auto *first = rowOf<AuditRow>(page->auditPane()->list(), "0");
    QCOMPARE(first->dateText(), QStringLiteral("14/11/2023 22:13"));
    QCOMPARE(first->spans(), (QList<AuditSpan>{{"Camille Martin", 800}, {" ", 400}, {"a nommé modérateur", 400}, {" ", 400}, {"Manon Girard", 700}}));
    QCOMPARE(first->accessibleName(), QStringLiteral("14/11/2023 22:13 Camille Martin a nommé modérateur Manon Girard"));
    QCOMPARE(rowOf<AuditRow>(page->auditPane()->list(), "1")->spans(), (QList<AuditSpan>{{"a expiré", 400}}));

    _fake->onJson("GET", kAuditPath, "[]");
    page->load();
    QTRY_VERIFY(page->auditPane()->findChild<QLabel *>(QStringLiteral("none"))->isVisible());
    QCOMPARE(page->auditPane()->findChild<QLabel *>(QStringLiteral("none"))->text(), QStringLiteral("Rien pour l'instant."));
}

void TestAdminPage::loadsOnlyWhenShown()
{
    // Made and hidden, even across a change of role, it asks for nothing.
    auto page = makePage(QStringLiteral("admin"), kUsers, false);
    page->setUser(QStringLiteral("moderator"), QStringLiteral("u-camille"));
    page->setUser(QStringLiteral("admin"), QStringLiteral("u-camille"));
    QVERIFY(sentinelPassed(*_fake));
    for (const QString &path : {kUsersPath, kInvitesPath, kAuditPath})
        QCOMPARE(_fake->count(path), 0);
    QVERIFY(!page->members());

    // Shown: it loads, again each time it is shown, and on a change of role while shown.
    page->setActive(true);
    QTRY_VERIFY(page->members() && page->audit());
    QCOMPARE(_fake->count(kUsersPath), 1);
    page->setActive(false);
    page->setActive(true);
    QTRY_COMPARE(_fake->count(kUsersPath), 2);
    page->setUser(QStringLiteral("moderator"), QStringLiteral("u-camille"));
    QTRY_COMPARE(_fake->count(kUsersPath), 3);
}

void TestAdminPage::hiddenMemberListFollowsItsData()
{
    auto page = makePage();
    QTRY_VERIFY(page->members());
    QVERIFY(memberRow(*page, "u-theo"));   // rows built while the members were shown
    page->setTab(AdminPage::invitesTab);
    QVERIFY(!page->memberList()->isVisible());

    // A load that shrinks the members while their tab is hidden: a screen reader walking the
    // hidden list reads the new members, and no item past their end.
    _fake->onJson("GET", kUsersPath, R"([
     {"account":{"id":"u-lea","display_name":"Léa Dubois","role":"member"},"devices":1,"created_at":1700000000},
     {"account":{"id":"u-noe","display_name":"Noé Petit","role":"member"},"devices":0,"created_at":1700000000}])");
    page->load();
    QTRY_COMPARE(page->members()->size(), 2);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(page->memberList()->viewport());
    QVERIFY(list);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    QCOMPARE(names, (QStringList{"Léa Dubois", "Noé Petit"}));
    QVERIFY(!list->child(2));
    QVERIFY(!page->memberList()->rowFor(QStringLiteral("u-theo")));

    // Back on the tab, the rows are those of the new answer.
    page->setTab(AdminPage::membersTab);
    QCOMPARE(memberRow(*page, "u-noe")->title(), QStringLiteral("Noé Petit"));
}

QTEST_MAIN(TestAdminPage)
#include "tst_admin_page.moc"

void TestAdminPage::hiddenPageLetsItsListsGoAndComesBackWhereItWas()
{
    QByteArray users = "[";
    for (int i = 0; i < 400; ++i)
        users += QStringLiteral(R"(%1{"account":{"id":"u-%2","display_name":"Membre %2","role":"member"},"devices":0})")
                     .arg(i ? QStringLiteral(",") : QString())
                     .arg(i)
                     .toUtf8();
    users += "]";
    auto page = makePage(QStringLiteral("admin"), users);
    QTRY_COMPARE(page->members() ? page->members()->size() : 0, 400);
    page->memberList()->setScrollValue(3000);
    const int scrolled = page->memberList()->scrollValue();
    QVERIFY(scrolled > 0);
    auto *stack = page->findChild<StateStack *>();

    // A quick look elsewhere: the lists stay, and so does the body shown.
    page->setActive(false);
    page->setActive(true);
    QVERIFY(page->members());
    QCOMPARE(stack->currentIndex(), 3);   // the body

    // Hidden for longer: the lists go, the list with them; shown again, the spinner (not "no
    // member") until the answer, then the list where it was.
    page->releaseWhenHiddenFor(20ms);
    page->setActive(false);
    QTRY_VERIFY(!page->members());
    QVERIFY(!page->audit() && !page->invites());
    QCOMPARE(page->memberList()->count(), 0);
    const int loads = _fake->count(kUsersPath);
    page->setActive(true);
    QCOMPARE(stack->currentIndex(), 1);   // the spinner
    QTRY_COMPARE(page->members() ? page->members()->size() : 0, 400);
    QCOMPARE(_fake->count(kUsersPath), loads + 1);
    QCOMPARE(page->memberList()->scrollValue(), scrolled);

    // A load still on its way when the lists go does not bring them back.
    FakeAgent::Reply slow = FakeAgent::json(users);
    slow.delayMs = 200;
    _fake->on("GET", kUsersPath, slow);
    page->load();
    page->setActive(false);
    QTRY_VERIFY(!page->members());
    QTRY_COMPARE(_fake->answered(kUsersPath), loads + 2);
    // Its lists read on a worker and handed back: by then the page has had them, or never will.
    QVERIFY(sentinelPassed(*_fake));
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20);
    QVERIFY(!page->members());
}

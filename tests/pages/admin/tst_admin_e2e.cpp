// "Administration" against the development agent, started from here on a seeded demo home where
// the user is the network's administrator: a member promoted, the agents right given, a member
// banned, a device revoked, an invitation created and withdrawn, and each of them in the log.
#include "admin_helpers.h"
#include "api/agent.h"
#include "main/toast.h"
#include "menu_helpers.h"
#include "screen_e2e.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace std::chrono_literals;

// One slot runs the whole story, because each step leaves its mark in the same agent and the last
// one reads them all back from the log. A step added, removed or moved changes the list expected
// at the end.
class TestAdminE2E : public ScreenE2ETest
{
    Q_OBJECT
private Q_SLOTS:
    void administerTheDemoNetwork();
};

void TestAdminE2E::administerTheDemoNetwork()
{
    auto page = std::make_unique<AdminPage>(QStringLiteral("admin"), QStringLiteral("u-camille"));
    page->resize(1100, 800);
    page->show();
    page->setActive(true);
    // Both lists must have arrived before any row is looked up. This first wait gets 10 s; the
    // later ones keep the default of QTRY.
    QTRY_VERIFY_WITH_TIMEOUT(page->members() && page->audit(), 10000);
    QCOMPARE(memberRow(*page, "u-camille")->title(), QStringLiteral("Camille Martin  (moi)"));

    // Théo becomes a moderator, then may use agents.
    choose(openManageMenu(memberRow(*page, "u-theo")), QStringLiteral("Nommer modérateur"));
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Théo Fontaine est modérateur"));
    // The toast may come before the reloaded list, so the row is looked up anew at each try
    // instead of being held.
    QTRY_COMPARE(memberRow(*page, "u-theo")->pills(), QStringList{"Modérateur"});
    choose(openManageMenu(memberRow(*page, "u-theo")), QStringLiteral("Permettre d'utiliser des agents"));
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Théo Fontaine peut utiliser des agents"));
    QTRY_COMPARE(memberRow(*page, "u-theo")->pills(), (QStringList{"Modérateur", "Agents"}));

    // Nathan is banned once the confirmation says so.
    memberRow(*page, "u-nathan")->banButton()->click();
    QDialog *question = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(question);
    QCOMPARE(dialogTitle(question), QStringLiteral("Bannir Nathan Moreau ?"));
    dialogButton(question, QStringLiteral("Bannir définitivement"))->click();
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Nathan Moreau est banni"));
    QTRY_VERIFY(page->memberList()->indexOf(QStringLiteral("u-nathan")) < 0);

    // Léa's laptop is revoked from her devices.
    memberRow(*page, "u-lea")->devicesButton()->click();
    auto *devices = qobject_cast<MemberDevices *>(openDialog(QStringLiteral("memberDevices")));
    QVERIFY(devices);
    QTRY_COMPARE(devices->list()->count(), 2);
    rowOf<MemberDeviceLine>(devices->list(), "d-lea-portable")->revokeButton()->click();
    question = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(question);
    QCOMPARE(dialogTitle(question), QStringLiteral("Révoquer « Portable de Léa » de Léa Dubois ?"));
    dialogButton(question, QStringLiteral("Révoquer"))->click();
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("« Portable de Léa » est révoqué"));
    QTRY_COMPARE(devices->list()->count(), 1);
    dialogButton(devices, QStringLiteral("Fermer"))->click();

    // A moderator's invitation: the code shown names the role the coordinator gave it.
    page->setTab(AdminPage::invitesTab);
    // The demo home may already hold invitations, so the steps below compare with this count
    // rather than with fixed numbers.
    const int before = int(page->invites()->size());
    page->invitesPane()->createButton()->click();
    QDialog *codeDialog = openDialog(QStringLiteral("codeDialog"));
    QVERIFY(codeDialog);
    auto *role = codeDialog->findChild<QComboBox *>(QStringLiteral("role"));
    QVERIFY(role);
    role->setCurrentIndex(1);
    // QComboBox emits activated when a user picks an entry, not when the index is set from code.
    // The signal is sent by hand so that a slot connected to it runs as it would after a real
    // choice.
    Q_EMIT role->activated(1);
    dialogButton(codeDialog, QStringLiteral("Créer le code"))->click();
    QDialog *shown = openDialog(QStringLiteral("showCodeDialog"));
    QVERIFY(shown);
    QVERIFY(shown->findChild<QLabel *>(QStringLiteral("text")));
    QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("text"))->text(),
             QStringLiteral("À donner avec l'adresse du coordinateur. Rôle : Modérateur."));
    // The code is known only from this label; it is kept to find the invitation's row and its two
    // log lines.
    const QString code = shown->findChild<QLabel *>(QStringLiteral("code"))->text();
    dialogButton(shown, QStringLiteral("Fermer"))->click();
    QTRY_COMPARE(page->invites()->size(), before + 1);
    InviteRow *created = inviteRow(*page, code);
    QVERIFY(created);
    QVERIFY(created->subtitle().startsWith(QStringLiteral("Modérateur · jusqu'au ")));
    created->withdrawButton()->click();
    QTRY_COMPARE(page->invites()->size(), before);
    QVERIFY(page->invitesPane()->list()->indexOf(code) < 0);

    // Every change is in the log, newest first.
    page->setTab(AdminPage::auditTab);
    // The steps above in reverse: the withdrawal was the last change, so it comes first, and
    // Théo's promotion closes the list.
    const QStringList expected{
        QStringLiteral("Camille Martin a supprimé l'invitation ") + code,
        QStringLiteral("Camille Martin a créé l'invitation ") + code,
        QStringLiteral("Camille Martin a révoqué l'appareil Portable de Léa"),
        QStringLiteral("Camille Martin a banni Nathan Moreau"),
        QStringLiteral("Camille Martin a permis les agents à Théo Fontaine"),
        QStringLiteral("Camille Martin a nommé modérateur Théo Fontaine"),
    };
    // Only the first six lines are compared, since the demo log may hold older ones below them.
    // The wait covers a reload still under way.
    QTRY_COMPARE(auditShown(*page).mid(0, expected.size()), expected);
    // Audit rows are keyed by position, so "0" is the newest line. Its first span is the actor, at
    // weight 800.
    QCOMPARE(rowOf<AuditRow>(page->auditPane()->list(), "0")->spans().first(), (AuditSpan{"Camille Martin", 800}));
}

QTEST_MAIN(TestAdminE2E)
#include "tst_admin_e2e.moc"

// The agents screen against the development agent, started from here on a seeded demo home: an
// agent code handed out, the demo server opened, its disk walked two folders down, a folder
// shared with a group, the share changed and stopped, and the agent revoked.
#include "api/agent.h"
#include "dialog_helpers.h"
#include "main/toast.h"
#include "menu_helpers.h"
#include "pages/agents/agent_code_dialog.h"
#include "pages/agents/agent_detail.h"
#include "pages/agents/agent_rows.h"
#include "pages/agents/agents_page.h"
#include "pages/agents/folder_picker.h"
#include "pages/common/share_editor.h"
#include "screen_e2e.h"
#include "theme/components/chip.h"
#include "theme/components/lazy_list.h"
#include "theme/hover_row.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
// Goes through the keys the list reports as built and keeps the rows of class Row. The body mixes
// several row classes, so the cast is what sorts them; the order follows the list.
template<class Row>
QList<Row *> bodyRows(const AgentDetail &detail)
{
    QList<Row *> out;
    for (const QString &key : detail.list()->builtKeys())
        if (auto *row = qobject_cast<Row *>(detail.list()->rowFor(key)))
            out << row;
    return out;
}

// Searches again on each call, because a reload can change the name or remove the card. Returns
// nullptr when no card bears the name, which is what the wait after stopping a share relies on.
AgentShareCard *shareCard(const AgentDetail &detail, const QString &name)
{
    for (AgentShareCard *c : bodyRows<AgentShareCard>(detail))
        if (c->share().name == name)
            return c;
    return nullptr;
}

// Names come in item order, so a position found here can be handed straight to the picker's rows.
QStringList folderNames(FolderPicker &picker)
{
    QStringList out;
    for (int i = 0; i < picker.rows()->count(); ++i)
        out << picker.rows()->itemName(i);
    return out;
}

// Opens the folder of that name, as a click on its row, and waits for its listing.
bool openFolder(FolderPicker &picker, const QString &name)
{
    const int at = int(folderNames(picker).indexOf(name));
    if (at < 0)
        return false;
    // Noted before the click because the wait needs both a changed path and the end of loading. A
    // listing that leaves the path as it was lets the 10 seconds run out and returns false.
    const QString before = picker.path();
    static_cast<HoverRow *>(picker.rows()->ensureVisible(at))->click();
    return QTest::qWaitFor([&] { return picker.path() != before && !picker.state().loading; }, 10000);
}

// The social refresh as the root screen runs it, reduced to the user's record.
QCoro::Task<> refreshMe(QPointer<AgentsPage> page)
{
    // The QPointer is held by value in the coroutine, so it turns null if the page is destroyed
    // while the request is pending; hence the test before setMe().
    const QJsonObject me = co_await agent().me();
    if (page)
        page->setMe(me);
}
} // namespace

class TestAgentsE2E : public ScreenE2ETest
{
    Q_OBJECT
private Q_SLOTS:
    void enrolShareChangeStopAndRevoke();
};

// One long slot, since each step works on what the step before left on the agent: the share
// created is the one renamed, then stopped, and the agent is revoked last.
void TestAgentsE2E::enrolShareChangeStopAndRevoke()
{
    auto page = std::make_unique<AgentsPage>();
    int refreshes = 0;
    page->setSocialRefresh([&refreshes, p = QPointer<AgentsPage>(page.get())] {
        ++refreshes;
        refreshMe(p);
    });
    // Needed before the enrolment step: the code dialog builds its join command from this address.
    const auto status = awaitTask(agent().status());
    QVERIFY(status.value);
    page->setCoordinator(status.value->value(QStringLiteral("coordinator")).toString());
    page->resize(1100, 800);
    page->show();
    page->setActive(true);
    // Called directly and not through the callback, so the counter is still 0 when enrolment is
    // expected to bring it to 1.
    refreshMe(page.get());
    QTRY_COMPARE_WITH_TIMEOUT(page->agents().size(), 2, 10000);

    // Enrolment: a fresh code in the dialog, then the list is refreshed.
    page->findChild<QPushButton *>(QStringLiteral("add"))->click();
    auto *codeDialog = qobject_cast<AgentCodeDialog *>(openDialog(QStringLiteral("agentCodeDialog")));
    QVERIFY(codeDialog);
    QVERIFY(!codeDialog->code().isEmpty());
    // Only the end is compared, as the start holds the coordinator address, which depends on the
    // running agent.
    QVERIFY(codeDialog->joinBlock().endsWith(codeDialog->code() + QStringLiteral(" --name serveur")));
    dialogButton(codeDialog, QStringLiteral("C'est noté"))->click();
    QTRY_COMPARE(refreshes, 1);

    // The demo server, with its two allowed folders and its one share.
    const AgentDevice server = page->agents().at(0);
    QCOMPARE(server.name, QStringLiteral("Serveur maison"));
    page->open(server);
    AgentDetail *detail = page->detail();
    QTRY_VERIFY_WITH_TIMEOUT(detail->info(), 10000);
    QCOMPARE(detail->info()->roots.size(), 2);
    QTRY_VERIFY(shareCard(*detail, QStringLiteral("Sauvegardes")));
    QCOMPARE(shareCard(*detail, QStringLiteral("Sauvegardes"))->chipFlow()->chips().value(0)->text().label,
             QStringLiteral("Groupe Famille Martin · Lecture"));
    // value(0) gives null on an empty list, so the left side guards the at(0) on the right.
    QVERIFY(bodyRows<RootLine>(*detail).value(0) && !bodyRows<RootLine>(*detail).at(0)->spaceText().isEmpty());

    // Two folders down from an allowed one, then shared with a group.
    detail->shareButton()->click();
    auto *picker = qobject_cast<FolderPicker *>(openDialog(QStringLiteral("folderPicker")));
    QVERIFY(picker);
    QTRY_COMPARE_WITH_TIMEOUT(folderNames(*picker), (QStringList{"Données", "Médias"}), 10000);
    QVERIFY(openFolder(*picker, QStringLiteral("Données")));
    QCOMPARE(picker->filesLine(), QStringLiteral("et 1 fichier dans ce dossier"));
    QVERIFY(openFolder(*picker, QStringLiteral("Archives")));
    QVERIFY(openFolder(*picker, QStringLiteral("2023")));
    QCOMPARE(picker->bodyText(), QStringLiteral("Pas de sous-dossier."));
    // Read before confirming, while the picker is still open. The separator is the agent's own,
    // hence the two accepted endings.
    const QString chosen = picker->path();
    QVERIFY(chosen.endsWith(QStringLiteral("Archives/2023")) || chosen.endsWith(QStringLiteral("Archives\\2023")));
    picker->confirmButton()->click();
    auto *editor = qobject_cast<ShareEditor *>(openDialog(QStringLiteral("shareEditor")));
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Nouveau partage sur Serveur maison"));
    // The editor proposes the last part of the chosen path as the share's name.
    QCOMPARE(editor->nameField()->text(), QStringLiteral("2023"));
    editor->addGrant({QStringLiteral("group"), QStringLiteral("g-famille")});
    dialogButton(editor, QStringLiteral("Enregistrer"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(currentToast(page.get()), QStringLiteral("Partage « 2023 » créé sur Serveur maison"), 10000);
    // Waited for separately from the toast, since the card depends on the agent's information
    // being loaded again.
    QTRY_VERIFY(shareCard(*detail, QStringLiteral("2023")));
    const QString shared = QDir::fromNativeSeparators(shareCard(*detail, QStringLiteral("2023"))->share().path);
    QVERIFY2(shared.endsWith(QStringLiteral("/Archives/2023")), qPrintable(shared));

    // Changed: a new name, and the group may write.
    shareCard(*detail, QStringLiteral("2023"))->editButton()->click();
    editor = qobject_cast<ShareEditor *>(openDialog(QStringLiteral("shareEditor")));
    QVERIFY(editor);
    editor->nameField()->setText(QStringLiteral("Archives 2023"));
    // Index 0 is the group grant, the single one this share was created with.
    editor->setRights(0, QStringLiteral("read_write"));
    dialogButton(editor, QStringLiteral("Enregistrer"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(shareCard(*detail, QStringLiteral("Archives 2023")), 10000);
    QCOMPARE(shareCard(*detail, QStringLiteral("Archives 2023"))->chipFlow()->chips().value(0)->text().label,
             QStringLiteral("Groupe Famille Martin · Lecture et écriture"));

    // Stopped: gone from the agent.
    shareCard(*detail, QStringLiteral("Archives 2023"))->stopButton()->click();
    QDialog *ask = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(ask);
    dialogButton(ask, QStringLiteral("Arrêter le partage"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!shareCard(*detail, QStringLiteral("Archives 2023")), 10000);
    // One share at the start, plus the one created, minus the one stopped.
    QCOMPARE(detail->info()->shares.size(), 1);

    // Revoked: the detail closes, the list is refreshed without it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detail->moreButton()->click();
    auto *menu = detail->findChild<QMenu *>(QStringLiteral("moreMenu"));
    QVERIFY(menu);
    QCOMPARE(entries(menu), QStringList{"Révoquer l'agent…"});
    choose(menu, QStringLiteral("Révoquer l'agent…"));
    ask = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(ask);
    dialogButton(ask, QStringLiteral("Révoquer"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!page->selected(), 10000);
    // The two agents of the demo home less the revoked one. The list shrinks when the refreshed
    // record arrives, which may be after the detail has closed.
    QTRY_COMPARE_WITH_TIMEOUT(page->agents().size(), 1, 10000);
    QCOMPARE(page->agents().at(0).name, QStringLiteral("Boîtier photo"));
    // Read without waiting: the toast has to be up by the time the shorter list has arrived.
    QCOMPARE(currentToast(page.get()), QStringLiteral("« Serveur maison » est révoqué"));
}

QTEST_MAIN(TestAgentsE2E)
#include "tst_agents_e2e.moc"

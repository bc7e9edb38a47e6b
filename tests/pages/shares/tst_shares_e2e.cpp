// "Mes partages" against the development agent, started from here on a seeded demo home: a
// real folder shared with a friend and a circle, a right changed, the share stopped.
#include "api/agent.h"
#include "dialog_helpers.h"
#include "main/toast.h"
#include "pages/common/grant_row.h"
#include "pages/shares/share_card.h"
#include "screen_e2e.h"
#include "share_card_helpers.h"
#include "pages/common/share_editor.h"
#include "pages/shares/shares_page.h"
#include "theme/components/chip.h"
#include "theme/components/lazy_list.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
// Searches the rows the lazy list has built and returns the first with this name, or null. The
// cast relies on this list holding nothing but ShareCards. Callers look the card up at each use,
// because a reload may replace it.
ShareCard *card(const SharesPage &page, const QString &name)
{
    for (const QString &key : page.list()->builtKeys())
        if (auto *c = static_cast<ShareCard *>(page.list()->rowFor(key)); c->share().name == name)
            return c;
    return nullptr;
}


GrantRow *grantRow(ShareEditor &editor, int index)
{
    // at() needs a valid index and the row must already be built, so wait for the rows before
    // calling this.
    return static_cast<GrantRow *>(editor.list()->rowFor(editor.list()->keys().at(index)));
}

void addFromMenu(ShareEditor &editor, const QString &label)
{
    // Deletes menus closed earlier that still await deletion; otherwise findChild could return one
    // of those instead of the new menu.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor.addButton()->click();
    auto *menu = editor.findChild<QMenu *>(QStringLiteral("addMenu"));
    QVERIFY(menu);
    for (QAction *a : menu->actions())
        if (a->text() == label) {
            // trigger() runs the action but leaves the popup open, hence the explicit close().
            a->trigger();
            menu->close();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no candidate ") + label));
}
} // namespace

// A single long test, because each step works on the share left by the one before.
class TestSharesE2E : public ScreenE2ETest
{
    Q_OBJECT
private Q_SLOTS:
    void shareChangeAndStopAFolder();
};

void TestSharesE2E::shareChangeAndStopAFolder()
{
    // The filter is static and outlives pages; a leftover one could hide the cards looked for
    // here.
    SharesPage::filter() = {};
    auto page = std::make_unique<SharesPage>();
    page->resize(1100, 800);
    page->show();
    page->setActive(true);
    // The seeded share of this device, labelled from the coordinator's names.
    QTRY_VERIFY_WITH_TIMEOUT(card(*page, QStringLiteral("Mon dossier partagé")), 10000);
    QCOMPARE(chipNames(card(*page, QStringLiteral("Mon dossier partagé"))),
             (QStringList{"Léa Dubois, Lecture", "Cercle Proches, Lecture et écriture", "Groupe Famille Martin, Dépôt seul"}));

    QTemporaryDir folder;
    // The last part of the path matters: the editor proposes it as the share's name.
    QDir(folder.path()).mkpath(QStringLiteral("Concerts"));
    const QString picked = folder.filePath(QStringLiteral("Concerts"));
    // Answers the folder picker in advance, so no native dialog opens and waits for a user.
    _native.scripted.insert(QStringLiteral("pickFolder"), channel::Reply::success(QVariantList{picked}));
    page->findChild<QPushButton *>(QStringLiteral("share"))->click();
    auto *editor = qobject_cast<ShareEditor *>(openDialog(QStringLiteral("shareEditor")));
    QVERIFY(editor);
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Concerts"));
    addFromMenu(*editor, QStringLiteral("Hugo Bernard"));
    addFromMenu(*editor, QStringLiteral("Cercle Proches"));
    dialogButton(editor, QStringLiteral("Enregistrer"))->click();
    QTRY_COMPARE(currentToast(page.get()), QStringLiteral("Partage « Concerts » créé"));
    // Polled, since the card appears only after the list has caught up with the creation. Both
    // recipients start with read access.
    QTRY_COMPARE(chipNames(card(*page, QStringLiteral("Concerts"))),
                 (QStringList{"Hugo Bernard, Lecture", "Cercle Proches, Lecture"}));

    // The circle may now write.
    card(*page, QStringLiteral("Concerts"))->editButton()->click();
    editor = qobject_cast<ShareEditor *>(openDialog(QStringLiteral("shareEditor")));
    QVERIFY(editor);
    QTRY_VERIFY(editor->list()->builtKeys().size() == 2);
    // Rows follow the order of adding: 0 is Hugo, 1 is the circle. The wait above makes sure both
    // exist.
    QComboBox *rights = grantRow(*editor, 1)->rights();
    rights->setCurrentIndex(rights->findData(QStringLiteral("read_write")));
    // setCurrentIndex() does not emit activated(), which Qt reserves for a user's choice, so the
    // test emits it to stand in for the click.
    Q_EMIT rights->activated(rights->currentIndex());
    dialogButton(editor, QStringLiteral("Enregistrer"))->click();
    QTRY_COMPARE(chipNames(card(*page, QStringLiteral("Concerts"))),
                 (QStringList{"Hugo Bernard, Lecture", "Cercle Proches, Lecture et écriture"}));
    // Asks the agent directly, so that the new right is proven stored and not merely displayed.
    const auto stored = awaitTask(agent().shares());
    QVERIFY(stored.value);
    // Without this flag the loop would pass silently if no share had the name.
    bool found = false;
    for (const QJsonValue &s : *stored.value)
        if (s[QLatin1String("name")] == QLatin1String("Concerts")) {
            found = true;
            QCOMPARE(s[QLatin1String("grants")][1][QLatin1String("rights")].toString(), QStringLiteral("read_write"));
        }
    QVERIFY(found);

    // Stopped: gone from the agent and from the list; the folder itself stays.
    card(*page, QStringLiteral("Concerts"))->removeButton()->click();
    QDialog *confirmDialog = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(confirmDialog);
    dialogButton(confirmDialog, QStringLiteral("Arrêter le partage"))->click();
    QTRY_VERIFY(!card(*page, QStringLiteral("Concerts")));
    // Only the seeded share is left.
    QTRY_COMPARE(page->all().size(), 1);
    QVERIFY(QFileInfo(picked).isDir());
    _native.scripted.remove(QStringLiteral("pickFolder"));
}

QTEST_MAIN(TestSharesE2E)
#include "tst_shares_e2e.moc"

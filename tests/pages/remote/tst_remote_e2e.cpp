// The share list and the browser against the development agent, started from here on a
// seeded demo home: real listings, transfers, uploads and folder changes.
#include "api/agent.h"
#include "dialog_helpers.h"
#include "main/toast.h"
#include "pages/browser/browser.h"
#include "pages/browser/browser_list.h"
#include "pages/remote/remote_page.h"
#include "screen_e2e.h"
#include "theme/hover_row.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
// Returns the path of the first file met under root, at any depth. No match gives an empty string,
// which callers test with isEmpty().
QString findFile(const QString &root, const QString &name)
{
    QDirIterator it(root, {name}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// A file that can't be opened reads as empty bytes, just like an empty one, so a polled comparison
// with real content keeps waiting until the file is there.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The index counts within shown(), and enter() passes it on as the row to activate; -1 means the
// name is not listed.
int rowOf(const Browser &b, const QString &name)
{
    const QList<FolderEntry> shown = b.shown();
    for (int i = 0; i < shown.size(); ++i)
        if (shown[i].name == name)
            return i;
    return -1;
}
} // namespace

class TestRemoteE2E : public ScreenE2ETest
{
    Q_OBJECT
private:
    // The page of the latest openShare(). Browser pointers come from it, so they hold only until
    // the next call.
    std::unique_ptr<RemotePage> _page;

    // Builds a fresh page in place of the last one, waits up to 10 s for the share's row and
    // clicks it. Returns null when the row never shows, so callers check the result first.
    Browser *openShare(const QString &name)
    {
        _page = std::make_unique<RemotePage>();
        _page->resize(1100, 700);
        _page->show();
        _page->setActive(true);
        HoverRow *row = nullptr;
        // The comma is part of the match: "Documents famille, " can't pick a share whose name
        // merely begins the same way.
        const auto found = [&] {
            for (HoverRow *r : _page->findChildren<HoverRow *>(QStringLiteral("share")))
                if (r->accessibleName().startsWith(name + QStringLiteral(", ")))
                    row = r;
            return row != nullptr;
        };
        // Polled by hand because the QTRY macros leave with a bare return, which a function
        // returning a pointer can't have.
        for (int waited = 0; !found() && waited < 10000; waited += 20)
            QTest::qWait(20);
        if (!row)
            return nullptr;
        row->click();
        return _page->browser();
    }

    // A failed wait marks the test as failed but leaves only this helper; the calling test goes on
    // to its next line.
    void enter(Browser *b, const QString &folder)
    {
        QTRY_VERIFY(b->listed() && rowOf(*b, folder) >= 0);
        b->listView()->activatePart(rowOf(*b, folder), EntryPart::Body);
        QTRY_VERIFY(b->listed());
    }

private Q_SLOTS:
    // The page goes before the agent it talks to.
    void cleanupTestCase()
    {
        _page.reset();
        _agent.stop();
    }
    void walkDownloadAndChangeFolders();
    void dropIntoReadWriteAndDropShares();
};

void TestRemoteE2E::walkDownloadAndChangeFolders()
{
    Browser *b = openShare(QStringLiteral("Documents famille"));
    QVERIFY(b);
    enter(b, QStringLiteral("Papiers"));

    // Download a file: it arrives byte for byte in the reception folder.
    const QString source = findFile(_agent.home(), QStringLiteral("Assurance habitation.txt"));
    // Without a source, contents() would give empty bytes and a download that never arrived would
    // compare equal.
    QVERIFY(!source.isEmpty());
    b->toggle(QStringLiteral("Assurance habitation.txt"));
    b->findChild<QPushButton *>(QStringLiteral("downloadSelection"))->click();
    QTRY_VERIFY(currentToast(b).startsWith(QStringLiteral("Téléchargement lancé vers ")));
    // The destination is known only from the toast, so the folder is whatever follows the prefix.
    const QString dest = currentToast(b).mid(QStringLiteral("Téléchargement lancé vers ").size());
    // While the file is missing or half written its bytes differ from the source, so this waits
    // for the complete copy.
    QTRY_COMPARE_WITH_TIMEOUT(contents(dest + QStringLiteral("/Assurance habitation.txt")), contents(source), 20000);
    QVERIFY(b->selection().isEmpty());

    // New folder, three deep, then the mouse back button.
    enter(b, QStringLiteral("Carnet de santé"));
    b->mkdir();
    QDialog *d = openDialog(QStringLiteral("askDialog"));
    QVERIFY(d);
    // The spaces around the name are deliberate: the folder must be listed as "Vaccins 2026",
    // without them.
    d->findChild<QLineEdit *>(QStringLiteral("field"))->setText(QStringLiteral(" Vaccins 2026 "));
    dialogButton(d, QStringLiteral("Valider"))->click();
    QTRY_VERIFY(rowOf(*b, QStringLiteral("Vaccins 2026")) >= 0);
    enter(b, QStringLiteral("Vaccins 2026"));
    // Segments start below the share, whose own name is not among them.
    QCOMPARE(b->segments(), (QStringList{"Papiers", "Carnet de santé", "Vaccins 2026"}));
    QTest::mousePress(b->listView()->viewport(), Qt::BackButton, {}, QPoint(5, 5));
    // Compared without waiting: the path changes within the mouse press, while the listing may
    // follow later.
    QCOMPARE(b->segments(), (QStringList{"Papiers", "Carnet de santé"}));
    QTRY_VERIFY(b->listed() && rowOf(*b, QStringLiteral("Vaccins 2026")) >= 0);

    // Rename it, then delete it.
    b->rename(QStringLiteral("Vaccins 2026"));
    d = openDialog(QStringLiteral("askDialog"));
    QVERIFY(d);
    d->findChild<QLineEdit *>(QStringLiteral("field"))->setText(QStringLiteral("Vaccins"));
    // Return confirms the dialog here, where the new folder used the button.
    QTest::keyClick(d->findChild<QLineEdit *>(QStringLiteral("field")), Qt::Key_Return);
    // Both halves must hold in one listing: the new name is there and the old one gone.
    QTRY_VERIFY(rowOf(*b, QStringLiteral("Vaccins")) >= 0 && rowOf(*b, QStringLiteral("Vaccins 2026")) < 0);
    b->remove({QStringLiteral("Vaccins")});
    d = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(d);
    dialogButton(d, QStringLiteral("Supprimer"))->click();
    QTRY_VERIFY(b->listed() && rowOf(*b, QStringLiteral("Vaccins")) < 0);
    QVERIFY(findFile(_agent.home(), QStringLiteral("Vaccins")).isEmpty());
}

void TestRemoteE2E::dropIntoReadWriteAndDropShares()
{
    QTemporaryDir local;
    const QString sent = local.filePath(QStringLiteral("compte-rendu.txt"));
    {
        // The inner scope closes the file, so its bytes are on disk before the path is dropped.
        QFile f(sent);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Réunion de famille : dimanche.\n");
    }
    Browser *b = openShare(QStringLiteral("Documents famille"));
    QVERIFY(b);
    QTRY_VERIFY(b->listed());
    _native.send(QStringLiteral("drop"), QVariantList{sent});
    QTRY_COMPARE(currentToast(b), QStringLiteral("Envoi lancé"));
    QTRY_VERIFY_WITH_TIMEOUT(!findFile(_agent.home(), QStringLiteral("compte-rendu.txt")).isEmpty(), 20000);
    // The file may exist before all its bytes are in, so the content gets a wait of its own.
    QTRY_COMPARE_WITH_TIMEOUT(contents(findFile(_agent.home(), QStringLiteral("compte-rendu.txt"))), contents(sent), 20000);
    b->go({});
    QTRY_VERIFY(rowOf(*b, QStringLiteral("compte-rendu.txt")) >= 0);

    // A second name keeps the search through the home from finding the file sent by the first
    // drop.
    const QString boxed = local.filePath(QStringLiteral("pour-hugo.txt"));
    QVERIFY(QFile::copy(sent, boxed));
    // This replaces the page, so b must not be used from here on.
    Browser *box = openShare(QStringLiteral("Boîte de dépôt"));
    QVERIFY(box);
    QLabel *message = box->findChild<QLabel *>(QStringLiteral("message"));
    QTRY_VERIFY(message->isVisible());
    QVERIFY(message->text().startsWith(QStringLiteral("Dépôt seul : tu peux envoyer des fichiers ici")));
    _native.send(QStringLiteral("drop"), QVariantList{boxed});
    QTRY_COMPARE(currentToast(box), QStringLiteral("Envoi lancé"));
    QTRY_VERIFY_WITH_TIMEOUT(contents(findFile(_agent.home(), QStringLiteral("pour-hugo.txt"))) == contents(sent), 20000);
}

QTEST_MAIN(TestRemoteE2E)
#include "tst_remote_e2e.moc"

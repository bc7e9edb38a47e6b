/*
 * Checks what can be done with entries: selecting, downloading, sending, dropping, renaming,
 * creating and deleting, each under the share's rights. Results are read from the JSON bodies the
 * fake agent received and from the toasts shown. File pickers and drops go through a channel whose
 * far end is FakeNative: a test scripts its answer before triggering the action, or sends it an
 * event. The channel and AppWindow serve the whole run, whereas open() makes a new browser and
 * agent each time.
 */
#include "fake_native.h"
#include "browser_fixture.h"
#include "sentinel.h"
#include "dialog_helpers.h"
#include "main/toast.h"
#include "pages/browser/browser_list.h"
#include "pages/browser/browser_model.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
// a.txt and b.txt add up to 1536 bytes for the selection summary; the null size of c.txt stands
// for an unknown one.
const QByteArray kRoot = R"([{"name":"2024","dir":true},{"name":"docs","dir":true},
    {"name":"a.txt","dir":false,"size":1024},{"name":"b.txt","dir":false,"size":512},{"name":"c.txt","dir":false,"size":null}])";

// A body that is not a JSON object gives an empty one, so a wrong request shows up as missing
// values in the comparisons.
QJsonObject body(const FakeAgent::Request &r) { return QJsonDocument::fromJson(r.body).object(); }

// Keeps the order of arrival and gives an empty string for a missing key, so the list has one item
// per request.
QStringList bodies(const QList<FakeAgent::Request> &requests, const QString &key)
{
    QStringList out;
    for (const FakeAgent::Request &r : requests)
        out << body(r).value(key).toString();
    return out;
}

int rowOf(const Browser &b, const QString &name)
{
    const QList<FolderEntry> shown = b.shown();
    for (int i = 0; i < shown.size(); ++i)
        if (shown[i].name == name)
            return i;
    return -1;
}

// Triggers the entry with exactly this text in an open menu. A failed check leaves only this
// helper, so the test continues with the failure recorded.
void chooseFrom(QWidget *scope, const char *menuName, const QString &text)
{
    // A menu closed earlier may still be waiting for its deferred deletion under the same name,
    // and findChild() could return it instead of the new one. These deletions are carried out
    // first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QMenu *menu = scope->findChild<QMenu *>(QLatin1String(menuName));
    QVERIFY(menu);
    for (QAction *a : menu->actions())
        if (a->text() == text) {
            a->trigger();
            menu->close();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no entry ") + text));
}
} // namespace

class TestBrowserActions : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir _home;
    // Declared before _native, which is built from one of its ends: members are initialised in
    // declaration order.
    channel::Pair _pair;
    FakeNative _native{_pair.native()};
    std::unique_ptr<BrowserFixture> _f;

    // The new fixture is built before the old one is destroyed, and the assignment then ends any
    // browser returned earlier. After a second call, the first reference must no longer be used.
    Browser &open(const QString &rights = QStringLiteral("read_write"))
    {
        _f = std::make_unique<BrowserFixture>();
        _f->folders = {{"", kRoot}, {"2024", "[]"}};
        Browser &b = _f->open(rights);
        // A drop share never lists, so waiting for listed() alone would time out. The lambda
        // absorbs the bare return in the macro, which does not fit a function returning a
        // reference.
        [&] { QTRY_VERIFY(b.listed() || !b.canList()); }();
        return b;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        agent().setReplyHeadTimeout(5s);
        // AppWindow is a single instance, connected once to the application's end of the channel;
        // the fixtures made later all work through it.
        AppWindow::instance().init(_pair.application());
    }
    // The fake native side lives through all tests, so recorded calls and scripted answers are
    // emptied before each one.
    void init() { _native.calls.clear(); _native.scripted.clear(); }
    void cleanup() { _f.reset(); }

    void tapSelectsOrOpens();
    void selectionBarSummaryAndBoxes();
    void downloadsInSelectionOrder();
    void partlyAndWhollyFailedDownloads();
    void downloadWholeShareFromRoot();
    void sendingFilesAndAFolder();
    void droppedFilesFollowTheRights();
    void renameAndNewFolder();
    void deleteAsksFirst();
    void readRightsOfferNoChanges();
    void paintedPartsAreAccessibleButtons();
};

// A plain click opens a folder only while nothing is selected; otherwise it adds or removes the
// entry. Here docs is picked with Ctrl, 2024 joins it, and a second click on docs leaves 2024
// alone.
void TestBrowserActions::tapSelectsOrOpens()
{
    Browser &b = open();
    b.listView()->activatePart(rowOf(b, "docs"), EntryPart::Body, Qt::ControlModifier);
    QCOMPARE(b.selection(), QStringList{"docs"});   // Ctrl+click selects a folder
    QVERIFY(b.segments().isEmpty());
    b.listView()->activatePart(rowOf(b, "2024"), EntryPart::Body);
    QCOMPARE(b.selection(), (QStringList{"docs", "2024"}));   // anything selected: a click selects
    b.listView()->activatePart(rowOf(b, "docs"), EntryPart::Body);
    QCOMPARE(b.selection(), QStringList{"2024"});
    b.clearSelection();
    b.listView()->activatePart(rowOf(b, "a.txt"), EntryPart::Body);
    QCOMPARE(b.selection(), QStringList{"a.txt"});   // a file never opens
    b.clearSelection();
    // The selection has just been emptied, so the click that selected 2024 earlier now opens it.
    b.listView()->activatePart(rowOf(b, "2024"), EntryPart::Body);
    QCOMPARE(b.segments(), QStringList{"2024"});
}

void TestBrowserActions::selectionBarSummaryAndBoxes()
{
    Browser &b = open();
    auto *bar = b.findChild<QWidget *>(QStringLiteral("selectionBar"));
    BrowserDelegate *delegate = b.listView()->entryDelegate();
    // The delegate works out part positions from a rectangle alone, so this one need not match a
    // real row.
    const QRect item(0, 0, 600, browserRowStyle.rowHeight);
    QVERIFY(!bar->isVisible());
    QVERIFY(delegate->partRect(item, EntryPart::Box).isEmpty());
    b.toggle(QStringLiteral("docs"));
    b.toggle(QStringLiteral("a.txt"));
    b.toggle(QStringLiteral("b.txt"));
    QVERIFY(bar->isVisible());
    QVERIFY(!delegate->partRect(item, EntryPart::Box).isEmpty());   // every entry shows its box
    // 1024 + 512 = 1536 bytes, or 1,5 Ko in units of 1024. The folder is among the three selected
    // entries but has no known size, so it is mentioned separately.
    QCOMPARE(b.findChild<QLabel *>(QStringLiteral("selectionSummary"))->text(),
             QStringLiteral("3 sélectionnés · 1,5 Ko · 1 dossier (taille calculée au téléchargement)"));
    // The box toggles its entry, and b.txt was selected, so it drops out while the others keep
    // their order.
    b.listView()->activatePart(rowOf(b, "b.txt"), EntryPart::Box);
    QCOMPARE(b.selection(), (QStringList{"docs", "a.txt"}));
    const QModelIndex docs = b.listView()->model()->index(rowOf(b, "docs"), 0);
    // The selection is painted, so it also has to be put in words for screen readers.
    QCOMPARE(docs.data(Qt::AccessibleTextRole).toString(), QStringLiteral("docs, Dossier, sélectionné"));
    bar->findChild<QToolButton *>(QStringLiteral("clearSelection"))->click();
    QVERIFY(b.selection().isEmpty());
    QVERIFY(!bar->isVisible());
}

void TestBrowserActions::downloadsInSelectionOrder()
{
    Browser &b = open();
    b.go({QStringLiteral("2024")});
    QTRY_VERIFY(b.listed());
    b.go({});
    QTRY_VERIFY(b.listed());
    // Picked in an order that is neither the listed nor the alphabetical one, so the requests
    // below can only match if they follow the selection.
    for (const char *name : {"c.txt", "docs", "a.txt"})
        b.toggle(QString::fromLatin1(name));
    b.findChild<QPushButton *>(QStringLiteral("downloadSelection"))->click();
    // Each entry is its own request, but one toast sums them up, with the destination taken from
    // the agent's reply.
    QTRY_COMPARE(currentToast(&b), QStringLiteral("3 téléchargements lancés vers /home/moi/Fenu"));
    const QList<FakeAgent::Request> sent = _f->fake.requestsTo(QStringLiteral("/api/download"));
    QCOMPARE(bodies(sent, "path"), (QStringList{"c.txt", "docs", "a.txt"}));
    const QJsonObject first = body(sent.first());
    QCOMPARE(first.value("device").toString(), QStringLiteral("d1"));
    QCOMPARE(first.value("device_name").toString(), QStringLiteral("Portable"));
    QCOMPARE(first.value("share").toString(), QStringLiteral("s1"));
    QVERIFY(b.selection().isEmpty());

    // The row's own button.
    b.listView()->activatePart(rowOf(b, "b.txt"), EntryPart::Download);
    QTRY_COMPARE(currentToast(&b), QStringLiteral("Téléchargement lancé vers /home/moi/Fenu"));
    QCOMPARE(bodies(_f->fake.requestsTo(QStringLiteral("/api/download")), "path").last(), QStringLiteral("b.txt"));
}

void TestBrowserActions::partlyAndWhollyFailedDownloads()
{
    Browser &b = open();
    // Refuses b.txt and c.txt and accepts any other download, so the choice of entries decides
    // between partial and total failure. Other requests still get their listings.
    FakeAgent::Handler listing = [this](const FakeAgent::Request &r) {
        if (r.path() == QLatin1String("/api/download")) {
            const QString path = body(r).value("path").toString();
            if (path == QLatin1String("b.txt") || path == QLatin1String("c.txt"))
                return FakeAgent::json(R"({"error":"Fichier verrouillé"})", 409);
            // In the raw string the doubled backslash is a JSON escape, so the path received has a
            // single one, as does the expected toast.
            return FakeAgent::json(R"({"dest":"D:\\Fenu"})");
        }
        return FakeAgent::json(_f->folders.value(BrowserFixture::queryPath(r)));
    };
    _f->fake.setHandler(listing);
    // A toast can be replaced before a polling check sees it, so the timer samples the text every
    // millisecond and keeps each change.
    QStringList seen;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        const QString t = currentToast(&b);
        if (!t.isEmpty() && (seen.isEmpty() || seen.last() != t))
            seen << t;
    });
    watch.start(1);
    for (const char *name : {"a.txt", "b.txt", "docs"})
        b.toggle(QString::fromLatin1(name));
    b.findChild<QPushButton *>(QStringLiteral("downloadSelection"))->click();
    // a.txt and docs start while b.txt is refused, hence two. One success is enough to empty the
    // selection.
    QTRY_COMPARE(currentToast(&b), QStringLiteral("2 téléchargements lancés vers D:\\Fenu"));
    QVERIFY(b.selection().isEmpty());

    b.toggle(QStringLiteral("b.txt"));
    b.toggle(QStringLiteral("c.txt"));
    b.findChild<QPushButton *>(QStringLiteral("downloadSelection"))->click();
    // Three requests from the first batch and two from this one.
    QTRY_COMPARE(_f->fake.count(QStringLiteral("/api/download")), 5);
    QTRY_COMPARE(currentToast(&b), QStringLiteral("Fichier verrouillé"));
    // A summary sent after the error would replace its toast, so time is given for one to appear
    // before the text is checked again.
    QVERIFY(sentinelPassed(_f->fake));
    QCOMPARE(currentToast(&b), QStringLiteral("Fichier verrouillé"));   // no summary
    // Nothing started, so the entries stay selected and can be tried again.
    QCOMPARE(b.selection(), (QStringList{"b.txt", "c.txt"}));           // kept
    QVERIFY(seen.contains(QStringLiteral("Fichier verrouillé")));
}

void TestBrowserActions::downloadWholeShareFromRoot()
{
    Browser &b = open(QStringLiteral("read"));
    auto *all = b.findChild<QPushButton *>(QStringLiteral("downloadFolder"));
    QCOMPARE(all->text(), QStringLiteral("Tout télécharger"));
    all->click();
    QTRY_COMPARE(_f->fake.count(QStringLiteral("/api/download")), 1);
    // The root is sent as an empty path. Comparing JSON values rather than strings tells it from a
    // missing key, which toString() would also turn into an empty string.
    QCOMPARE(body(_f->fake.requestsTo(QStringLiteral("/api/download")).first()).value("path"), QJsonValue(QString()));
    b.go({QStringLiteral("2024")});
    // The same button is kept from folder to folder and only its text changes, so the pointer
    // taken at the root stays valid.
    QTRY_COMPARE(all->text(), QStringLiteral("Télécharger ce dossier"));
}

void TestBrowserActions::sendingFilesAndAFolder()
{
    Browser &b = open();
    b.go({QStringLiteral("2024")});
    QTRY_VERIFY(b.listed());
    // Must be in place before the menu entry is chosen, since that is what calls the picker. The
    // space in the second name checks that paths pass through unchanged.
    _native.scripted.insert(QStringLiteral("pickFiles"), channel::Reply::success(QVariantList{"/home/moi/a.txt", "/home/moi/b c.txt"}));
    b.findChild<QPushButton *>(QStringLiteral("send"))->click();
    chooseFrom(&b, "sendMenu", QStringLiteral("Envoyer des fichiers…"));
    QTRY_COMPARE(currentToast(&b), QStringLiteral("2 envois lancés"));
    const QList<FakeAgent::Request> sent = _f->fake.requestsTo(QStringLiteral("/api/upload"));
    QCOMPARE(bodies(sent, "local"), (QStringList{"/home/moi/a.txt", "/home/moi/b c.txt"}));
    // Each file is a separate upload carrying the folder that is open.
    QCOMPARE(bodies(sent, "remote_dir"), (QStringList{"2024", "2024"}));
    QCOMPARE(body(sent.first()).value("device_name").toString(), QStringLiteral("Portable"));

    _native.scripted.insert(QStringLiteral("pickFolder"), channel::Reply::success(QVariantList{"/home/moi/Vidéos"}));
    b.findChild<QPushButton *>(QStringLiteral("send"))->click();
    chooseFrom(&b, "sendMenu", QStringLiteral("Envoyer un dossier…"));
    QTRY_COMPARE(currentToast(&b), QStringLiteral("Envoi lancé"));
    QCOMPARE(bodies(_f->fake.requestsTo(QStringLiteral("/api/upload")), "local").last(), QStringLiteral("/home/moi/Vidéos"));
    // The argument sent with the call is the picker's title.
    QCOMPARE(_native.calls.last().argument.toString(), QStringLiteral("Dossier à envoyer"));

    // A cancelled picker sends nothing.
    _native.scripted.insert(QStringLiteral("pickFiles"), channel::Reply::success(QVariantList{}));
    b.findChild<QPushButton *>(QStringLiteral("send"))->click();
    chooseFrom(&b, "sendMenu", QStringLiteral("Envoyer des fichiers…"));
    QVERIFY(sentinelPassed(_f->fake));
    // Two files and one folder were sent before, so the count must still be three.
    QCOMPARE(_f->fake.count(QStringLiteral("/api/upload")), 3);
}

void TestBrowserActions::droppedFilesFollowTheRights()
{
    Browser &rw = open();
    // No wait for the listing: the target folder is known as soon as the move begins.
    rw.go({QStringLiteral("2024")});
    // The number among the paths is skipped and the rest still go, hence two uploads and not
    // three.
    _native.send(QStringLiteral("drop"), QVariantList{"/tmp/x.txt", 5, "/tmp/y"});
    QTRY_COMPARE(currentToast(&rw), QStringLiteral("2 envois lancés"));
    QCOMPARE(bodies(_f->fake.requestsTo(QStringLiteral("/api/upload")), "remote_dir"), (QStringList{"2024", "2024"}));

    // Replaces the fixture, so uploads are counted from zero on a new fake agent and the first
    // browser is gone.
    Browser &read = open(QStringLiteral("read"));
    _native.send(QStringLiteral("drop"), QVariantList{"/tmp/x.txt"});
    QTRY_COMPARE(currentToast(&read), QStringLiteral("Ce partage est en lecture seule : tu ne peux pas y envoyer de fichiers."));
    QCOMPARE(_f->fake.count(QStringLiteral("/api/upload")), 0);

    // A drop share takes files although it cannot be listed; the empty remote_dir is its root.
    Browser &drop = open(QStringLiteral("drop"));
    _native.send(QStringLiteral("drop"), QVariantList{"/tmp/z.txt"});
    QTRY_COMPARE(currentToast(&drop), QStringLiteral("Envoi lancé"));
    QCOMPARE(bodies(_f->fake.requestsTo(QStringLiteral("/api/upload")), "remote_dir"), QStringList{""});
    _f.reset();
    QVERIFY(!AppWindow::instance().hasDropReceiver());   // released with its browser
}

void TestBrowserActions::renameAndNewFolder()
{
    Browser &b = open();
    b.rename(QStringLiteral("a.txt"));
    QDialog *d = openDialog(QStringLiteral("askDialog"));
    QVERIFY(d);
    auto *field = d->findChild<QLineEdit *>(QStringLiteral("field"));
    QCOMPARE(field->text(), QStringLiteral("a.txt"));
    // Trimmed, this is the current name, so confirming must close without asking the agent for
    // anything.
    field->setText(QStringLiteral("  a.txt "));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(sentinelPassed(_f->fake));
    QCOMPARE(_f->fake.count(QStringLiteral("/api/remote/d1/s1/rename")), 0);   // same trimmed name

    const int lists = _f->requests("/list").size();
    b.rename(QStringLiteral("a.txt"));
    d = openDialog(QStringLiteral("askDialog"));
    QVERIFY(d);
    d->findChild<QLineEdit *>(QStringLiteral("field"))->setText(QStringLiteral(" notes.txt "));
    dialogButton(d, QStringLiteral("Valider"))->click();
    QTRY_COMPARE(_f->fake.count(QStringLiteral("/api/remote/d1/s1/rename")), 1);
    const QJsonObject renamed = body(_f->fake.requestsTo(QStringLiteral("/api/remote/d1/s1/rename")).first());
    QCOMPARE(renamed, (QJsonObject{{"from", "a.txt"}, {"to", "notes.txt"}}));
    // The browser does not alter its own list after a rename but asks for the folder again.
    QTRY_COMPARE(_f->requests("/list").size(), lists + 1);

    b.go({QStringLiteral("2024")});
    QTRY_VERIFY(b.listed());
    b.findChild<QPushButton *>(QStringLiteral("send"))->click();
    chooseFrom(&b, "sendMenu", QStringLiteral("Nouveau dossier"));
    d = openDialog(QStringLiteral("askDialog"));
    QVERIFY(d);
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Nouveau dossier"));
    d->findChild<QLineEdit *>(QStringLiteral("field"))->setText(QStringLiteral("  neuf "));
    dialogButton(d, QStringLiteral("Valider"))->click();
    QTRY_COMPARE(_f->fake.count(QStringLiteral("/api/remote/d1/s1/mkdir")), 1);
    // The trimmed name is joined to the open folder, so the agent gets a path from the share's
    // root.
    QCOMPARE(body(_f->fake.requestsTo(QStringLiteral("/api/remote/d1/s1/mkdir")).first()), (QJsonObject{{"path", "2024/neuf"}}));
}

void TestBrowserActions::deleteAsksFirst()
{
    Browser &b = open();
    b.toggle(QStringLiteral("b.txt"));
    b.toggle(QStringLiteral("docs"));
    b.findChild<QToolButton *>(QStringLiteral("deleteSelection"))->click();
    QDialog *d = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(d);
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Supprimer ces 2 éléments ?"));
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("text"))->accessibleName(),
             QStringLiteral("C'est supprimé sur l'appareil de Alice, dossiers compris, et c'est définitif."));
    // Cancelling must send nothing and keep both entries selected; the second attempt below relies
    // on that selection.
    dialogButton(d, QStringLiteral("Annuler"))->click();
    QVERIFY(sentinelPassed(_f->fake));
    QCOMPARE(_f->fake.count(QStringLiteral("/api/remote/d1/s1/delete")), 0);
    QCOMPARE(b.selection().size(), 2);

    const int lists = _f->requests("/list").size();
    b.findChild<QToolButton *>(QStringLiteral("deleteSelection"))->click();
    d = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(d);
    dialogButton(d, QStringLiteral("Supprimer"))->click();
    QTRY_COMPARE(_f->fake.count(QStringLiteral("/api/remote/d1/s1/delete")), 2);
    QCOMPARE(bodies(_f->fake.requestsTo(QStringLiteral("/api/remote/d1/s1/delete")), "path"), (QStringList{"b.txt", "docs"}));
    // Two deletions are followed by a single new listing, not one for each entry.
    QTRY_COMPARE(_f->requests("/list").size(), lists + 1);
    QVERIFY(b.selection().isEmpty());

    // From an entry's menu: the name alone, and the selection is emptied too.
    b.toggle(QStringLiteral("a.txt"));
    // The menu acts on its own row: the title and the request are about c.txt although a.txt is
    // the selected entry.
    b.listView()->activatePart(rowOf(b, "c.txt"), EntryPart::More);
    chooseFrom(&b, "entryMenu", QStringLiteral("Supprimer"));
    d = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(d);
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Supprimer « c.txt » ?"));
    dialogButton(d, QStringLiteral("Supprimer"))->click();
    QTRY_COMPARE(_f->fake.count(QStringLiteral("/api/remote/d1/s1/delete")), 3);
    QTRY_VERIFY(b.selection().isEmpty());
}

void TestBrowserActions::readRightsOfferNoChanges()
{
    Browser &b = open(QStringLiteral("read"));
    b.toggle(QStringLiteral("a.txt"));
    QVERIFY(!b.findChild<QToolButton *>(QStringLiteral("deleteSelection")));
    QVERIFY(!b.findChild<QPushButton *>(QStringLiteral("send")));
    // With read rights the row leaves no room for a menu button, yet the menu can still be
    // requested and then offers the download alone.
    QVERIFY(b.listView()->entryDelegate()->partRect(QRect(0, 0, 600, 62), EntryPart::More).isEmpty());
    b.listView()->activatePart(rowOf(b, "a.txt"), EntryPart::More);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QMenu *menu = b.findChild<QMenu *>(QStringLiteral("entryMenu"));
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Télécharger"));
    menu->close();
}

// The row's buttons are painted by the delegate and are not widgets, so assistive tools depend on
// the accessible tree built for the list. The test uses that tree both to read and to act.
void TestBrowserActions::paintedPartsAreAccessibleButtons()
{
    Browser &b = open();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(b.listView());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), 5);
    QAccessibleInterface *entry = list->child(rowOf(b, "a.txt"));
    QCOMPARE(entry->role(), QAccessible::ListItem);
    QVERIFY(entry->text(QAccessible::Name).startsWith(QStringLiteral("a.txt, 1,0 Ko")));
    QStringList names;
    for (int i = 0; i < entry->childCount(); ++i)
        names << entry->child(i)->text(QAccessible::Name);
    QCOMPARE(names, (QStringList{"Télécharger", "Plus d'actions"}));
    QCOMPARE(entry->child(0)->role(), QAccessible::Button);
    // A press through the accessible interface must start the same download as a click on the
    // painted button.
    entry->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(_f->fake.count(QStringLiteral("/api/download")), 1);
    QCOMPARE(body(_f->fake.requestsTo(QStringLiteral("/api/download")).first()).value("path").toString(), QStringLiteral("a.txt"));

    entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(b.selection(), QStringList{"a.txt"});   // a press is a tap: files get selected
    // With something selected the box comes first among the children, so the download button moves
    // from index 0 to 1.
    QCOMPARE(entry->childCount(), 3);                 // the tick box shows now
    QCOMPARE(entry->child(0)->role(), QAccessible::CheckBox);
    QVERIFY(entry->child(0)->state().checked);
}

QTEST_MAIN(TestBrowserActions)
#include "tst_browser_actions.moc"

/*
 * Opens a Browser against the fake agent held by BrowserFixture and checks moves, histories,
 * address typing, keys, listings and thumbnails by their visible state and by the requests the
 * fake received. Each test puts a fixture in _f, describes the folders as JSON, then drives
 * widgets; moves change segments() at once, while listings arrive later and must be waited for.
 * View choices and the thumbnail cache outlive a browser: init() resets the first, and the
 * thumbnail tests allow for the second. Where a test expects that nothing is sent,
 * sentinelPassed() comes before the count.
 */
#include "browser_fixture.h"
#include "sentinel.h"
#include "pages/browser/address_bar.h"
#include "pages/browser/browser_list.h"
#include "pages/browser/browser_model.h"
#include "pages/browser/thumb_cache.h"
#include "theme/components/search_field.h"
#include "system/app_prefs.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
// Already in the order the tests expect under name sorting: folders first, then files without
// regard to case, so notes.txt precedes Zoo.png.
const QByteArray kRoot = R"([{"name":"2024","dir":true,"modified":1700000000},{"name":"vacances","dir":true},
    {"name":"notes.txt","dir":false,"size":2048,"modified":1700000000},{"name":"Zoo.png","dir":false,"size":100}])";
// The accented name makes the nested paths exercise UTF-8 percent-encoding in
// walkingAndHistories().
const QByteArray kYear = R"([{"name":"été","dir":true},{"name":"a.jpg","dir":false,"size":10}])";
const QByteArray kSummer = R"([{"name":"plage","dir":true},{"name":"b.jpg","dir":false,"size":10}])";
const QByteArray kBeach = R"([{"name":"c.jpg","dir":false,"size":10}])";

// Reads the entries after search and sorting, so the result is what the user sees, in row order.
QStringList shownNames(const Browser &b)
{
    QStringList out;
    for (const FolderEntry &e : b.shown())
        out << e.name;
    return out;
}

// Gives -1 for a name that is not shown; openFolder() polls on that while a listing is on its way.
int rowOf(const Browser &b, const QString &name) { return int(shownNames(b).indexOf(name)); }

// Delivers one press, without a release, straight to the target whatever has focus. sendEvent()
// runs the handlers before returning, so the effect can be checked on the next line. The repeat
// flag imitates a key held down.
void key(QWidget *target, int k, Qt::KeyboardModifiers mods = {}, bool repeat = false)
{
    QKeyEvent press(QEvent::KeyPress, k, mods, QString(), repeat);
    QCoreApplication::sendEvent(target, &press);
}

// Looks only at labels that are really on screen, so a hidden message with leftover text does not
// count. With none visible the result is a null string, which compares equal to an empty one.
QString visibleMessage(const Browser &b)
{
    for (QLabel *l : b.findChildren<QLabel *>())
        if (l->isVisible() && (l->objectName() == QLatin1String("message") || l->objectName() == QLatin1String("error")))
            return l->text();
    return {};
}
} // namespace

class TestBrowser : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir _home;
    // Owns the browser as well as its fake agent: references returned by openDeep() or open() die
    // when this is reset or replaced.
    std::unique_ptr<BrowserFixture> _f;

    // Leaves the browser at the root, already listed, with three nested levels below it ready to
    // open.
    Browser &openDeep()
    {
        _f = std::make_unique<BrowserFixture>();
        // Keys are slash-joined paths from the share's root, which is the empty key. Tests that
        // need a failed listing ask for a path left out of this map.
        _f->folders = {{"", kRoot}, {"2024", kYear}, {"2024/été", kSummer}, {"2024/été/plage", kBeach}};
        Browser &b = _f->open();
        // QTRY_VERIFY leaves with a plain return on failure, which a function returning a
        // reference cannot contain; the lambda takes that return. A timeout is therefore recorded
        // as a failure, but the caller still gets its browser.
        [&] { QTRY_VERIFY(b.listed()); }();
        return b;
    }
    // Acts like a plain click on the row, so nothing may be selected beforehand: with a selection,
    // a click selects instead of opening. listed() turns false as soon as the move starts, which
    // makes the second wait one for the new folder. A failed wait leaves only this helper, not the
    // calling test.
    void openFolder(Browser &b, const QString &name)
    {
        QTRY_VERIFY(b.listed() && rowOf(b, name) >= 0);
        b.listView()->activatePart(rowOf(b, name), EntryPart::Body);
        QTRY_VERIFY(b.listed());
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        // Must stay above the delays the tests put on replies, 300 and 400 ms, or those replies
        // would count as failures.
        agent().setReplyHeadTimeout(5s);
    }
    // The view state is static and shared by all browsers: without this, the size order and grid
    // chosen in searchSortAndViewChoices() would carry over to the next test.
    void init() { Browser::view() = BrowserViewState{}; }
    // QtTest runs this after each test function and data row, even a failed one, so no browser
    // stays open into the next.
    void cleanup() { _f.reset(); }

    void rootBackReturnsToTheList();
    void walkingAndHistories();
    void sameFolderAgainKeepsHistories();
    void crumbsAndButtons();
    void addressEditing();
    void keysInAndOutOfTextFields();
    void mouseBackAndForwardButtons();
    void lateListingAfterAMoveIsDropped();
    void failedListingShowsItsText();
    void searchSortAndViewChoices();
    void contentTexts();
    void dropShareNeverLists();
    void thumbnailsOnlyForVisiblePictures();
    void shareNameWithMarkupShowsAsTyped();
    void thumbnailsGoThroughTheAgentClient();
    void thumbnailWishesEndWithTheirFolder_data();
    void thumbnailWishesEndWithTheirFolder();
    void thumbnailPicturesAreMeasuredBeforeDecoding_data();
    void thumbnailPicturesAreMeasuredBeforeDecoding();
};

void TestBrowser::rootBackReturnsToTheList()
{
    Browser &b = openDeep();
    auto *back = b.findChild<QToolButton *>(QStringLiteral("back"));
    QCOMPARE(back->toolTip(), QStringLiteral("Retour aux partages (Alt+←)"));
    // With no history left, going back is handed to the owner of the browser, which the fixture
    // counts in backs. The button, the key and the mouse must each add exactly one.
    back->click();
    QCOMPARE(_f->backs, 1);
    key(b.listView(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(_f->backs, 2);
    // A list view is a scroll area and gets its mouse events through the viewport, so the press is
    // sent there.
    QTest::mousePress(b.listView()->viewport(), Qt::BackButton, {}, QPoint(5, 5));
    QCOMPARE(_f->backs, 3);
}

void TestBrowser::walkingAndHistories()
{
    Browser &b = openDeep();
    QCOMPARE(shownNames(b), (QStringList{"2024", "vacances", "notes.txt", "Zoo.png"}));
    openFolder(b, "2024");
    openFolder(b, "été");
    openFolder(b, "plage");
    QCOMPARE(b.segments(), (QStringList{"2024", "été", "plage"}));
    QCOMPARE(shownNames(b), QStringList{"c.jpg"});
    // The whole path is one query value: its slashes become %2F and each é becomes the two UTF-8
    // bytes %C3%A9.
    QCOMPARE(_f->requests("/list").last().target, QByteArray("/api/remote/d1/s1/list?path=2024%2F%C3%A9t%C3%A9%2Fplage"));
    QCOMPARE(b.findChild<QToolButton *>(QStringLiteral("back"))->toolTip(), QStringLiteral("Précédent (Alt+←)"));

    // Two steps back from 2024/été/plage pass 2024/été and end in 2024, leaving both deeper
    // folders in the forward history. No wait is needed between them, since segments() changes
    // before the listing arrives.
    b.goBack();
    b.goBack();
    QCOMPARE(b.segments(), QStringList{"2024"});
    QCOMPARE(b.forwardHistory().size(), 2);
    QVERIFY(b.findChild<QToolButton *>(QStringLiteral("forward"))->isEnabled());
    b.goForward();
    QCOMPARE(b.segments(), (QStringList{"2024", "été"}));
    // A new move empties the forward history.
    QTRY_VERIFY(b.listed());
    openFolder(b, "plage");
    QVERIFY(b.forwardHistory().isEmpty());
    QVERIFY(!b.findChild<QToolButton *>(QStringLiteral("forward"))->isEnabled());
    // Going up is a move of its own: the folder being left is added to the back history instead of
    // being taken off it.
    b.goUp();
    QCOMPARE(b.segments(), (QStringList{"2024", "été"}));
    QCOMPARE(b.backHistory().last(), (QStringList{"2024", "été", "plage"}));
}

void TestBrowser::sameFolderAgainKeepsHistories()
{
    Browser &b = openDeep();
    b.toggle(QStringLiteral("notes.txt"));
    b.findChild<SearchField *>(QStringLiteral("search"))->setText(QStringLiteral("no"));
    // Counted before the move, so that the one extra request can be told from those made while
    // opening.
    const int lists = _f->requests("/list").size();
    // The root is already open, so this acts as a reload: the selection and search are emptied and
    // the folder is listed again, but no history entry is added. Otherwise the back button would
    // lead to the same folder.
    b.go({});
    QVERIFY(b.backHistory().isEmpty());
    QVERIFY(b.selection().isEmpty());
    QCOMPARE(b.searchText(), QString());
    QCOMPARE(b.findChild<SearchField *>(QStringLiteral("search"))->text(), QString());
    QTRY_COMPARE(_f->requests("/list").size(), lists + 1);
}

void TestBrowser::crumbsAndButtons()
{
    Browser &b = openDeep();
    openFolder(b, "2024");
    openFolder(b, "été");
    QStringList texts;
    // Three crumbs are fixed (the shares list, the owner, the share) and each folder adds one, so
    // two folders give five. The count is polled before indexing, so that the clicks below do not
    // use an earlier set.
    QTRY_VERIFY((b.addressBar()->crumbs().size() == 5));
    for (Crumb *c : b.addressBar()->crumbs())
        texts << c->accessibleName();
    QCOMPARE(texts, (QStringList{"Partagé avec moi", "Alice", "Photos", "2024", "été"}));
    QVERIFY(b.findChild<QToolButton *>(QStringLiteral("up"))->isEnabled());
    // Folders start at index 3, after the fixed crumbs, so this is 2024.
    b.addressBar()->crumbs()[3]->click();
    QCOMPARE(b.segments(), QStringList{"2024"});
    QTRY_COMPARE(b.addressBar()->crumbs().size(), 4);
    b.addressBar()->crumbs()[2]->click();   // share name: the root
    QVERIFY(b.segments().isEmpty());
    QVERIFY(!b.findChild<QToolButton *>(QStringLiteral("up"))->isEnabled());
    QVERIFY(!b.findChild<QToolButton *>(QStringLiteral("home"))->isEnabled());
    QTRY_COMPARE(b.addressBar()->crumbs().size(), 3);
    // The first crumb leaves for the shares list directly, whatever the back history holds;
    // several moves precede this click, yet backs becomes 1.
    b.addressBar()->crumbs()[0]->click();
    QCOMPARE(_f->backs, 1);
    // The owner's crumb passes on an identifier, not the displayed name Alice.
    b.addressBar()->crumbs()[1]->click();
    QCOMPARE(_f->owners, QStringList{"u-alice"});
}

void TestBrowser::addressEditing()
{
    Browser &b = openDeep();
    openFolder(b, "2024");
    key(b.listView(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(b.editing());
    QLineEdit *field = b.addressBar()->field();
    // The editable address starts with the share's name, then the folders. It comes fully
    // selected, so typing replaces it.
    QCOMPARE(field->text(), QStringLiteral("Photos/2024"));
    QCOMPARE(field->selectedText(), QStringLiteral("Photos/2024"));
    // Focus can arrive after the call that asks for it, so it is polled.
    QTRY_VERIFY(field->hasFocus());
    key(field, Qt::Key_Escape);
    QVERIFY(!b.editing());
    QCOMPARE(b.segments(), QStringList{"2024"});

    b.startEdit();
    QTRY_VERIFY(field->hasFocus());
    // Once the C++ escapes are read this is Photos, two backslashes, 2024, one backslash, été.
    // Backslashes separate like slashes, empty parts are dropped and the leading share name is
    // removed, leaving 2024 and été.
    field->setText(QStringLiteral("Photos\\\\2024\\été"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(!b.editing());
    QCOMPARE(b.segments(), (QStringList{"2024", "été"}));
    QTRY_VERIFY(b.listed());
    // Nothing but separators leaves no part at all, which means the root.
    b.submitAddress(QStringLiteral("//\\"));
    QVERIFY(b.segments().isEmpty());
    // Without the share's name in front, the address is still read from the root. The folder does
    // not exist, so the failure shows only once the agent has answered, hence the wait.
    b.submitAddress(QStringLiteral("nulle/part"));
    QTRY_VERIFY(b.errorText().has_value());
    QCOMPARE(visibleMessage(b), QStringLiteral("Dossier introuvable"));
}

void TestBrowser::keysInAndOutOfTextFields()
{
    Browser &b = openDeep();
    openFolder(b, "2024");
    auto *search = b.findChild<SearchField *>(QStringLiteral("search"));
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("ab"));
    QTest::keyClick(search, Qt::Key_Backspace);
    QCOMPARE(search->text(), QStringLiteral("a"));
    QCOMPARE(b.segments(), QStringList{"2024"});   // Backspace edits, does not go up
    QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(b.selection().isEmpty());             // Ctrl+A selects the field's text
    // The history holds the root from before 2024 was opened, so back leads there although the
    // text field has the focus.
    QTest::keyClick(search, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(b.segments().isEmpty());              // Alt+arrows work even here
    QTRY_VERIFY(b.listed());

    QWidget *list = b.listView();
    list->setFocus();
    key(list, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(b.selection(), (QStringList{"2024", "vacances", "notes.txt", "Zoo.png"}));
    key(list, Qt::Key_Escape);
    QVERIFY(b.selection().isEmpty());
    // The step back above left 2024 in the forward history, so a repeat that counted would be seen
    // as a move. Ignoring repeats keeps a held key from running through the whole history.
    key(list, Qt::Key_Right, Qt::AltModifier, true);   // repeats do not count
    QVERIFY(b.segments().isEmpty());
    key(list, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(b.segments(), QStringList{"2024"});
    QTRY_VERIFY(b.listed());
    // The same key that edited the search text above goes up a folder when the list has it.
    key(list, Qt::Key_Backspace);
    QVERIFY(b.segments().isEmpty());
    QTRY_VERIFY(b.listed());
    // At the root this button is disabled, as crumbsAndButtons() checks, and the shortcut must
    // work from it all the same.
    key(b.findChild<QToolButton *>(QStringLiteral("home")), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(b.editing());
}

void TestBrowser::mouseBackAndForwardButtons()
{
    Browser &b = openDeep();
    openFolder(b, "2024");
    openFolder(b, "été");
    openFolder(b, "plage");
    QTest::mousePress(b.listView()->viewport(), Qt::BackButton, {}, QPoint(5, 5));
    QCOMPARE(b.segments(), (QStringList{"2024", "été"}));
    // The side buttons of the mouse act wherever the pointer is, here over a tool button whose own
    // action is different. Back and up both lead from 2024/été to 2024; the forward press that
    // follows only works if this one went through the history.
    QTest::mousePress(b.findChild<QToolButton *>(QStringLiteral("up")), Qt::BackButton);
    QCOMPARE(b.segments(), QStringList{"2024"});
    QTest::mousePress(b.addressBar(), Qt::ForwardButton);
    QCOMPARE(b.segments(), (QStringList{"2024", "été"}));
}

void TestBrowser::lateListingAfterAMoveIsDropped()
{
    Browser &b = openDeep();
    // Holds back the answer for vacances by 400 ms, long enough to move elsewhere while its
    // request is pending.
    _f->delays.insert(QStringLiteral("vacances"), 400);
    _f->folders.insert(QStringLiteral("vacances"), R"([{"name":"late.txt","dir":false}])");
    b.listView()->activatePart(rowOf(b, "vacances"), EntryPart::Body);
    QCOMPARE(b.segments(), QStringList{"vacances"});
    QVERIFY(!b.listed());
    // Two listings are now under way, and the one asked for first is answered last. Only the
    // answer for the current folder may fill the list.
    b.go({QStringLiteral("2024")});
    QTRY_VERIFY(b.listed());
    QCOMPARE(shownNames(b), (QStringList{"été", "a.jpg"}));
    // The late answer has been written, and has reached the client before the sentinel's.
    const QString listPath = _f->requests("/list").last().path();
    // path() leaves out the query, so all listings share one path and the counts cover the root,
    // vacances and 2024 together. Without this wait the checks below could pass before the late
    // answer had even been sent.
    QTRY_COMPARE(_f->fake.answered(listPath), int(_f->requests("/list").size()));
    QVERIFY(sentinelPassed(_f->fake));
    QCOMPARE(shownNames(b), (QStringList{"été", "a.jpg"}));
    QCOMPARE(b.segments(), QStringList{"2024"});
    QVERIFY(!b.loading());
}

void TestBrowser::failedListingShowsItsText()
{
    Browser &b = openDeep();
    b.go({QStringLiteral("absent")});
    QTRY_COMPARE(b.errorText(), std::optional<QString>(QStringLiteral("Dossier introuvable")));
    QTRY_COMPARE(visibleMessage(b), QStringLiteral("Dossier introuvable"));
    // A folder that failed to open still counts as a move, so back returns to the root. The new
    // listing must clear both the error and its label.
    b.goBack();
    QTRY_VERIFY(b.listed());
    QVERIFY(!b.errorText());
    QCOMPARE(visibleMessage(b), QString());
}

void TestBrowser::searchSortAndViewChoices()
{
    Browser &b = openDeep();
    // The click returns with the menu open, so its entries can be read and triggered from here.
    b.findChild<QToolButton *>(QStringLiteral("sort"))->click();
    QMenu *menu = b.findChild<QMenu *>(QStringLiteral("sortMenu"));
    QStringList labels;
    for (QAction *a : menu->actions())
        labels << a->text();
    QCOMPARE(labels, (QStringList{"Nom", "Taille", "Date"}));
    // Nom bears an icon before anything has been chosen in the menu.
    QVERIFY(!menu->actions()[0]->icon().isNull());
    menu->actions()[1]->trigger();
    menu->close();
    // Choosing Taille also switches to descending order, with no second choice needed.
    QCOMPARE(Browser::view().sort, QStringLiteral("size"));
    QVERIFY(Browser::view().descending);
    // Largest first puts notes.txt, 2048 bytes, above Zoo.png, 100 bytes. Folders stay on top
    // whatever the order.
    QCOMPARE(shownNames(b), (QStringList{"2024", "vacances", "notes.txt", "Zoo.png"}));

    auto *search = b.findChild<SearchField *>(QStringLiteral("search"));
    // Outer spaces and case are ignored when matching, so this finds Zoo.png.
    search->setText(QStringLiteral(" ZOO "));
    QCOMPARE(shownNames(b), QStringList{"Zoo.png"});
    search->clearButton()->click();
    QCOMPARE(shownNames(b).size(), 4);

    auto *view = b.findChild<QToolButton *>(QStringLiteral("view"));
    // The button names what a click will do, not the current state, so its text changes to the
    // list wording once the grid is shown.
    QCOMPARE(view->toolTip(), QStringLiteral("Afficher en grille"));
    view->click();
    QVERIFY(Browser::view().grid);
    QCOMPARE(view->accessibleName(), QStringLiteral("Afficher en liste"));
    QCOMPARE(b.listView()->viewMode(), QListView::IconMode);
}

void TestBrowser::contentTexts()
{
    _f = std::make_unique<BrowserFixture>();
    _f->folders = {{"", "[]"}, {"x", R"([{"name":"a","dir":false}])"}};
    // Rights that allow sending add the invitation to drop files; the read-only browser below gets
    // the short text.
    Browser &b = _f->open(QStringLiteral("read_write"));
    QTRY_COMPARE(visibleMessage(b), QStringLiteral("Dossier vide. Glisse des fichiers sur la fenêtre pour les envoyer ici."));
    b.go({QStringLiteral("x")});
    QTRY_VERIFY(b.listed());
    b.findChild<SearchField *>(QStringLiteral("search"))->setText(QStringLiteral("zz "));
    // The search matches on trimmed text but the message quotes it as typed: the two spaces before
    // the closing quote are the typed one and the one French puts there.
    QCOMPARE(visibleMessage(b), QStringLiteral("Rien ne correspond à « zz  » dans ce dossier."));

    // A second fixture lives beside _f for the rest of the function and is destroyed before
    // cleanup() releases the first.
    auto other = std::make_unique<BrowserFixture>();
    other->folders = {{"", "[]"}};
    Browser &readOnly = other->open(QStringLiteral("read"));
    QTRY_COMPARE(visibleMessage(readOnly), QStringLiteral("Dossier vide"));
    // Controls the rights do not allow are not created at all, rather than hidden, so findChild()
    // gives null.
    QVERIFY(!readOnly.findChild<QPushButton *>(QStringLiteral("send")));
    QCOMPARE(readOnly.findChild<QPushButton *>(QStringLiteral("downloadFolder"))->text(), QStringLiteral("Tout télécharger"));
}

void TestBrowser::dropShareNeverLists()
{
    _f = std::make_unique<BrowserFixture>();
    Browser &b = _f->open(QStringLiteral("drop"));
    QVERIFY(!b.canList() && b.canUpload() && !b.canModify());
    // Checked without waiting: with no listing to ask for, the text is there as soon as the
    // browser opens.
    QCOMPARE(visibleMessage(b), QStringLiteral("Dépôt seul : tu peux envoyer des fichiers ici (bouton Envoyer, ou glisse-les "
                                               "sur la fenêtre), mais pas voir le contenu."));
    QVERIFY(!b.findChild<SearchField *>());
    QVERIFY(!b.findChild<QToolButton *>(QStringLiteral("sort")));
    QVERIFY(!b.findChild<QToolButton *>(QStringLiteral("view")));
    QVERIFY(!b.findChild<QPushButton *>(QStringLiteral("downloadFolder")));
    QVERIFY(b.findChild<QPushButton *>(QStringLiteral("send")));
    // Even an explicit move must not ask for a listing. The sentinel gives a stray request time to
    // reach the fake before the zero is checked.
    b.go({QStringLiteral("x")});
    QVERIFY(sentinelPassed(_f->fake));
    QCOMPARE(_f->requests("/list").size(), 0);
}

void TestBrowser::thumbnailsOnlyForVisiblePictures()
{
    _f = std::make_unique<BrowserFixture>();
    QByteArray many = "[";
    // Names run from img1000 to img1399, all the same length, so sorting by name keeps them in
    // number order.
    for (int i = 0; i < 400; ++i)
        many += QByteArray(i ? "," : "") + R"({"name":"img)" + QByteArray::number(1000 + i) + R"(.jpg","dir":false,"size":100})";
    many += "]";
    // Both are pictures, but huge.jpg, at 70,000,000 bytes, is too large to be asked for, so a
    // single thumbnail request is expected.
    _f->folders = {{"", R"([{"name":"huge.jpg","dir":false,"size":70000000},{"name":"small.png","dir":false,"size":5}])"},
                   {"many", many}};
    Browser &b = _f->open(QStringLiteral("read"));
    QTRY_COMPARE(_f->requests("/thumb").size(), 1);
    const FakeAgent::Request thumb = _f->requests("/thumb").first();
    QCOMPARE(thumb.target, QByteArray("/api/remote/d1/s1/thumb?path=small.png"));
    QCOMPARE(thumb.header("Authorization"), QByteArray("Bearer test-token"));

    b.go({QStringLiteral("many")});
    QTRY_VERIFY(_f->requests("/thumb").size() > 3);
    QVERIFY(sentinelPassed(_f->fake));
    // Whole rows that fit, plus two for rows cut at the top and bottom edges. A viewport ten rows
    // high gives 12, so with the earlier small.png at most 13 requests are allowed out of 400
    // pictures.
    const int visible = int(b.listView()->viewport()->height() / browserRowStyle.rowHeight) + 2;
    QVERIFY2(_f->requests("/thumb").size() <= 1 + visible, qPrintable(QString::number(_f->requests("/thumb").size())));
    QVERIFY(_f->requests("/thumb").last().target.startsWith("/api/remote/d1/s1/thumb?path=many%2Fimg"));
}

// The share's name was chosen by its owner: markup in it is shown as typed in the header.
void TestBrowser::shareNameWithMarkupShowsAsTyped()
{
    _f = std::make_unique<BrowserFixture>();   // the agent the browser lists from
    RemoteShare share = BrowserFixture::share(QStringLiteral("read"));
    share.shareName = QStringLiteral("<img src=\"file://hote/x.png\">Photos");
    // Built by hand because the share is altered first; the two callbacks do nothing, as this test
    // never leaves the browser.
    Browser browser(share, [] {}, [](const QString &) {});
    browser.show();
    QLabel *title = nullptr;
    for (QLabel *label : browser.findChildren<QLabel *>())
        if (label->text() == share.shareName)
            title = label;
    QVERIFY(title);
    // A QLabel detects rich text by default and would render a name that looks like HTML, loading
    // the image it points to. The format must therefore be set explicitly.
    QCOMPARE(title->textFormat(), Qt::PlainText);
}

// A thumbnail's reply that redirects elsewhere is not followed: the token stays here.
void TestBrowser::thumbnailsGoThroughTheAgentClient()
{
    FakeAgent elsewhere;
    // This host would answer if asked, so an empty request list at the end means that the redirect
    // was never followed.
    elsewhere.onJson("GET", QStringLiteral("/steal"), "{}");
    _f = std::make_unique<BrowserFixture>();
    _f->folders = {{"", R"([{"name":"moved.png","dir":false,"size":5}])"}};
    _f->fake.setHandler([&](const FakeAgent::Request &r) {
        if (r.path().endsWith(QLatin1String("/thumb"))) {
            FakeAgent::Reply reply;
            reply.status = 302;
            reply.location = "http://" + elsewhere.address().toUtf8() + "/steal";
            return reply;
        }
        return FakeAgent::json(_f->folders.value(QString()));
    });
    Browser &b = _f->open(QStringLiteral("read"));
    // Counted by target: the shared cache may still be sending an earlier test's queued wishes,
    // and those reach whichever agent is current.
    const auto asked = [this] {
        qsizetype n = 0;
        for (const FakeAgent::Request &r : _f->requests("/thumb"))
            n += r.target == "/api/remote/d1/s1/thumb?path=moved.png";
        return n;
    };
    QTRY_COMPARE(asked(), 1);
    // The cache keys its pictures by this URL, so it must be built exactly as the browser builds
    // it.
    const QString url = agent().thumbUrl(QStringLiteral("d1"), QStringLiteral("s1"), QStringLiteral("moved.png"));
    // Once the cache has given up on the picture, a followed redirect would have reached the other host.
    QTRY_VERIFY(ThumbCache::instance().hasFailed(url));
    QVERIFY(elsewhere.requests().isEmpty());
    QVERIFY(b.isVisible());
}

void TestBrowser::thumbnailWishesEndWithTheirFolder_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("another folder opened") << false;
    QTest::newRow("the browser closed") << true;
}

// Four thumbnails are out and the other visible pictures wait; once the folder is left, the
// four answers must not let the waiting ones go out for rows no longer shown.
void TestBrowser::thumbnailWishesEndWithTheirFolder()
{
    QFETCH(bool, closed);
    _f = std::make_unique<BrowserFixture>();
    QByteArray many = "[";
    for (int i = 0; i < 60; ++i)
        many += QByteArray(i ? "," : "") + R"({"name":"w)" + QByteArray::number(100 + i) + R"(.jpg","dir":false,"size":100})";
    many += "]";
    _f->folders = {{"", R"([{"name":"docs","dir":true}])"}, {"pics", many}, {"docs", "[]"}};
    _f->fake.setHandler([this](const FakeAgent::Request &r) {
        if (r.path().endsWith(QLatin1String("/thumb"))) {
            // The body cannot be decoded, so each answered wish ends as failed, which gives the
            // test something to wait on. The delay keeps the first requests pending while the
            // folder is left.
            FakeAgent::Reply reply = FakeAgent::json("not a picture");
            reply.delayMs = 300;
            return reply;
        }
        return FakeAgent::json(_f->folders.value(BrowserFixture::queryPath(r)));
    });
    Browser &b = _f->open(QStringLiteral("read"));
    b.go({QStringLiteral("pics")});
    // The cache sends no more than maxRunning requests at a time, so the count stops there while
    // the other visible rows wait.
    QTRY_COMPARE(_f->requests("/thumb").size(), ThumbCache::maxRunning);
    const QList<FakeAgent::Request> sent = _f->requests("/thumb");

    if (closed)
        _f->browser.reset();
    else
        b.go({QStringLiteral("docs")});
    // Each answer frees a place that a waiting wish would take at once.
    for (const FakeAgent::Request &r : sent) {
        // For a thumbnail request the query path is the picture's own, such as pics/w100.jpg,
        // which gives back the URL the cache knows it by.
        const QString url = agent().thumbUrl(QStringLiteral("d1"), QStringLiteral("s1"), BrowserFixture::queryPath(r));
        QTRY_VERIFY(ThumbCache::instance().hasFailed(url));
    }
    QVERIFY(sentinelPassed(_f->fake));
    QCOMPARE(_f->requests("/thumb").size(), ThumbCache::maxRunning);
}

namespace {
// A PNG that claims a size and holds no pixels: enough for a reader to tell the size.
QByteArray pngHead(quint32 width, quint32 height)
{
    // PNG stores numbers with the highest byte first: 10000, or 0x2710, becomes 00 00 27 10. The
    // length is passed because such bytes often include zeros.
    const auto be32 = [](quint32 v) -> QByteArray {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // The CRC-32 that PNG requires, one bit at a time: it starts from all ones and is inverted at
    // the end. The subtraction gives all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied only in the first case.
    const auto crc = [](const QByteArray &data) {
        quint32 c = 0xFFFFFFFFu;
        for (char byte : data) {
            c ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    // Holds the type name as well as the data, ready for the checksum. The data is 4 + 4 + 5 = 13
    // bytes, the length written in front of it below. The explicit 5 keeps the zero bytes, at
    // which a plain C string would end.
    const QByteArray ihdr = "IHDR" + be32(width) + be32(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const auto chunk = [&](const QByteArray &type, const QByteArray &data) -> QByteArray {
        return be32(quint32(data.size())) + type + data + be32(crc(type + data));
    };
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc(ihdr)) + chunk("IDAT", {}) + chunk("IEND", {});
}
} // namespace

void TestBrowser::thumbnailPicturesAreMeasuredBeforeDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("claimed");   // what the header says, read without decoding
    QTest::addColumn<QSize>("decoded");   // invalid: refused
    QImage wide(2000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
    // 10000 by 8000 is 80 million pixels, claimed by a few dozen bytes: the refusal must come from
    // the header alone.
    QTest::newRow("an 80-megapixel claim is refused unread") << pngHead(10000, 8000) << QSize(10000, 8000) << QSize();
    // The picture is twice as wide as high, so the longer side is brought down to maxSide and the
    // other to half of it.
    QTest::newRow("a large picture comes at thumbnail size")
        << png << QSize(2000, 1000) << QSize(ThumbCache::maxSide, ThumbCache::maxSide / 2);
    QTest::newRow("not a picture") << QByteArray("<html>") << QSize() << QSize();
}

void TestBrowser::thumbnailPicturesAreMeasuredBeforeDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, claimed);
    QFETCH(QSize, decoded);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Shows that the header is readable and claims the intended size, so a refusal below is not
    // just the result of malformed data.
    QCOMPARE(QImageReader(&buffer).size(), claimed);
    const QImage image = ThumbCache::decode(bytes);
    // A null image reports 0 by 0, which differs from the invalid QSize() used in the table for a
    // refusal, so it is converted first.
    QCOMPARE(image.isNull() ? QSize() : image.size(), decoded);
}

// Provides main() with an application object. The class is declared in a source file, so its
// generated moc code has to be included after it.
QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"

#include "sentinel.h"
#include "shown_text.h"
#include "api/agent.h"
#include "await_task.h"
#include "fake_agent.h"
#include "menu_helpers.h"
#include "pages/browser/browser.h"
#include "pages/browser/address_bar.h"
#include "pages/remote/remote_page.h"
#include "pages/remote/share_rows.h"
#include "theme/components/lazy_list.h"
#include "theme/components/search_field.h"
#include "system/app_prefs.h"
#include "theme/hover_row.h"
#include "theme/side_item.h"

#include <QScrollBar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QAccessible>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

const QByteArray kShares = R"([
 {"device_id":"d1","share_id":"s1","share_name":"Photos","owner":"u-alice","owner_name":"Alice","device_name":"Portable",
  "online":true,"last_seen":null,"rights":"read","groups":[{"id":"g1","name":"Famille"}],"direct":false},
 {"device_id":"d2","share_id":"s2","share_name":"Budget","owner":"u-bob","owner_name":"Bob","device_name":"Tour",
  "online":false,"last_seen":null,"rights":"read_write","groups":null,"direct":true},
 {"device_id":"d1","share_id":"s3","share_name":"Archives","owner":"u-alice","owner_name":"Alice","device_name":"Portable",
  "online":false,"last_seen":null,"rights":"drop","groups":null,"direct":false}])";

LazyList *shareList(const RemotePage &page) { return page.findChild<LazyList *>(QStringLiteral("list")); }

// The share rows built now, in the order shown.
QList<HoverRow *> rows(const RemotePage &page)
{
    QList<HoverRow *> out;
    const LazyList *list = shareList(page);
    if (list->isVisible())
        for (const QString &key : list->builtKeys())
            out.append(static_cast<HoverRow *>(list->rowFor(key)));
    return out;
}

QStringList rowNames(const RemotePage &page)
{
    QStringList out;
    for (HoverRow *row : rows(page))
        if (!row->property("shareKey").isNull())
            out << row->accessibleName();
    return out;
}

// The side entry shown for a filter key (rows waiting for reuse keep their last name).
SideItem *side(const RemotePage &page, const QString &key)
{
    for (SideItem *item : page.findChildren<SideItem *>(QStringLiteral("side:") + key))
        if (!item->parentWidget()->isHidden())
            return item;
    return nullptr;
}

QMenu *openMenu(RemotePage &page, const char *button, const char *menu)
{
    // Menus close themselves and go later: drop the closed ones first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page.findChild<QAbstractButton *>(QLatin1String(button))->click();
    return page.findChild<QMenu *>(QLatin1String(menu));
}


} // namespace

class TestRemotePage : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir _home;
    std::unique_ptr<FakeAgent> _fake;

    std::unique_ptr<RemotePage> makePage(const QByteArray &body = kShares)
    {
        _fake = std::make_unique<FakeAgent>();
        _fake->onJson("GET", "/api/remote", body);
        _fake->onJson("GET", "/api/remote/d1/s1/list", "[]");
        agent().setHome(_fake->home());
        auto page = std::make_unique<RemotePage>();
        page->resize(1100, 700);
        page->show();
        page->setActive(true);
        return page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        agent().setReplyHeadTimeout(5s);
    }
    void init()
    {
        RemotePage::view() = RemoteViewState{};
        prefs().favorites.clear();
        prefs().recents.clear();
    }

    void emptyListShowsInboxOnly();
    void failedLoadShowsTextUntilALoadSucceeds();
    void listWithCountsRowsAndAccessibleNames();
    void starTogglesFavouriteAndCounts();
    void namesWithControlsShowAsTheyAre();
    void starShowsTheFavouritesNotTheClick();
    void starPressedByItsAccessibleActionIsSaved();
    void filterMenuLabelAndClear();
    void sortAndViewButtons();
    void searchAndNoMatchTexts();
    void openingAShareRecordsItAndBrowses();
    void refreshOnlyWhileActiveAndNoShareOpen();
    void rebuildsKeepFocusAndScroll();
    void lateFailureOfAnOlderLoadIsDropped();
    void showingThePageLoadsOnce();
};

void TestRemotePage::emptyListShowsInboxOnly()
{
    auto page = makePage("[]");
    const auto inboxShown = [&] {
        for (QLabel *l : page->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == QStringLiteral("Personne ne partage encore de dossier avec toi."))
                return true;
        return false;
    };
    QTRY_VERIFY(inboxShown());
    QVERIFY(!page->findChild<QLabel *>(QStringLiteral("count"))->isVisible());
    QVERIFY(!page->findChild<QWidget *>(QStringLiteral("sidePanel"))->isVisible());
    QVERIFY(!page->findChild<QWidget *>(QStringLiteral("search"))->isVisible());
}

void TestRemotePage::failedLoadShowsTextUntilALoadSucceeds()
{
    auto page = makePage();
    _fake->onJson("GET", "/api/remote", R"({"error":"disque plein"})", 500);
    QTRY_VERIFY(page->errorText().has_value() || !page->all().isEmpty());
    // Whatever came first, the failing answer now wins the next load.
    page->findChild<QPushButton *>(QStringLiteral("refresh"))->click();
    QTRY_VERIFY(page->errorText().has_value());
    auto *error = page->findChild<QLabel *>(QStringLiteral("error"));
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), *page->errorText());
    _fake->onJson("GET", "/api/remote", kShares);
    page->findChild<QPushButton *>(QStringLiteral("refresh"))->click();
    QTRY_VERIFY(!page->errorText());
    QTRY_VERIFY(!error->isVisible());
    QCOMPARE(rows(*page).size(), 3);
}

void TestRemotePage::listWithCountsRowsAndAccessibleNames()
{
    prefs().favorites = {"d1/s1", "ghost/s9"};
    prefs().recents = {"d2/s2", "ghost/s8"};
    auto page = makePage();
    QTRY_COMPARE(rows(*page).size(), 3);
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("count"))->text(), QStringLiteral("3 partages"));
    QCOMPARE(rowNames(*page), (QStringList{"Archives, Alice, Portable, Dépôt seul, jamais vu", "Budget, Bob, Tour, Lecture et écriture, jamais vu",
                                           "Photos, Alice, Portable, Lecture, En ligne"}));
    QCOMPARE(side(*page, "all")->count(), 3);
    QCOMPARE(side(*page, "fav")->count(), 1);
    QCOMPARE(side(*page, "recent")->count(), 1);
    QCOMPARE(side(*page, "direct")->count(), 1);
    QCOMPARE(side(*page, "person:u-alice")->count(), 2);
    QCOMPARE(side(*page, "group:g1")->label(), QStringLiteral("Famille"));
    QVERIFY(side(*page, "all")->isSelected());

    // Row details: owner · device · groups, and the status text.
    auto *photos = static_cast<ShareItem *>(rows(*page).last());
    QCOMPARE(photos->detailText(), QStringLiteral("Alice · Portable · Famille"));
    QCOMPARE(photos->statusText(), QStringLiteral("En ligne"));
    QCOMPARE(static_cast<ShareItem *>(rows(*page).first())->statusText(), QStringLiteral("jamais vu"));
    QVERIFY(photos->focusPolicy() & Qt::TabFocus);

    side(*page, "person:u-alice")->click();
    QTRY_COMPARE(rows(*page).size(), 2);
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("count"))->text(), QStringLiteral("2 partages"));
    QVERIFY(side(*page, "person:u-alice")->isSelected());
}

// A share named to pass for a document, by an owner whose name breaks lines: the row paints
// and reads the characters in their real order, on one line.
void TestRemotePage::namesWithControlsShowAsTheyAre()
{
    auto page = makePage(QByteArray(R"([{"device_id":"d1","share_id":"s1","share_name":"facture\u202Efdp.exe",
      "owner":"u-x","owner_name":"Ali\nce","device_name":"Tour\u2066","online":true,"last_seen":null,"rights":"read",
      "groups":null,"direct":true}])"));
    QTRY_COMPARE(rows(*page).size(), 1);
    HoverRow *row = rows(*page).first();
    QCOMPARE(row->accessibleName(), QStringLiteral("facturefdp.exe, Ali ce, Tour, Lecture, En ligne"));
    TextRecorder painted;
    row->render(&painted);
    QVERIFY2(painted.texts.contains(QStringLiteral("facturefdp.exe")), qPrintable(painted.texts.join(QLatin1Char('|'))));
    for (const QString &text : std::as_const(painted.texts))
        QVERIFY2(!text.contains(QChar(0x202E)) && !text.contains(QChar(0x2066)) && !text.contains(QLatin1Char('\n')),
                 qPrintable(text));
    const QString star = row->findChild<QAbstractButton *>()->accessibleName();
    QVERIFY2(star.contains(QStringLiteral("facturefdp.exe")), qPrintable(star));
}

// Screen readers hear the star's state: it follows the favourites, and a click that changed
// nothing (no action behind it) leaves it as it was.
void TestRemotePage::starShowsTheFavouritesNotTheClick()
{
    StarButton star;
    star.click();
    QVERIFY(!star.isChecked());
    star.setFavorite(true, QStringLiteral("Archives"));
    QVERIFY(star.isChecked());
    star.click();
    QVERIFY(star.isChecked());
}

// Screen readers press a toggle by its Toggle action, which changes the state without a click.
void TestRemotePage::starPressedByItsAccessibleActionIsSaved()
{
    auto page = makePage();
    QTRY_COMPARE(rows(*page).size(), 3);
    StarButton *star = rows(*page).first()->findChild<StarButton *>();
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(star)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(prefs().favorites, QStringList{"d1/s3"});
    QTRY_COMPARE(side(*page, "fav")->count(), 1);
    star = rows(*page).first()->findChild<StarButton *>();
    QVERIFY(star->isChecked());
    QAccessible::queryAccessibleInterface(star)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(prefs().favorites, QStringList{});
}

void TestRemotePage::starTogglesFavouriteAndCounts()
{
    auto page = makePage();
    QTRY_COMPARE(rows(*page).size(), 3);
    side(*page, "fav")->click();
    QTRY_VERIFY(page->findChild<QLabel *>(QStringLiteral("noneShown"))->isVisible());
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("noneShown"))->text(),
             QStringLiteral("Aucun favori : clique sur l'étoile d'un partage pour l'épingler ici."));
    side(*page, "all")->click();
    QTRY_COMPARE(rows(*page).size(), 3);
    StarButton *star = rows(*page).first()->findChild<StarButton *>();
    QCOMPARE(star->accessibleName(), QStringLiteral("Ajouter Archives aux favoris"));
    // A toggle for screen readers: its checked state is whether the share is pinned.
    QAccessibleInterface *toggle = QAccessible::queryAccessibleInterface(star);
    QVERIFY(toggle->state().checkable);
    QVERIFY(!toggle->state().checked);
    star->click();
    QCOMPARE(prefs().favorites, QStringList{"d1/s3"});
    QTRY_COMPARE(side(*page, "fav")->count(), 1);
    star = rows(*page).first()->findChild<StarButton *>();
    QVERIFY(star->isFavorite());
    QCOMPARE(star->toolTip(), QStringLiteral("Retirer des favoris"));
    QCOMPARE(star->accessibleName(), QStringLiteral("Retirer Archives des favoris"));
    QVERIFY(QAccessible::queryAccessibleInterface(star)->state().checked);
    side(*page, "fav")->click();
    QTRY_COMPARE(rowNames(*page), QStringList{"Archives, Alice, Portable, Dépôt seul, jamais vu"});
}

void TestRemotePage::filterMenuLabelAndClear()
{
    auto page = makePage();
    QTRY_COMPARE(rows(*page).size(), 3);
    auto *filter = page->findChild<QPushButton *>(QStringLiteral("filter"));
    QCOMPARE(filter->text(), QStringLiteral("Filtres"));
    QMenu *menu = openMenu(*page, "filter", "filterMenu");
    QCOMPARE(entries(menu), (QStringList{"Lecture", "Lecture et écriture", "Dépôt seul", "-", "En ligne seulement"}));
    choose(menu, "Lecture");
    menu = openMenu(*page, "filter", "filterMenu");
    choose(menu, "En ligne seulement");
    QTRY_COMPARE(filter->text(), QStringLiteral("Filtres (2)"));
    QCOMPARE(rowNames(*page), QStringList{"Photos, Alice, Portable, Lecture, En ligne"});
    menu = openMenu(*page, "filter", "filterMenu");
    QCOMPARE(entries(menu), (QStringList{"Lecture*", "Lecture et écriture", "Dépôt seul", "-", "En ligne seulement*", "-",
                                         "Enlever les filtres"}));
    choose(menu, "Enlever les filtres");
    QTRY_COMPARE(filter->text(), QStringLiteral("Filtres"));
    QCOMPARE(rows(*page).size(), 3);
}

void TestRemotePage::sortAndViewButtons()
{
    auto page = makePage();
    QTRY_COMPARE(rows(*page).size(), 3);
    QMenu *menu = openMenu(*page, "sort", "sortMenu");
    QCOMPARE(entries(menu), (QStringList{"Nom*", "Personne", "En ligne d'abord"}));
    choose(menu, "En ligne d'abord");
    QTRY_COMPARE(rowNames(*page).first(), QStringLiteral("Photos, Alice, Portable, Lecture, En ligne"));
    auto *viewButton = page->findChild<QToolButton *>(QStringLiteral("view"));
    QCOMPARE(viewButton->toolTip(), QStringLiteral("Afficher en grille"));
    viewButton->click();
    QTRY_COMPARE(viewButton->accessibleName(), QStringLiteral("Afficher en liste"));
    QVERIFY(RemotePage::view().grid);
    QTRY_COMPARE(rows(*page).size(), 3);
    QVERIFY(rows(*page).first()->cardStyle());   // tiles are cards of their own
    QVERIFY(rows(*page).first()->findChild<StarButton *>());
}

void TestRemotePage::searchAndNoMatchTexts()
{
    auto page = makePage();
    QTRY_COMPARE(rows(*page).size(), 3);
    auto *search = page->findChild<SearchField *>(QStringLiteral("search"));
    QVERIFY(!search->clearButton()->isVisible());
    QTest::keyClicks(search, QStringLiteral("  TOUR "));
    QTRY_COMPARE(rowNames(*page), QStringList{"Budget, Bob, Tour, Lecture et écriture, jamais vu"});
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("count"))->text(), QStringLiteral("1 partage"));
    QVERIFY(search->clearButton()->isVisible());
    search->setText(QStringLiteral("nulle part"));
    QTRY_VERIFY(page->findChild<QLabel *>(QStringLiteral("noneShown"))->isVisible());
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("noneShown"))->text(), QStringLiteral("Aucun partage ne correspond."));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("count"))->text(), QStringLiteral("0 partage"));
    search->clearButton()->click();
    QCOMPARE(page->searchText(), QString());
    QTRY_COMPARE(rows(*page).size(), 3);
}

void TestRemotePage::openingAShareRecordsItAndBrowses()
{
    auto page = makePage();
    QTRY_COMPARE(rows(*page).size(), 3);
    page->findChild<SearchField *>(QStringLiteral("search"))->setText(QStringLiteral("o"));
    RemotePage::view().sort = QStringLiteral("person");
    prefs().recents = {"d2/s2"};
    rows(*page).last()->click();   // Photos
    QCOMPARE(prefs().recents, (QStringList{"d1/s1", "d2/s2"}));
    QVERIFY(page->browser());
    QTRY_VERIFY(page->browser()->isVisible());
    QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("refresh"))->isVisible());

    // Back: the list as it was, search included.
    page->browser()->goBack();
    QTRY_VERIFY(!page->browser());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(page->findChild<QPushButton *>(QStringLiteral("refresh"))->isVisible());
    QCOMPARE(page->searchText(), QStringLiteral("o"));
    QCOMPARE(page->findChild<SearchField *>(QStringLiteral("search"))->text(), QStringLiteral("o"));

    // The owner crumb: the list filtered to that person.
    page->openShare(page->all().first());
    QTRY_VERIFY(page->browser());
    QList<Crumb *> crumbs = page->browser()->addressBar()->crumbs();
    QTRY_VERIFY((crumbs = page->browser()->addressBar()->crumbs()).size() >= 2);
    QCOMPARE(crumbs[1]->accessibleName(), QStringLiteral("Alice"));
    crumbs[1]->click();
    QTRY_VERIFY(!page->browser());
    QCOMPARE(RemotePage::view().filter, QStringLiteral("person:u-alice"));
    QTRY_VERIFY(side(*page, "person:u-alice") && side(*page, "person:u-alice")->isSelected());
}

void TestRemotePage::refreshOnlyWhileActiveAndNoShareOpen()
{
    auto page = makePage();
    QTRY_COMPARE(rows(*page).size(), 3);
    auto *timer = page->findChild<QTimer *>();
    QCOMPARE(timer->interval(), 30000);
    QVERIFY(timer->isActive());
    timer->setInterval(40);
    const int before = _fake->count("/api/remote");
    QTRY_VERIFY(_fake->count("/api/remote") >= before + 2);

    page->setActive(false);
    QVERIFY(sentinelPassed(*_fake));
    const int inactive = _fake->count("/api/remote");
    QTest::qWait(200);   // five periods of the quickened timer
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count("/api/remote"), inactive);

    page->setActive(true);   // reactivation loads once at once
    QTRY_VERIFY(_fake->count("/api/remote") > inactive);

    page->openShare(page->all().first());
    QVERIFY(sentinelPassed(*_fake));
    const int open = _fake->count("/api/remote");
    QTest::qWait(200);
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count("/api/remote"), open);
    QVERIFY(timer->isActive());
}

// Lists brought up to date under the user (a star, a person chosen far down the panel) keep the
// keyboard on the same control and the column where it was scrolled; rows are built for the
// shares in view only.
void TestRemotePage::rebuildsKeepFocusAndScroll()
{
    QJsonArray many;
    for (int i = 0; i < 300; ++i)
        many.append(QJsonObject{{"device_id", "d"}, {"share_id", QStringLiteral("s%1").arg(i)},
                                {"share_name", QStringLiteral("Partage %1").arg(i, 3, 10, QLatin1Char('0'))},
                                {"owner", QStringLiteral("u%1").arg(i, 3, 10, QLatin1Char('0'))},
                                {"owner_name", QStringLiteral("Personne %1").arg(i, 3, 10, QLatin1Char('0'))},
                                {"device_name", "PC"}, {"online", true}, {"rights", "read"}});
    auto page = makePage(QJsonDocument(many).toJson());
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    LazyList *list = shareList(*page);
    QTRY_COMPARE(list->count(), 300);
    QVERIFY(list->rowWidgetCount() < 40);

    // The keyboard walks to the last share; starring it keeps the star focused and the view put.
    QVERIFY(list->focusItem(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    StarButton *star = static_cast<ShareItem *>(list->rowAt(299))->star();
    star->setFocus(Qt::TabFocusReason);
    const int listScrolled = list->scrollValue();
    QVERIFY(listScrolled > 0);
    QTest::keyClick(star, Qt::Key_Space);
    QTRY_COMPARE(prefs().favorites, QStringList{"d/s299"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(static_cast<ShareItem *>(list->rowAt(299))->star(), star);
    QVERIFY(star->isFavorite());
    QCOMPARE(QApplication::focusWidget(), star);
    QCOMPARE(list->scrollValue(), listScrolled);

    // A person far down the side panel, chosen with the keyboard.
    auto *panel = page->findChild<LazyList *>(QStringLiteral("sidePanel"));
    const int far = panel->indexOf(QStringLiteral("person:u299"));
    QVERIFY(far > 290);
    QVERIFY(panel->focusItem(far));
    const int scrolled = panel->scrollValue();
    QVERIFY(scrolled > 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(RemotePage::view().filter, QStringLiteral("person:u299"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SideItem *chosen = side(*page, "person:u299");
    QVERIFY(chosen->isSelected());
    QCOMPARE(QApplication::focusWidget(), chosen);
    QCOMPARE(panel->scrollValue(), scrolled);
    QCOMPARE(list->scrollValue(), 0);   // another filter starts at the top
    QCOMPARE(rowNames(*page), QStringList{"Partage 299, Personne 299, PC, Lecture, En ligne"});
}

// Loads overlap; a failure that comes back after a newer load was shown must not replace it.
void TestRemotePage::lateFailureOfAnOlderLoadIsDropped()
{
    auto page = makePage();
    QTRY_COMPARE(rows(*page).size(), 3);
    int remoteCalls = 0;
    _fake->setHandler([&](const FakeAgent::Request &request) {
        FakeAgent::Reply reply;
        if (request.path() == QLatin1String("/api/remote")) {
            if (remoteCalls++ == 0) {   // the older load: slow, and failing
                reply.status = 500;
                reply.body = R"({"error":"Agent occupé"})";
                reply.delayMs = 400;
            } else {
                reply.body = QJsonDocument(QJsonArray{QJsonDocument::fromJson(kShares).array().first()}).toJson();
            }
        } else {   // the sentinel: answered well after the slow failure
            reply.body = "{}";
            reply.delayMs = 800;
        }
        return reply;
    });
    page->load();
    QTRY_COMPARE(remoteCalls, 1);
    page->load();
    QTRY_COMPARE(rows(*page).size(), 1);
    bool sentinel = false;
    [](bool &done) -> QCoro::Task<> {
        co_await agent().get(QStringLiteral("/sentinel"));
        done = true;
    }(sentinel);
    QTRY_VERIFY_WITH_TIMEOUT(sentinel, 5000);
    QCOMPARE(remoteCalls, 2);
    QVERIFY(!page->errorText());
    QCOMPARE(rowNames(*page), QStringList{"Photos, Alice, Portable, Lecture, En ligne"});
}

// The page is built with the others and then shown: one load, not one for each.
void TestRemotePage::showingThePageLoadsOnce()
{
    auto page = makePage();
    QTRY_COMPARE(rows(*page).size(), 3);
    QVERIFY(awaitTask(agent().get(QStringLiteral("/api/remote/d1/s1/list"))).value);   // sent after both
    QCOMPARE(_fake->count("/api/remote"), 1);
}

QTEST_MAIN(TestRemotePage)
#include "tst_remote_page.moc"

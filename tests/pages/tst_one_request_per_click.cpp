// One request per click, over the screens' actions: a second click, a click on the other button
// of the same action, a second Enter or the same menu entry chosen again while the first request
// is out sends nothing more. Rows the lists hand from item to item keep the busy state with the
// item: a rebuilt card still refuses, a row rebound to another item does not.
#include "api/agent.h"
#include "await_task.h"
#include "browser/browser_fixture.h"
#include "card_button.h"
#include "dialog_helpers.h"
#include "fake_agent.h"
#include "fake_native.h"
#include "menu_helpers.h"
#include "pages/admin/admin_page.h"
#include "pages/agents/agent_detail.h"
#include "pages/agents/agents_page.h"
#include "pages/browser/browser.h"
#include "pages/browser/browser_list.h"
#include "pages/people/circle_row.h"
#include "pages/people/circles_tab.h"
#include "pages/people/friends_tab.h"
#include "pages/people/groups_tab.h"
#include "pages/people/people_page.h"
#include "pages/settings/settings_page.h"
#include "pages/shares/shares_page.h"
#include "pages/transfers/transfers_page.h"
#include "recording_runner.h"
#include "sentinel.h"
#include "system/autostart.h"
#include "window/app_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
// Answers both /api/coord/v1/me and /api/me in screen(). The device id d-srv is also the one given
// to AgentDetail and the one at the end of the DELETE path in kActions, so the three change
// together.
const QByteArray kMe = R"({"id":"u-camille","display_name":"Camille","friend_code":"FN-1234-5678-9012",
  "devices":[{"id":"d-srv","name":"Serveur","agent":true,"online":true}]})";
// Used twice: as the reply to /api/status, and parsed straight into the object SettingsPage is
// built from, so the page and the agent tell the same story.
const QByteArray kStatus = R"({"enrolled":true,"device_name":"PC","device_id":"d-salon","coordinator":"coord.exemple.fr:7443"})";
// Max is a friend who is not in Famille, where the user may manage Zoé.
const QByteArray kFriends = R"({"friends":[{"id":"u-max","display_name":"Max"}]})";
// g1 and u-zoe come back in the paths of kActions and of the data rows, and g1 is the group
// screen() opens. A renamed id here has to be renamed there too.
const QByteArray kGroups = R"({"groups":[{"id":"g1","name":"Famille","my_role":"owner","codes":[],
  "members":[{"user":{"id":"u-zoe","display_name":"Zoé"},"role":"member"}]}]})";
// The viewer, and a member the viewer may manage.
const QByteArray kUsers = R"([
 {"account":{"id":"u-camille","display_name":"Camille","role":"admin","protected":true,"agents":true,"friend_code":"KQ7M-4TZP"},"devices":1,"created_at":1700000000},
 {"account":{"id":"u-lea","display_name":"Léa","role":"member","protected":false,"agents":true,"friend_code":"LEAD-8842"},"devices":1,"created_at":1700000000}])";
// A running transfer, and a finished one for "Effacer les terminés".
const QByteArray kTransfers = R"([{"id":1,"name":"a.txt","state":"running","size":1000,"done":10},
  {"id":2,"name":"b.txt","state":"done","size":10,"done":10}])";

// The actions' requests, left unanswered.
constexpr const char *kActions[] = {
    "POST /api/coord/v1/me/agent-invite", "POST /api/invite-device", "POST /api/coord/v1/friends",
    "POST /api/coord/v1/groups/join", "POST /api/coord/v1/groups/g1/invite", "POST /api/coord/v1/groups/g1/members/u-zoe/role",
    "POST /api/coord/v1/admin/users/u-lea/role", "DELETE /api/coord/v1/me/devices/d-srv", "POST /api/download",
    "POST /api/remote/d1/s1/delete", "POST /api/transfers/1/pause", "POST /api/transfers/1/cancel", "POST /api/transfers/clear"};

// A reply that never comes keeps the first request in flight for the whole row. Were it answered,
// the action would be over and a second click could rightly send again, so the count would prove
// nothing.
FakeAgent::Reply hanging()
{
    FakeAgent::Reply reply;
    reply.hang = true;
    return reply;
}
} // namespace

class TestOneRequestPerClick : public QObject
{
    Q_OBJECT
private:
    // FENU_HOME points here during the tests. The folder is removed with the test object, after
    // the last row.
    QTemporaryDir _home;
    // Declared ahead of _native, whose initializer calls _pair.native(): members are built in
    // declaration order, so swapping the two would use the pair before it exists.
    channel::Pair _pair;
    FakeNative _native{_pair.native()};
    // setProcessRunner() gets its address, so it has to live as long as the rows run. Being a
    // member of the test object ensures that.
    RecordingRunner _runner;

    // The screen of the row, shown and loaded, with the action's request left unanswered.
    std::unique_ptr<QWidget> screen(const QString &name, FakeAgent &fake)
    {
        // The GET answers are registered before a widget exists, so a page that loads as soon as
        // it is built or activated finds them ready. All screens get the same set, whichever part
        // of it they ask for.
        fake.onJson("GET", "/api/coord/v1/me", kMe);
        fake.onJson("GET", "/api/coord/v1/friends", kFriends);
        fake.onJson("GET", "/api/coord/v1/circles", "[]");
        fake.onJson("GET", "/api/coord/v1/groups", kGroups);
        fake.onJson("GET", "/api/me", kMe);
        fake.onJson("GET", "/api/status", kStatus);
        fake.onJson("GET", "/api/shares", "[]");
        fake.onJson("GET", "/api/coord/v1/admin/users", kUsers);
        fake.onJson("GET", "/api/coord/v1/admin/invites", "[]");
        fake.onJson("GET", "/api/coord/v1/admin/audit", "[]");
        fake.onJson("GET", "/api/remote/d1/s1/list", R"([{"name":"a.txt","dir":false,"size":1024}])");
        fake.onJson("GET", "/api/transfers", kTransfers);
        // Every action hangs, not just the one of the row, so a stray request is held and counted
        // at the end as well. The text is cut at the first space: "POST /api/download" gives the
        // method "POST" and the path "/api/download".
        for (const char *action : kActions) {
            const QString request = QLatin1String(action);
            fake.on(request.section(QLatin1Char(' '), 0, 0).toLatin1(), request.section(QLatin1Char(' '), 1), hanging());
        }
        std::unique_ptr<QWidget> widget;
        if (name == QLatin1String("agents")) {
            auto page = std::make_unique<AgentsPage>();
            page->setCoordinator(QStringLiteral("coord.exemple.fr:7443"));
            // A record without agents: the empty state's button shows too.
            page->setMe(QJsonObject{{"devices", QJsonArray{}}});
            // The page is held by its own type until here because the setters above don't exist on
            // QWidget. The move then hands ownership to the common pointer.
            widget = std::move(page);
        } else if (name == QLatin1String("settings")) {
            // The page wants a callback that returns a task; nothingThen() gives it one that ends
            // without doing anything.
            auto page = std::make_unique<SettingsPage>(QJsonDocument::fromJson(kStatus).object(), [] { return nothingThen(); });
            // The registry's way, through the recording runner: nothing of this machine is read.
            page->useAutostart(Autostart(Autostart::Method::Registry, QStringLiteral("/opt/fenu/fenu_app")));
            widget = std::move(page);
        } else if (name == QLatin1String("shares")) {
            widget = std::make_unique<SharesPage>();
        } else if (name == QLatin1String("agent")) {
            AgentDevice server;
            server.id = QStringLiteral("d-srv");
            server.name = QStringLiteral("Serveur");
            widget = std::make_unique<AgentDetail>(server, AgentDetail::Actions{});
        } else if (name == QLatin1String("admin")) {
            widget = std::make_unique<AdminPage>(QStringLiteral("admin"), QStringLiteral("u-camille"));
        } else if (name == QLatin1String("browser")) {
            widget = std::make_unique<Browser>(BrowserFixture::share(QStringLiteral("read_write")), [] {}, [](const QString &) {});
        } else if (name == QLatin1String("transfers")) {
            widget = std::make_unique<TransfersPage>();
        } else {
            // The fallback serves both tabs of PeoplePage: "groups" opens the groups tab and any
            // other name that reaches this point opens the friends tab. A new screen needs its own
            // branch above.
            auto page = std::make_unique<PeoplePage>();
            page->setTab(name == QLatin1String("groups") ? PeoplePage::groupsTab : PeoplePage::friendsTab);
            widget = std::move(page);
        }
        // The widget gets a size and is shown before anything is looked up: shown() only accepts
        // visible buttons, and click() aims at rectangles that depend on the list's layout.
        widget->resize(1000, 800);
        widget->show();
        // The cast gives null for a widget that isn't a Page, which is then simply left as shown.
        if (auto *page = qobject_cast<Page *>(widget.get()))
            page->setActive(true);
        if (auto *people = qobject_cast<PeoplePage *>(widget.get())) {
            // QTRY_VERIFY leaves its function with a bare return when it fails, which can't
            // compile in a function that returns a pointer. The void lambda takes that return
            // instead: the failure is recorded, and screen() carries on to its end.
            [&] { QTRY_VERIFY(people->data().has_value()); }();
            people->groupsPane()->setOpen(QStringLiteral("g1"), true);
        }
        // An entry picked: the selection's own actions show.
        if (auto *browser = qobject_cast<Browser *>(widget.get())) {
            // Waits for the listing, because a.txt can only be picked once it is there. The lambda
            // is needed for the same reason as for the people page.
            [&] { QTRY_VERIFY(browser->listed()); }();
            browser->toggle(QStringLiteral("a.txt"));
        }
        return widget;
    }

    // A control by its name, its tooltip or its text; "entry:" and a part click that painted part of the
    // browser's first entry.
    static void click(QWidget *page, const QString &name)
    {
        // The parts of an entry are painted by the delegate and aren't widgets, so shown() can't
        // find them. Any name with this prefix other than "entry:download" means the More part.
        if (name.startsWith(QLatin1String("entry:"))) {
            auto *list = page->findChild<BrowserListView *>();
            QVERIFY(list);
            const EntryPart part = name == QLatin1String("entry:download") ? EntryPart::Download : EntryPart::More;
            // Row 0 is a.txt, the single entry of the faked listing. visualRect() is in viewport
            // coordinates, which is why the click goes to the viewport and not to the list itself.
            const QRect rect = list->entryDelegate()->partRect(list->visualRect(list->model()->index(0, 0)), part);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            return;
        }
        // Looked up again on each click, so a button rebuilt since the last one is still found. A
        // failed check here ends click() only; the caller goes on.
        QAbstractButton *button = shown(page, name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Returns the first visible match, or null, which lets QTRY checks poll it until the control
    // appears. Whether the button is enabled isn't considered: a busy one must still be found,
    // since clicking it again is the point of the test.
    static QAbstractButton *shown(QWidget *page, const QString &name)
    {
        for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
            if (b->isVisible() && (b->objectName() == name || b->toolTip() == name || b->text() == name))
                return b;
        return nullptr;
    }


    static int sentTo(FakeAgent &fake, const QString &path)
    {
        int n = 0;
        for (const FakeAgent::Request &r : fake.requestsTo(path))
            n += r.method == "POST";
        return n;
    }

    // Null means that the last click opened no menu, which is an ordinary outcome for a busy
    // button. Menus are found as children of the page, although each is a window of its own.
    static QMenu *openMenu(QWidget *page)
    {
        for (QMenu *menu : page->findChildren<QMenu *>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    }
    static QCoro::Task<> nothingThen() { co_return; }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before agent() and the window are touched below, so that they start with the
        // temporary folder in place.
        qputenv("FENU_HOME", _home.path().toUtf8());
        agent().setReplyHeadTimeout(5s);
        AppWindow::instance().init(_pair.application());
        setProcessRunner(&_runner);
    }

    void secondTriggerSendsNothing_data()
    {
        // Row values are streamed in the order of these columns, and QFETCH finds them by these
        // names. An empty value skips its step: the row for "Révoquer l'agent…" clicks "more",
        // chooses the entry, presses "Révoquer", clicks "more" again, and expects a single DELETE.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("buttons");   // clicked in turn
        QTest::addColumn<QString>("entry");         // chosen in the menu a click opened, if one opened
        QTest::addColumn<QString>("confirm");       // pressed in the confirmation that follows, if one shows
        // A field: Enter there twice, or once after the clicks, with the text below. A control:
        // Space on it, then Space again wherever the keyboard went meanwhile.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("request");       // "METHOD /path" counted, or the picker's call
        const QString invite = QStringLiteral("POST /api/coord/v1/me/agent-invite");
        const QString friendRequest = QStringLiteral("POST /api/coord/v1/friends");
        const QString join = QStringLiteral("POST /api/coord/v1/groups/join");
        const QString download = QStringLiteral("POST /api/download");
        QTest::newRow("Ajouter un agent, twice") << "agents" << QStringList{"add", "add"} << QString() << QString() << QString()
                                                 << QString() << invite;
        // Two different buttons for one action. The first belongs to the empty state, which shows
        // because screen() gives this page a record with no devices.
        QTest::newRow("Ajouter un agent… then Ajouter un agent")
            << "agents" << QStringList{"addFromEmpty", "add"} << QString() << QString() << QString() << QString() << invite;
        QTest::newRow("Ajouter un de mes appareils, twice") << "settings" << QStringList{"addDevice", "addDevice"} << QString()
                                                            << QString() << QString() << QString() << "POST /api/invite-device";
        QTest::newRow("Envoyer la demande, twice") << "friends" << QStringList{"send", "send"} << QString() << QString() << QString()
                                                   << "FN-1111-2222-3333" << friendRequest;
        // No buttons, so the field gets Enter twice. The next row has one click and therefore a
        // single Enter: two triggers in both cases.
        QTest::newRow("Enter twice in the friend code") << "friends" << QStringList{} << QString() << QString() << "friendCode"
                                                        << "FN-1111-2222-3333" << friendRequest;
        QTest::newRow("Envoyer la demande, then Enter") << "friends" << QStringList{"send"} << QString() << QString() << "friendCode"
                                                        << "FN-1111-2222-3333" << friendRequest;
        QTest::newRow("Rejoindre a group, twice") << "groups" << QStringList{"join", "join"} << QString() << QString() << QString()
                                                  << "ABCD-EFGH-JKLM" << join;
        QTest::newRow("Enter twice in the group code") << "groups" << QStringList{} << QString() << QString() << "groupCode"
                                                       << "ABCD-EFGH-JKLM" << join;
        QTest::newRow("Partager un dossier, twice") << "shares" << QStringList{"share", "share"} << QString() << QString() << QString()
                                                    << QString() << "pickFolder";
        QTest::newRow("Choisir un dossier… then Partager un dossier")
            << "shares" << QStringList{"choose", "share"} << QString() << QString() << QString() << QString() << "pickFolder";
        // Actions chosen in a menu: the button that opens it is busy until the answer.
        QTest::newRow("Inviter un ami… Max, twice") << "groups" << QStringList{"invite", "invite"} << "Max" << QString() << QString()
                                                    << QString() << "POST /api/coord/v1/groups/g1/invite";
        QTest::newRow("Gérer Zoé: Nommer gestionnaire, twice")
            << "groups" << QStringList{"manage", "manage"} << "Nommer gestionnaire" << QString() << QString() << QString()
            << "POST /api/coord/v1/groups/g1/members/u-zoe/role";
        QTest::newRow("Gérer Léa (administration): Nommer modérateur, twice")
            << "admin" << QStringList{"manage", "manage"} << "Nommer modérateur" << QString() << QString() << QString()
            << "POST /api/coord/v1/admin/users/u-lea/role";
        QTest::newRow("Révoquer l'agent…, twice") << "agent" << QStringList{"more", "more"} << "Révoquer l'agent…" << "Révoquer"
                                                  << QString() << QString() << "DELETE /api/coord/v1/me/devices/d-srv";
        QTest::newRow("Envoyer: Envoyer des fichiers…, twice") << "browser" << QStringList{"send", "send"} << "Envoyer des fichiers…"
                                                               << QString() << QString() << QString() << "pickFiles";
        // The browser's downloads and deletions, from buttons and from an entry's painted parts.
        QTest::newRow("Tout télécharger, twice") << "browser" << QStringList{"downloadFolder", "downloadFolder"} << QString()
                                                 << QString() << QString() << QString() << download;
        QTest::newRow("Télécharger the selection, twice") << "browser" << QStringList{"downloadSelection", "downloadSelection"}
                                                          << QString() << QString() << QString() << QString() << download;
        QTest::newRow("An entry's download button, twice") << "browser" << QStringList{"entry:download", "entry:download"}
                                                           << QString() << QString() << QString() << QString() << download;
        // Two routes to the same request: the painted button sends the download, then the menu
        // opened from the other part offers it again.
        QTest::newRow("An entry's download button, then its menu's Télécharger")
            << "browser" << QStringList{"entry:download", "entry:more"} << "Télécharger" << QString() << QString() << QString()
            << download;
        QTest::newRow("Supprimer the selection, twice") << "browser" << QStringList{"deleteSelection", "deleteSelection"} << QString()
                                                        << "Supprimer" << QString() << QString() << "POST /api/remote/d1/s1/delete";
        QTest::newRow("An entry's menu: Supprimer, twice") << "browser" << QStringList{"entry:more", "entry:more"} << "Supprimer"
                                                           << "Supprimer" << QString() << QString() << "POST /api/remote/d1/s1/delete";
        // The transfers page and its cards.
        QTest::newRow("Mettre en pause, twice") << "transfers" << QStringList{"Mettre en pause", "Mettre en pause"} << QString()
                                                << QString() << QString() << QString() << "POST /api/transfers/1/pause";
        // The field column names a button here and the typed text is empty, which selects the
        // Space branch of the test instead of the Enter one.
        QTest::newRow("Space twice on Mettre en pause") << "transfers" << QStringList{} << QString() << QString() << "Mettre en pause"
                                                        << QString() << "POST /api/transfers/1/pause";
        QTest::newRow("Effacer les terminés, twice") << "transfers" << QStringList{"Effacer les terminés", "Effacer les terminés"}
                                                     << QString() << QString() << QString() << QString() << "POST /api/transfers/clear";
    }

    void secondTriggerSendsNothing()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, buttons);
        QFETCH(QString, entry);
        QFETCH(QString, confirm);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, request);

        // On the heap so that it can be destroyed by hand near the end, before the row is over.
        // The shared agent() is pointed at this row's instance.
        auto fake = std::make_unique<FakeAgent>();
        agent().setHome(fake->home());
        // The picker stays open, as a picker run as another program does with the window live.
        _native.mode = FakeNative::Mode::NeverAnswer;
        // A request without a space is a call to the native picker. For "pickFolder" the path
        // below comes out empty, and neither it nor the method is used.
        const bool picker = !request.contains(QLatin1Char(' '));
        const QByteArray method = request.section(QLatin1Char(' '), 0, 0).toLatin1();
        const QString path = request.section(QLatin1Char(' '), 1);
        // _native keeps its calls from row to row. If an earlier row already called pickFolder
        // once, this is 1, and a total of 2 afterwards counts as one call for this row.
        const qsizetype pickersBefore = _native.methods().count(request);
        // The fetched string hides the method of the same name, hence the explicit this.
        std::unique_ptr<QWidget> page = this->screen(screen, *fake);
        QLineEdit *edit = nullptr;
        // The typed text, not the field column, decides whether an edit is filled: the rows that
        // only click "send" or "join" need a code in it too.
        if (!typed.isEmpty()) {
            const bool groups = screen == QLatin1String("groups");
            edit = page->findChild<QLineEdit *>(groups ? QStringLiteral("groupCode") : QStringLiteral("friendCode"));
            QVERIFY(edit);
            edit->setText(typed);
        }

        // Every control is there before the first click: an empty state shows once loaded.
        for (const QString &name : std::as_const(buttons))
            if (!name.startsWith(QLatin1String("entry:")))
                QTRY_VERIFY2(shown(page.get(), name), qPrintable(name));
        for (const QString &name : std::as_const(buttons)) {
            // Deferred deletions wait for the event loop, so a menu or dialog closed in the
            // previous round could still be found. Delivering them now means that what shows after
            // the click came from this click.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            click(page.get(), name);
            // A menu and a confirmation show at once, or not at all (the control was busy).
            if (QMenu *menu = openMenu(page.get()); menu && !entry.isEmpty())
                choose(menu, entry);
            if (QDialog *ask = openDialog(QStringLiteral("confirmDialog"), 0); ask && !confirm.isEmpty())
                dialogButton(ask, confirm)->click();
        }
        // With no clicks Enter is pressed twice, otherwise once, since a click has already
        // triggered the action.
        if (!field.isEmpty() && edit) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
            if (buttons.isEmpty())
                QTest::keyClick(edit, Qt::Key_Return);
        } else if (!field.isEmpty()) {
            QAbstractButton *control = nullptr;
            QTRY_VERIFY((control = shown(page.get(), field)));
            // Keyboard focus is only given to a widget in the active window, so the window is
            // activated and waited for before the control takes the focus.
            QApplication::setActiveWindow(page.get());
            QVERIFY(QTest::qWaitForWindowActive(page.get()));
            control->setFocus(Qt::TabFocusReason);
            QTest::keyClick(control, Qt::Key_Space);
            // Asked for after the first Space, because a control that turns busy may lose the
            // focus. The second Space goes where a user's would; if it lands on another action,
            // the total below shows it.
            QWidget *now = QApplication::focusWidget();
            QTest::keyClick(now ? now : page.get(), Qt::Key_Space);
        }

        // Counts afresh on each call, so it can be polled. The method matters as well as the path:
        // /api/coord/v1/friends gets a GET when the page loads and a POST when the request is
        // sent.
        const auto sent = [&] {
            if (picker)
                return int(_native.methods().count(request) - pickersBefore);
            int n = 0;
            for (const FakeAgent::Request &r : fake->requestsTo(path))
                n += r.method == method;
            return n;
        };
        // The request leaves asynchronously, so the first one is waited for. This stops as soon as
        // it reads 1 and would miss a slower second request, which is why the count is read again
        // after the sentinel.
        QTRY_COMPARE(sent(), 1);
        if (picker)
            _native.flush();
        QVERIFY(sentinelPassed(*fake));
        QCOMPARE(sent(), 1);
        // Nor did any other action go: the keyboard left the busy control for no other one.
        int actions = 0;
        // Each match adds 1. The row's own request is in kActions too, so a request row expects
        // exactly 1 and a picker row 0. A new row's request has to be added to that list, or it
        // would neither hang nor be counted.
        for (const char *action : kActions) {
            const QString other = QLatin1String(action);
            for (const FakeAgent::Request &r : fake->requestsTo(other.section(QLatin1Char(' '), 1)))
                actions += r.method == other.section(QLatin1Char(' '), 0, 0).toLatin1();
        }
        QCOMPARE(actions, picker ? 0 : 1);

        // The screen goes first, so the replies sent next reach an action whose page no longer
        // exists.
        page.reset();
        // The picker answers nothing once the screen is gone; the action ends with it.
        _native.mode = FakeNative::Mode::Answer;
        // Each held call gets an empty list, so whatever was waiting on it can finish.
        for (const channel::Responder &r : std::as_const(_native.held))
            r.send(channel::Reply::success(QVariantList{}));
        // The responders have been used, and _native lives on: left here, they would be answered
        // again by the next row.
        _native.held.clear();
        // A call answered at once comes back after those replies: by then the action has ended
        // and nothing is left suspended when the test ends.
        QVERIFY(awaitTask(AppWindow::instance().setTooltip(QStringLiteral("fin"))).finished);
        // The requests left unanswered fail as the agent goes: every action reads its reply.
        fake.reset();
        // Waits until the shared agent() holds no network reply, so that no request of this row is
        // still ending when the next one starts.
        QTRY_VERIFY(agent().findChildren<QNetworkReply *>().isEmpty());
    }

    // Between two clicks on a card's button, polls change the card: its buttons rebuilt for the
    // same transfer, or the card handed to another transfer. "second" is the path the second
    // click on the card's "Mettre en pause" sends to, or empty when it must send nothing.
    void recycledCard_data()
    {
        QTest::addColumn<QStringList>("polls");   // the queues the page shows between the clicks
        QTest::addColumn<qint64>("secondId");     // the transfer whose card is clicked the second time
        QTest::addColumn<QString>("second");
        QTest::newRow("the card's buttons rebuilt by polls between the clicks: one request")
            << QStringList{R"([{"id":1,"name":"a.txt","state":"paused","size":1000,"done":10}])",
                           R"([{"id":1,"name":"a.txt","state":"running","size":1000,"done":20}])"}
            << qint64(1) << QString();
        // Only the first card goes, so it is the one handed on.
        QTest::newRow("the card handed to another transfer: that one is not busy")
            << QStringList{R"([{"id":3,"name":"c.txt","state":"running","size":1000,"done":10},
                              {"id":2,"name":"b.txt","state":"done","size":10,"done":10}])"}
            << qint64(3)
            << QStringLiteral("/api/transfers/3/pause");
    }

    void recycledCard()
    {
        QFETCH(QStringList, polls);
        QFETCH(qint64, secondId);
        QFETCH(QString, second);
        auto fake = std::make_unique<FakeAgent>();
        agent().setHome(fake->home());
        fake->on("POST", "/api/transfers/3/pause", hanging());
        std::unique_ptr<QWidget> widget = screen(QStringLiteral("transfers"), *fake);
        auto &page = static_cast<TransfersPage &>(*widget);
        QAbstractButton *pause = nullptr;
        QTRY_VERIFY((pause = cardButton(page, 1, QStringLiteral("Mettre en pause"))));
        TransferCard *card = page.card(1);
        QTest::mouseClick(pause, Qt::LeftButton);
        QTRY_COMPARE(sentTo(*fake, QStringLiteral("/api/transfers/1/pause")), 1);
        QVERIFY(!pause->isEnabled());

        for (const QString &poll : std::as_const(polls))
            page.showTransfers(QJsonDocument::fromJson(poll.toUtf8()).array());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The same widget, rebuilt or rebound: the list recycled it.
        QVERIFY(page.card(secondId) == card);
        QAbstractButton *again = cardButton(page, secondId, QStringLiteral("Mettre en pause"));
        QVERIFY(again);
        QCOMPARE(again->isEnabled(), !second.isEmpty());
        QTest::mouseClick(again, Qt::LeftButton);
        // A request that goes may travel beside the sentinel on another connection: it is waited for.
        if (!second.isEmpty())
            QTRY_COMPARE(sentTo(*fake, second), 1);
        QVERIFY(sentinelPassed(*fake));
        QCOMPARE(sentTo(*fake, QStringLiteral("/api/transfers/1/pause")), 1);
        QCOMPARE(sentTo(*fake, QStringLiteral("/api/transfers/3/pause")), second.isEmpty() ? 0 : 1);
        QCOMPARE(sentTo(*fake, QStringLiteral("/api/transfers/1/resume")) + sentTo(*fake, QStringLiteral("/api/transfers/1/cancel")), 0);

        // The transfer handed back its card shows its request still out.
        if (!second.isEmpty()) {
            page.showTransfers(QJsonDocument::fromJson(kTransfers).array());
            QVERIFY(page.card(1));
            QVERIFY(!cardButton(page, 1, QStringLiteral("Mettre en pause"))->isEnabled());
        }
        widget.reset();
        fake.reset();
        QTRY_VERIFY(agent().findChildren<QNetworkReply *>().isEmpty());
    }

    // A friend request's row handed to another request while "Accepter" is out: the other one
    // can be accepted; handed back, the first one still waits.
    void friendRowRebound()
    {
        auto fake = std::make_unique<FakeAgent>();
        agent().setHome(fake->home());
        for (const char *path : {"/api/coord/v1/friends/u-lea/accept", "/api/coord/v1/friends/u-paul/accept"})
            fake->on("POST", QLatin1String(path), hanging());
        std::unique_ptr<QWidget> widget = screen(QStringLiteral("friends"), *fake);
        auto &people = static_cast<PeoplePage &>(*widget);
        FriendsTab *tab = people.friendsPane();
        PeopleData data = *people.data();
        const auto showIncoming = [&](const QString &id, const QString &name) {
            data.friends.incoming = {Person{id, name, {}}};
            tab->setData(data);
        };
        const auto acceptButton = [&]() -> QAbstractButton * { return shown(tab, QStringLiteral("accept")); };
        showIncoming(QStringLiteral("u-lea"), QStringLiteral("Léa"));
        QAbstractButton *accept = nullptr;
        QTRY_VERIFY((accept = acceptButton()));
        QTest::mouseClick(accept, Qt::LeftButton);
        QTRY_COMPARE(sentTo(*fake, QStringLiteral("/api/coord/v1/friends/u-lea/accept")), 1);
        QVERIFY(!accept->isEnabled());

        showIncoming(QStringLiteral("u-paul"), QStringLiteral("Paul"));
        QCOMPARE(acceptButton(), accept);
        QVERIFY(accept->isEnabled());
        QTest::mouseClick(accept, Qt::LeftButton);
        QTRY_COMPARE(sentTo(*fake, QStringLiteral("/api/coord/v1/friends/u-paul/accept")), 1);
        showIncoming(QStringLiteral("u-lea"), QStringLiteral("Léa"));
        QVERIFY(!acceptButton()->isEnabled());
        QTest::mouseClick(acceptButton(), Qt::LeftButton);
        QVERIFY(sentinelPassed(*fake));
        QCOMPARE(sentTo(*fake, QStringLiteral("/api/coord/v1/friends/u-lea/accept")), 1);
        widget.reset();
        fake.reset();
        QTRY_VERIFY(agent().findChildren<QNetworkReply *>().isEmpty());
    }

    // A circle is being removed when another circle comes in above it: the row that now shows
    // it is busy, the new one's is not.
    void circleRowKeepsItsBusyStateWhenRowsAboveChange()
    {
        auto fake = std::make_unique<FakeAgent>();
        agent().setHome(fake->home());
        fake->on("DELETE", QStringLiteral("/api/coord/v1/circles/c-rando"), hanging());
        std::unique_ptr<QWidget> widget = screen(QStringLiteral("friends"), *fake);
        auto &people = static_cast<PeoplePage &>(*widget);
        people.setTab(PeoplePage::circlesTab);
        CirclesTab *tab = people.circlesPane();
        PeopleData data = *people.data();
        const Circle rando{QStringLiteral("c-rando"), QStringLiteral("Rando"), {}};
        data.circles = {rando};
        tab->setData(data);
        const auto removeOf = [&](const QString &name) -> QAbstractButton * {
            for (CircleRow *row : tab->findChildren<CircleRow *>())
                if (row->isVisible() && row->circle().name == name)
                    return row->removeButton();
            return nullptr;
        };
        QAbstractButton *remove = nullptr;
        QTRY_VERIFY((remove = removeOf(QStringLiteral("Rando"))));
        QTest::mouseClick(remove, Qt::LeftButton);
        QDialog *ask = openDialog(QStringLiteral("confirmDialog"), 5000);
        QVERIFY(ask);
        dialogButton(ask, QStringLiteral("Supprimer"))->click();
        QTRY_COMPARE(fake->count(QStringLiteral("/api/coord/v1/circles/c-rando")), 1);
        QVERIFY(!remove->isEnabled());

        data.circles = {Circle{QStringLiteral("c-amis"), QStringLiteral("Amis"), {}}, rando};
        tab->setData(data);
        QTRY_VERIFY(removeOf(QStringLiteral("Amis")) && removeOf(QStringLiteral("Rando")));
        QVERIFY(removeOf(QStringLiteral("Amis"))->isEnabled());
        QVERIFY(!removeOf(QStringLiteral("Rando"))->isEnabled());
        widget.reset();
        fake.reset();
        QTRY_VERIFY(agent().findChildren<QNetworkReply *>().isEmpty());
    }
};

// The class is declared in a .cpp file, so its moc output has to be included at the end of that
// same file for the Q_OBJECT parts to be defined.
QTEST_MAIN(TestOneRequestPerClick)
#include "tst_one_request_per_click.moc"

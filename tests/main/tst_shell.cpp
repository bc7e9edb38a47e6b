/*
 * Checks how the shell picks its view from the agent's status and what it keeps or discards as
 * that status changes. A test scripts a fake agent, builds a shell through makeShell, and either
 * awaits refresh() or gives a short interval and lets the timer poll. It then reads the current
 * view, the page slots, the account record or the number of requests the fake received. Handlers
 * often capture a local variable by reference, so flipping it changes the next answer. The
 * preferences and the process runner are shared between tests, and a test that changes them puts
 * them back.
 */
#include "api/agent.h"
#include "await_task.h"
#include "fake_agent.h"
#include "main/agent_down.h"
#include "main/banners.h"
#include "main/shell.h"
#include "pages/common/page.h"
#include "pages/setup/setup_page.h"
#include "theme/components/tone_label.h"
#include "recording_runner.h"
#include "sentinel.h"
#include "system/app_prefs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

// The names compared throughout are object names of the shell's views: waiting, joining, pages and
// agentDown.
class TestShell : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _home;
    // Given to the agent as its program directory and left empty, so no real program can be picked
    // up from it.
    QTemporaryDir _noProgram;
    // init clears the recorded calls but not the result function, so a test that replaces that
    // function has to restore it.
    RecordingRunner _runner;

    // Points the global agent at the fake, then builds a shell that makes its first poll by
    // itself. The fake must outlive the shell, which is why tests declare it first. With the
    // default interval of an hour, later polls come from refresh() alone. The window is not shown,
    // so tests ask isHidden() and not isVisible(), which would be false for its children.
    std::unique_ptr<Shell> makeShell(FakeAgent &fake, std::chrono::milliseconds interval = 1h)
    {
        agent().setHome(fake.home());
        Shell::Options options;
        options.pollInterval = interval;
        return std::make_unique<Shell>(options);
    }
    static QString view(const Shell &shell) { return shell.currentView()->objectName(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Preferences and agent start stay inside the test: nothing real is read or started.
        qputenv("FENU_HOME", _home.path().toUtf8());
        _runner.result = [](const RecordingRunner::Call &) { return false; };
        setProcessRunner(&_runner);
        agent().setProgramDir(_noProgram.path());
        // Tests with hanging answers finish well inside this limit, so a request that gets no
        // reply does not turn into a failure while they run.
        agent().setReplyHeadTimeout(5s);
        // Keeps the starting phase short enough for a test to see the button come back within the
        // usual waiting time.
        agent().setStartPolling(4, 60ms);
    }
    void init() { _runner.calls.clear(); }

    void statusDecidesTheView_data();
    void statusDecidesTheView();
    void waitingThenStartingThenStartButton();
    void pollsDoNotWaitForEachOther();
    void pagesAreDiscardedWhenLeavingReady();
    void lateFailureOfAnOlderPollLeavesThePages();
    void agentBackWhileAnAnswerTricklesShowsThePages();
    void joiningGivesThePagesAndForgetsTheForm();
    void roleGates_data();
    void roleGates();
    void socialLoadsEveryFifthPollOnceKnown();
    void losingStaffFallsBackToFirstPage();
    void administrationAsksNothingUntilShown();
    void acknowledgedNoticesStayAcknowledged();
};

// The pages need a JSON object in which enrolled is the boolean true. An object without that leads
// to joining; an answer that is no object, or an error code, counts as the agent being down.
void TestShell::statusDecidesTheView_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("view");

    QTest::newRow("enrolled gives the pages") << 200 << QByteArray(R"({"enrolled":true})") << "pages";
    QTest::newRow("not enrolled gives joining") << 200 << QByteArray(R"({"enrolled":false})") << "joining";
    QTest::newRow("no enrolled key gives joining") << 200 << QByteArray(R"({"network_name":"Maison"})") << "joining";
    QTest::newRow("enrolled as text gives joining") << 200 << QByteArray(R"({"enrolled":"true"})") << "joining";
    // A value of the wrong kind falls back to its default and does not spoil the rest of the
    // answer, so the device still counts as enrolled.
    QTest::newRow("keys of other kinds keep defaults")
        << 200 << QByteArray(R"({"enrolled":true,"active_transfers":"3","network_name":5,"update":[1]})") << "pages";
    QTest::newRow("list instead of object is down") << 200 << QByteArray("[]") << "agentDown";
    QTest::newRow("not JSON is down") << 200 << QByteArray("<html>oops") << "agentDown";
    QTest::newRow("server error is down") << 500 << QByteArray() << "agentDown";
}

void TestShell::statusDecidesTheView()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, view);

    FakeAgent fake;
    fake.onJson("GET", QStringLiteral("/api/status"), body, status);
    auto shell = makeShell(fake);
    // The class name is needed because the local variable view hides the static function.
    QTRY_COMPARE(TestShell::view(*shell), view);
    // Both checks work in the two directions: ready exactly when the pages show, and a SetupPage
    // exactly when joining shows.
    QCOMPARE(shell->state() == AgentState::ready, view == QLatin1String("pages"));
    QCOMPARE(qobject_cast<SetupPage *>(shell->currentView()) != nullptr, view == QLatin1String("joining"));
}

void TestShell::waitingThenStartingThenStartButton()
{
    FakeAgent fake;
    fake.stop();  // no agent answers
    // The start is reported as successful although no agent ever answers, which takes the card
    // through its starting phase and back to the button.
    _runner.result = [](const RecordingRunner::Call &) { return true; };
    auto shell = makeShell(fake, 100ms);
    // No event has been processed yet, so no poll can have failed and the first view is still up.
    QCOMPARE(view(*shell), QStringLiteral("waiting"));

    // The card exists from the start, before it is shown, so its button can be fetched now and
    // followed through the changes.
    QPushButton *button = shell->agentDown()->startButton();
    QTRY_COMPARE(view(*shell), QStringLiteral("agentDown"));
    QTRY_COMPARE(button->text(), QStringLiteral("Démarrage…"));
    QVERIFY(!button->isEnabled());
    QTRY_COMPARE(button->text(), QStringLiteral("Démarrer l'agent"));
    QVERIFY(button->isEnabled());
    QCOMPARE(_runner.calls.size(), 1);
    QCOMPARE(_runner.calls.first().arguments, QStringList{QStringLiteral("serve")});

    // Polls go on failing, but the automatic start happens only once.
    QTest::qWait(400);  // several failed polls at 100 ms
    // About four more polls fail during the wait at 100 ms each; a start for each of them would
    // give several calls here.
    QCOMPARE(_runner.calls.size(), 1);

    // The button starts it by hand.
    button->click();
    // Compared without waiting, since the click must change the label at once; the start itself
    // may follow later, hence the QTRY below.
    QCOMPARE(button->text(), QStringLiteral("Démarrage…"));
    QTRY_COMPARE(_runner.calls.size(), 2);
    QTRY_VERIFY(button->isEnabled());
    // Back to the value set in initTestCase, as init leaves it alone.
    _runner.result = [](const RecordingRunner::Call &) { return false; };
}

void TestShell::pollsDoNotWaitForEachOther()
{
    FakeAgent fake;
    FakeAgent::Reply hang;
    hang.hang = true;
    fake.on("GET", QStringLiteral("/api/status"), hang);
    auto shell = makeShell(fake, 80ms);
    // Every answer hangs, so more than one request means ticks did not wait.
    QTRY_VERIFY(fake.count(QStringLiteral("/api/status")) >= 4);
    // A request without an answer is neither a success nor a failure, so the view must not have
    // moved.
    QCOMPARE(view(*shell), QStringLiteral("waiting"));
}

void TestShell::pagesAreDiscardedWhenLeavingReady()
{
    FakeAgent fake;
    bool up = true;
    fake.setHandler([&up](const FakeAgent::Request &request) {
        if (request.path() == QLatin1String("/api/status"))
            return up ? FakeAgent::json(R"({"enrolled":true})") : FakeAgent::json("", 500);
        return FakeAgent::json(R"({})");
    });
    auto shell = makeShell(fake);
    QTRY_COMPARE(view(*shell), QStringLiteral("pages"));
    // QPointer turns null when its object is deleted, which lets the test see the pages go without
    // keeping them alive.
    QPointer<PageSlots> first = shell->pageSlots();
    QPointer<QWidget> remotePage = first->slot(PageSlots::remote);

    // Any page but the first will do: it shows later that the choice survives the loss of the
    // pages.
    shell->setPage(PageSlots::transfers);
    QCOMPARE(shell->currentView(), first.data());

    up = false;
    awaitTask(shell->refresh());
    QCOMPARE(view(*shell), QStringLiteral("agentDown"));
    // Waited for, as the deletion may come in a later turn of the event loop than the change of
    // view.
    QTRY_VERIFY(first.isNull());
    QTRY_VERIFY(remotePage.isNull());

    up = true;
    awaitTask(shell->refresh());
    QCOMPARE(view(*shell), QStringLiteral("pages"));
    QVERIFY(shell->pageSlots());
    // The chosen page belongs to the shell and not to the discarded slots, so the rebuilt pages
    // open on transfers again.
    QCOMPARE(shell->page(), int(PageSlots::transfers));
}

// An older poll that fails after a newer one succeeded must not switch to the agent-down view,
// which would discard the pages (and the open browser with its selection).
void TestShell::lateFailureOfAnOlderPollLeavesThePages()
{
    // Three status polls take place: the one made at start, a second that fails after 400 ms, and
    // a third that succeeds at once. The sentinel request goes out last and is answered after 800
    // ms, so the failure has arrived by then.
    FakeAgent fake;
    int polls = 0;
    fake.setHandler([&polls](const FakeAgent::Request &request) {
        if (request.path() == QLatin1String("/api/status")) {
            FakeAgent::Reply reply = FakeAgent::json(R"({"enrolled":true})");
            if (++polls == 2) {   // the older of two overlapping polls: slow, and failing
                reply = FakeAgent::json("", 500);
                reply.delayMs = 400;
            }
            return reply;
        }
        if (request.path() == QLatin1String("/sentinel")) {
            FakeAgent::Reply reply = FakeAgent::json("{}");
            reply.delayMs = 800;
            return reply;
        }
        return FakeAgent::json(R"({})");
    });
    auto shell = makeShell(fake);
    QTRY_COMPARE(view(*shell), QStringLiteral("pages"));
    QPointer<PageSlots> pages = shell->pageSlots();
    // Not awaited, so that it stays open while the next poll runs; the task starts by itself when
    // created.
    shell->refresh();                 // the slow failure
    // Makes sure the slow request reached the agent first. Otherwise the newer poll could be the
    // second one counted and receive the failure.
    QTRY_COMPARE(polls, 2);
    awaitTask(shell->refresh());      // a newer poll, answered at once
    QCOMPARE(view(*shell), QStringLiteral("pages"));
    QVERIFY(awaitTask(agent().get(QStringLiteral("/sentinel"))).value);   // answered after the failure
    QCOMPARE(view(*shell), QStringLiteral("pages"));
    // The same object as before, and not just the same view name: pages discarded and built again
    // would pass the line above but fail here.
    QCOMPARE(shell->pageSlots(), pages.data());
}

// A status answer whose body trickles in for a long while must not hold the client on the
// agent-down card: the polls after it, answered at once, bring the pages back.
void TestShell::agentBackWhileAnAnswerTricklesShowsThePages()
{
    FakeAgent fake;
    bool up = false;
    // Counts the good status answers, not just the slow one. The first sees 0 and trickles for 30
    // seconds, longer than the test waits; later ones come whole.
    int trickled = 0;
    fake.setHandler([&up, &trickled](const FakeAgent::Request &request) {
        if (request.path() != QLatin1String("/api/status"))
            return FakeAgent::json(R"({})");
        if (!up)
            return FakeAgent::json("", 500);
        FakeAgent::Reply reply = FakeAgent::json(R"({"enrolled":true})");
        if (trickled++ == 0)
            reply.trickleMs = 30000;
        return reply;
    });
    auto shell = makeShell(fake, 100ms);
    QTRY_COMPARE(view(*shell), QStringLiteral("agentDown"));
    up = true;
    QTRY_COMPARE(view(*shell), QStringLiteral("pages"));
    // A second good answer was needed to bring the pages, since the first has not ended, as the
    // next line confirms.
    QVERIFY(trickled >= 2);
    QCOMPARE(fake.trickling(), 1);   // the first answer back is still on its way
}

void TestShell::joiningGivesThePagesAndForgetsTheForm()
{
    FakeAgent fake;
    bool enrolled = false;
    fake.setHandler([&enrolled](const FakeAgent::Request &request) {
        const QString path = request.path();
        if (path == QLatin1String("/api/status"))
            return FakeAgent::json(enrolled ? R"({"enrolled":true})" : R"({"enrolled":false,"device_id":"abc"})");
        // Joining flips the flag and then falls through to the plain reply, so the status request
        // that follows already reports the device as enrolled.
        if (path == QLatin1String("/api/join"))
            enrolled = true;
        return FakeAgent::json("{}");
    });
    auto shell = makeShell(fake);
    QTRY_COMPARE(view(*shell), QStringLiteral("joining"));
    // Watched through a QPointer because the form must be deleted, with the code typed into it,
    // and not just hidden.
    QPointer<SetupPage> setup = qobject_cast<SetupPage *>(shell->currentView());
    QVERIFY(setup);
    // An id shorter than the room kept for it is padded with spaces before the ellipsis.
    QCOMPARE(setup->deviceLabel()->text(), QStringLiteral("Appareil abc         …"));

    // The join runs the shell's refresh, which finds the device enrolled.
    setup->codeField()->setText(QStringLiteral("DEMO-FENU-JOIN"));
    setup->joinButton()->click();
    QTRY_COMPARE(view(*shell), QStringLiteral("pages"));
    QTRY_VERIFY(setup.isNull());

    // Back to no network: a new screen with empty fields.
    enrolled = false;
    awaitTask(shell->refresh());
    QCOMPARE(view(*shell), QStringLiteral("joining"));
    // The first form is gone, so this is a new one, and its code field must not hold what was
    // typed before.
    auto *again = qobject_cast<SetupPage *>(shell->currentView());
    QVERIFY(again);
    QVERIFY(again->codeField()->text().isEmpty());
}

// A record that is absent or has no usable role counts as a plain member, the lowest rights.
// Agents need the boolean true, whatever the role: a member may have them and a moderator may not.
void TestShell::roleGates_data()
{
    QTest::addColumn<QByteArray>("me");    // empty: the request fails
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("staff");
    QTest::addColumn<bool>("agents");

    QTest::newRow("no record yet") << QByteArray() << "member" << false << false;
    QTest::newRow("admin with agents") << QByteArray(R"({"user":{"role":"admin","agents":true,"id":"u1"}})") << "admin" << true << true;
    QTest::newRow("moderator without agents") << QByteArray(R"({"user":{"role":"moderator","agents":false}})") << "moderator" << true << false;
    QTest::newRow("member with agents") << QByteArray(R"({"user":{"role":"member","agents":true}})") << "member" << false << true;
    QTest::newRow("agents as text is no") << QByteArray(R"({"user":{"role":"owner","agents":"yes"}})") << "owner" << false << false;
    QTest::newRow("user missing") << QByteArray(R"({"notices":[]})") << "member" << false << false;
    QTest::newRow("role of another kind") << QByteArray(R"({"user":{"role":3}})") << "member" << false << false;
}

void TestShell::roleGates()
{
    QFETCH(QByteArray, me);
    QFETCH(QString, role);
    QFETCH(bool, staff);
    QFETCH(bool, agents);

    FakeAgent fake;
    fake.onJson("GET", QStringLiteral("/api/status"), R"({"enrolled":true})");
    fake.onJson("GET", QStringLiteral("/api/coord/v1/friends"), R"({"incoming":[]})");
    fake.onJson("GET", QStringLiteral("/api/coord/v1/groups"), R"({"invitations":[]})");
    // Without this answer the request for the record fails, which is the case of the first row.
    if (!me.isEmpty())
        fake.onJson("GET", QStringLiteral("/api/coord/v1/me"), me);
    auto shell = makeShell(fake);
    QTRY_COMPARE(view(*shell), QStringLiteral("pages"));
    // In the first row the record is missing from the beginning, so the next check would pass too
    // early. Waiting for the groups request makes sure that the load has really run.
    QTRY_VERIFY(fake.count(QStringLiteral("/api/coord/v1/groups")) >= 1);
    QTRY_COMPARE(shell->meRecord().has_value(), !me.isEmpty());

    QCOMPARE(shell->role(), role);
    QCOMPARE(shell->staff(), staff);
    QCOMPARE(shell->canAgents(), agents);
    PageSlots *slots = shell->pageSlots();
    QCOMPARE(slots->isOpen(PageSlots::admin), staff);
    QCOMPARE(slots->isOpen(PageSlots::agents), agents);
    // Only the page shown is built; the others are built as they are first shown.
    QCOMPARE(slots->slot(PageSlots::remote)->objectName(), QStringLiteral("page-remote"));
    QCOMPARE(slots->slot(PageSlots::people)->objectName(), QStringLiteral("page-later"));
    QVERIFY(!shell->findChild<Page *>(QStringLiteral("page-people")));
    shell->setPage(PageSlots::admin);
    // A closed page can still be selected, but its slot then holds an empty page instead of the
    // real one.
    QCOMPARE(slots->slot(PageSlots::admin)->objectName(), staff ? QStringLiteral("page-admin") : QStringLiteral("page-empty"));
    shell->setPage(PageSlots::agents);
    QCOMPARE(slots->slot(PageSlots::agents)->objectName(), agents ? QStringLiteral("page-agents") : QStringLiteral("page-empty"));
    // A page once built stays, with its state, while others are shown.
    QWidget *remote = slots->slot(PageSlots::remote);
    shell->setPage(PageSlots::remote);
    QCOMPARE(slots->slot(PageSlots::remote), remote);
    // The empty page put in a closed slot does not count as built, so this follows the agents
    // right and not the visit above.
    QVERIFY(slots->isBuilt(PageSlots::agents) == agents);
}

void TestShell::socialLoadsEveryFifthPollOnceKnown()
{
    FakeAgent fake;
    bool meUp = false;
    fake.setHandler([&meUp](const FakeAgent::Request &request) {
        const QString path = request.path();
        if (path == QLatin1String("/api/status"))
            return FakeAgent::json(R"({"enrolled":true})");
        if (path == QLatin1String("/api/coord/v1/me"))
            return meUp ? FakeAgent::json(R"({"user":{"role":"member"},"notices":[{"at":10,"text":"a"},{"at":30,"text":"b"}]})")
                        : FakeAgent::json("", 503);
        if (path == QLatin1String("/api/coord/v1/friends"))
            return FakeAgent::json(R"({"incoming":[{"id":1},{"id":2}]})");
        return FakeAgent::json(R"({"invitations":[{"id":7}]})");
    });
    // Of the two notices sent, the one at 10 is already read and the one at 30 is new.
    prefs().lastNotice = 20;
    auto shell = makeShell(fake);
    const QString me = QStringLiteral("/api/coord/v1/me");
    QTRY_COMPARE(fake.count(me), 1);

    // Until the record first arrives, every poll asks for it; a failure is kept for the pages.
    awaitTask(shell->refresh());
    QCOMPARE(fake.count(me), 2);
    QVERIFY(shell->socialError());
    meUp = true;
    awaitTask(shell->refresh());
    QCOMPARE(fake.count(me), 3);
    QVERIFY(shell->meRecord());
    QVERIFY(!shell->socialError());
    // Two friend requests and one group invitation.
    QCOMPARE(shell->pending(), 3);
    QCOMPARE(shell->notices().size(), 1);
    QCOMPARE(shell->notices().first().toObject().value(QStringLiteral("text")).toString(), QStringLiteral("b"));

    // Then every fifth poll: the first one after, then four without.
    for (int poll = 0; poll < 5; ++poll)
        awaitTask(shell->refresh());
    QCOMPARE(fake.count(me), 4);
    awaitTask(shell->refresh());
    QCOMPARE(fake.count(me), 5);
    // init does not reset preferences, so the next test would otherwise start from 20.
    prefs().lastNotice = 0;
}

void TestShell::losingStaffFallsBackToFirstPage()
{
    FakeAgent fake;
    QByteArray role = "moderator";
    // The role is spliced between two raw strings, and changing the variable changes the next
    // record.
    fake.setHandler([&role](const FakeAgent::Request &request) {
        const QString path = request.path();
        if (path == QLatin1String("/api/status"))
            return FakeAgent::json(R"({"enrolled":true})");
        if (path == QLatin1String("/api/coord/v1/me"))
            return FakeAgent::json(R"({"user":{"role":")" + role + R"("}})");
        return FakeAgent::json("{}");
    });
    auto shell = makeShell(fake);
    QTRY_VERIFY(shell->staff());
    shell->setPage(PageSlots::admin);
    auto *admin = qobject_cast<Page *>(shell->pageSlots()->slot(PageSlots::admin));
    QVERIFY(admin);
    QCOMPARE(admin->objectName(), QStringLiteral("page-admin"));
    // The page has to be active before the role is lost, so that the fall back starts from a page
    // really in use.
    QVERIFY(admin->isActive());

    role = "member";
    // Called directly: a single refresh would not be sure to load the record, as that happens on
    // one poll in five.
    awaitTask(shell->_loadSocial());
    // The page shown no longer exists for a member, so the shell goes to the first one and the
    // slot is emptied.
    QCOMPARE(shell->page(), 0);
    QCOMPARE(shell->pageSlots()->slot(PageSlots::admin)->objectName(), QStringLiteral("page-empty"));
}

void TestShell::administrationAsksNothingUntilShown()
{
    FakeAgent fake;
    fake.setHandler([](const FakeAgent::Request &request) {
        const QString path = request.path();
        if (path == QLatin1String("/api/status"))
            return FakeAgent::json(R"({"enrolled":true})");
        if (path == QLatin1String("/api/coord/v1/me"))
            return FakeAgent::json(R"({"user":{"role":"admin","id":"u1"}})");
        if (path.startsWith(QLatin1String("/api/coord/v1/admin/")))
            return FakeAgent::json("[]");
        return FakeAgent::json("{}");
    });
    // Counts by prefix, so a request to any administration endpoint is noticed, not just the two
    // named at the end.
    const auto adminRequests = [&fake] {
        int n = 0;
        for (const FakeAgent::Request &r : fake.requests())
            n += r.path().startsWith(QLatin1String("/api/coord/v1/admin/")) ? 1 : 0;
        return n;
    };
    // Launched as an administrator, through polls and social loads (the role learnt again).
    auto shell = makeShell(fake);
    QTRY_VERIFY(shell->staff());
    awaitTask(shell->refresh());
    awaitTask(shell->_loadSocial());
    // A request that was already sent must have time to arrive, or a count of zero would prove
    // nothing.
    QVERIFY(sentinelPassed(fake));
    QCOMPARE(adminRequests(), 0);

    // Showing the page is what triggers its loading, and each list is asked for once.
    shell->setPage(PageSlots::admin);
    QTRY_VERIFY(fake.count(QStringLiteral("/api/coord/v1/admin/users")) == 1);
    QTRY_COMPARE(fake.count(QStringLiteral("/api/coord/v1/admin/audit")), 1);
}

void TestShell::acknowledgedNoticesStayAcknowledged()
{
    FakeAgent fake;
    // Deliberately out of order, with the newest in the middle. With lastNotice at 60, the one at
    // 50 is dropped and three remain.
    QByteArray notices = R"([{"at":100,"text":"a"},{"at":300,"text":"c"},{"at":200,"text":"b"},{"at":50,"text":"old"}])";
    fake.setHandler([&notices](const FakeAgent::Request &request) {
        const QString path = request.path();
        if (path == QLatin1String("/api/status"))
            return FakeAgent::json(R"({"enrolled":true,"update":{"latest":"9.9"}})");
        if (path == QLatin1String("/api/coord/v1/me"))
            return FakeAgent::json(R"({"user":{"role":"member"},"notices":)" + notices + "}");
        return FakeAgent::json("{}");
    });
    prefs().lastNotice = 60;
    auto shell = makeShell(fake);
    QTRY_COMPARE(shell->notices().size(), 3);
    QVERIFY(!shell->securityBanner()->isHidden());
    QVERIFY(!shell->updateBanner()->isHidden());

    // "Mes appareils" opens the settings page.
    for (QPushButton *button : shell->securityBanner()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Mes appareils"))
            button->click();
    QCOMPARE(shell->page(), int(PageSlots::settings));

    // The mark moves to the highest date shown, 300, and not to that of the last item in the list,
    // 200. It is saved at once, as the file read below shows.
    shell->acknowledgeNotices();
    QCOMPARE(prefs().lastNotice, qint64(300));
    QVERIFY(shell->securityBanner()->isHidden());
    QCOMPARE(AppPrefs::load(prefs().file()).lastNotice, qint64(300));

    // The agent still sends the same four notices, but none is later than 300.
    awaitTask(shell->_loadSocial());
    QVERIFY(shell->notices().isEmpty());
    // A date equal to the mark counts as read, so 300 stays out and only 400 is shown.
    notices = R"([{"at":300,"text":"c"},{"at":400,"text":"new"}])";
    awaitTask(shell->_loadSocial());
    QCOMPARE(shell->notices().size(), 1);
    QVERIFY(!shell->securityBanner()->isHidden());
    prefs().lastNotice = 0;
}

// Creates the application object that the widgets need and runs the slots; the moc file comes
// after the class because it is defined in a .cpp file.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"

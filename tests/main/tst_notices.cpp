#include "recording_desktop.h"
#include "fake_native.h"
#include "api/agent.h"
#include "api/transfer_reader.h"
#include "await_task.h"
#include "fake_agent.h"
#include "main/notices.h"
#include "main/shell.h"
#include "main/toast.h"
#include "pages/transfers/transfers_page.h"
#include "models/glance_feed.h"
#include "recording_runner.h"
#include "sentinel.h"
#include "system/app_prefs.h"
#include "system/desktop_services.h"
#include "theme/components/announcer.h"
#include "window/app_window.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Text that does not parse as a JSON array gives an empty QJsonArray and no error, so a typing
// slip in a table row would look like an empty list.
QJsonArray array(const QByteArray &json) { return QJsonDocument::fromJson(json).array(); }


// A shell wired to a fake native side and a scripted agent, polled by hand.
struct Rig {
    FakeAgent fake;
    channel::Pair pair;
    FakeNative native{pair.native()};
    AppWindow window;
    GlanceFeed feed;
    TransferReader reader{feed};
    std::unique_ptr<Shell> shell;
    QByteArray status = R"({"enrolled":true,"active_transfers":1})";
    int statusCode = 200;
    QByteArray transfers = "[]";
    int transfersDelayMs = 0;
    QByteArray me = R"({"user":{"role":"member"}})";
    QByteArray friends = R"({"incoming":[]})";
    QByteArray afterDownload;  // the queue once a download was asked for

    // The queue and the status the client finds when it starts.
    explicit Rig(QByteArray queue = "[]", QByteArray startStatus = {}) : transfers(std::move(queue))
    {
        if (!startStatus.isEmpty())
            status = std::move(startStatus);
        fake.setHandler([this](const FakeAgent::Request &request) {
            const QString path = request.path();
            if (path == QLatin1String("/api/status"))
                return FakeAgent::json(status, statusCode);
            if (path == QLatin1String("/api/transfers")) {
                FakeAgent::Reply reply = FakeAgent::json(transfers);
                reply.delayMs = transfersDelayMs;
                return reply;
            }
            if (path == QLatin1String("/api/download")) {
                transfers = afterDownload;
                return FakeAgent::json(R"({"dest":"/tmp"})");
            }
            if (path == QLatin1String("/api/coord/v1/me"))
                return FakeAgent::json(me);
            if (path == QLatin1String("/api/coord/v1/friends"))
                return FakeAgent::json(friends);
            if (path == QLatin1String("/api/coord/v1/groups"))
                return FakeAgent::json(R"({"invitations":[]})");
            FakeAgent::Reply hang;
            hang.hang = true;  // shutdown never answers
            return hang;
        });
        agent().setHome(fake.home());
        window.init(pair.application());
        Shell::Options options;
        options.pollInterval = 1h;
        options.window = &window;
        options.reader = &reader;
        shell = std::make_unique<Shell>(options);
        shell->show();
        QTRY_VERIFY(shell->state() == AgentState::ready);
        QTRY_VERIFY(shell->meRecord().has_value());
        native.flush();
    }

    // Calls to the window still on their way are answered before the channel goes: a reply to
    // an end that is gone is dropped, and its caller's coroutine would wait for ever.
    ~Rig()
    {
        // The shell goes first so that it starts no new call while the old ones are drained. The
        // window, the native side and the channel are still alive here, since members are
        // destroyed only after this body.
        shell.reset();
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents();
    }

    // Runs one whole poll: it waits for the refresh to end, then flushes the calls made towards
    // the window, so that notices(), progress() and lastTooltip() can be read straight after it.
    void poll()
    {
        awaitTask(shell->refresh());
        native.flush();
    }
    // Rebuilds the notices from the recorded notify calls, oldest first. The list grows from the
    // start of the Rig or from the last native.calls.clear(), so a poll that raises nothing leaves
    // it as it was.
    QList<Notice> notices() const
    {
        QList<Notice> raised;
        for (const FakeNative::Call &call : native.calls)
            if (call.method == QLatin1String("notify")) {
                const QVariantMap argument = call.argument.toMap();
                raised.append({argument.value(QStringLiteral("title")).toString(), argument.value(QStringLiteral("body")).toString()});
            }
        return raised;
    }
    // What the taskbar entry was told, as "state permille count".
    QStringList progress() const
    {
        // As joined text, one list comparison checks the values, the order and the number of
        // updates together: state normal, progress 250 and count 1 become "normal 250 1".
        QStringList shown;
        for (const FakeNative::Call &call : native.calls)
            if (call.method == QLatin1String("setProgress")) {
                const QVariantMap a = call.argument.toMap();
                shown << QStringList{a.value("state").toString(), a.value("progress").toString(), a.value("count").toString()}.join(' ');
            }
        return shown;
    }
    QString lastTooltip() const
    {
        // Overwritten at each match, so the latest call wins. It stays empty if no tooltip was
        // sent since the calls were last cleared.
        QString tooltip;
        for (const FakeNative::Call &call : native.calls)
            if (call.method == QLatin1String("setTooltip"))
                tooltip = call.argument.toString();
        return tooltip;
    }
};

} // namespace

class TestNotices : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir _home;
    RecordingRunner _runner;

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        // Each request to run a program is recorded and reported as failed, so no test depends on
        // a program of the machine.
        _runner.result = [](const RecordingRunner::Call &) { return false; };
        setProcessRunner(&_runner);
    }
    void init()
    {
        // The file outlives a single test: windowEvents saves the background hint into it. The
        // fields below are therefore set again after loading, whatever an earlier test left on
        // disk.
        prefs() = AppPrefs::load(_home.filePath(QStringLiteral("app.json")));
        prefs().notifyTransfers = true;
        prefs().backgroundHintShown = false;
        prefs().lastNotice = 0;
    }

    void transferWording_data();
    void transferWording();
    void tooltip_data();
    void tooltip();
    void shellStartsTheWindowLinks();
    void transfersAreAnnouncedWhenTheyChange();
    void switchedOffThenOn_data();
    void switchedOffThenOn();
    void nothingIsReadAtLaunchWhenNothingMoves();
    void anOlderReadingAfterANewerOneChangesNothing();
    void aFailedTransferEndsItsBatch();
    void aSlowQueueIsReadOnceAtATime();
    void endedTransfersAreSpoken();
    void aSlowQueueDoesNotHoldTheFirstDownload();
    void taskbarFollowsTheQueueWithNoticesOnOrOff_data();
    void taskbarFollowsTheQueueWithNoticesOnOrOff();
    void requestsAndSecurityNotices();
    void windowEvents();
    void secondQuitDoesNothing();
    void nothingReachesTheTaskbarOnceQuittingBegan();
};

// Each row gives the failed and the finished transfers of one reading, then the notice they make.
// A single item is named in the body; several are counted in the title, and the body points to the
// transfers page.
void TestNotices::transferWording_data()
{
    QTest::addColumn<QByteArray>("failed");
    QTest::addColumn<QByteArray>("done");
    QTest::addColumn<QString>("title");   // empty: no notice
    QTest::addColumn<QString>("body");

    QTest::newRow("nothing") << QByteArray("[]") << QByteArray("[]") << "" << "";
    QTest::newRow("one download") << QByteArray("[]") << QByteArray(R"([{"name":"a.jpg","direction":"download"}])")
                                  << "Téléchargement terminé" << "a.jpg";
    QTest::newRow("one upload") << QByteArray("[]") << QByteArray(R"([{"name":"b.pdf","direction":"upload"}])")
                                << "Envoi terminé" << "b.pdf";
    QTest::newRow("two downloads") << QByteArray("[]")
                                   << QByteArray(R"([{"name":"a","direction":"download"},{"name":"b","direction":"download"}])")
                                   << "2 fichiers reçus" << "Voir la page Transferts.";
    // Two downloads can be called received files, but a mix of directions needs the neutral
    // wording.
    QTest::newRow("a download and an upload") << QByteArray("[]")
                                              << QByteArray(R"([{"name":"a","direction":"download"},{"name":"b","direction":"upload"}])")
                                              << "2 transferts terminés" << "Voir la page Transferts.";
    QTest::newRow("one failure") << QByteArray(R"([{"name":"c.mov","error":"Cet appareil n'est pas joignable."}])") << QByteArray("[]")
                                 << "Transfert échoué" << "c.mov : Cet appareil n'est pas joignable.";
    QTest::newRow("one failure without error") << QByteArray(R"([{"name":"c.mov"}])") << QByteArray("[]")
                                               << "Transfert échoué" << "c.mov : ";
    // Two failures and one finished download give a single notice, about the failures; the
    // download is not mentioned in it.
    QTest::newRow("failures come first") << QByteArray(R"([{"name":"x"},{"name":"y"}])")
                                         << QByteArray(R"([{"name":"a","direction":"download"}])")
                                         << "2 transferts échoués" << "Voir la page Transferts.";
}

void TestNotices::transferWording()
{
    QFETCH(QByteArray, failed);
    QFETCH(QByteArray, done);
    QFETCH(QString, title);
    QFETCH(QString, body);
    const std::optional<Notice> notice = transferNotice(array(failed), array(done));
    // An empty title stands for no notice, so this fails both when a notice is missing and when
    // one is raised for nothing. The test below it then keeps the "nothing" row from reading an
    // empty optional.
    QCOMPARE(notice.has_value(), !title.isEmpty());
    if (notice)
        QCOMPARE(*notice, (Notice{title, body}));
}

void TestNotices::tooltip_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("idle with a network") << QByteArray(R"({"network_name":"Maison"})") << "Fenu — Maison";
    QTest::newRow("a network named with a bidirectional control and a line break")
        << QByteArray(R"({"network_name":"Mai\u202Eson\nBis"})") << "Fenu — Maison Bis";
    QTest::newRow("idle without a network") << QByteArray(R"({})") << "Fenu — pas encore connecté";
    QTest::newRow("one transfer") << QByteArray(R"({"active_transfers":1,"network_name":"Maison"})") << "Fenu — 1 transfert en cours";
    QTest::newRow("three transfers") << QByteArray(R"({"active_transfers":3})") << "Fenu — 3 transferts en cours";
}

void TestNotices::tooltip()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, tooltip);
    QCOMPARE(trayTooltip(QJsonDocument::fromJson(status).object()), tooltip);
}

void TestNotices::shellStartsTheWindowLinks()
{
    // Set before the Rig is built, because the shell passes this preference to the window while it
    // starts.
    prefs().keepInTray = false;
    Rig rig;
    const QStringList methods = rig.native.methods();
    // This comes first because indexOf gives -1 for a missing name: without it, the order check
    // below would also pass with setTray absent, any found index being above -1.
    QVERIFY(methods.indexOf(QStringLiteral("setTray")) >= 0);
    const qsizetype hide = methods.indexOf(QStringLiteral("setHideOnClose"));
    QVERIFY(hide > methods.indexOf(QStringLiteral("setTray")));
    // The index found in methods() is used on calls, so the two lists must stay in the same order.
    QCOMPARE(rig.native.calls.at(hide).argument, QVariant(false));
    QCOMPARE(rig.lastTooltip(), QStringLiteral("Fenu — 1 transfert en cours"));

    rig.statusCode = 500;
    // Cleared so that the tooltip read next can only come from the failed poll.
    rig.native.calls.clear();
    rig.poll();
    QCOMPARE(rig.lastTooltip(), QStringLiteral("Fenu — l'agent ne tourne pas"));
    // init does not set this field itself, so the test puts it back.
    prefs().keepInTray = true;
}

void TestNotices::transfersAreAnnouncedWhenTheyChange()
{
    Rig rig;
    rig.transfers = R"([{"id":1,"state":"running","name":"a.jpg","direction":"download"},{"id":2,"state":"done","name":"old","direction":"download"}])";
    rig.poll();
    QVERIFY(rig.notices().isEmpty());  // first sight only records, even when already finished

    // A file named to pass for another is announced as it really reads, on one line.
    rig.transfers = R"([{"id":1,"state":"done","name":"a\u202Egpj.exe\n1","direction":"download"},{"id":2,"state":"done","name":"old","direction":"download"}])";
    rig.poll();
    QCOMPARE(rig.notices(), (QList<Notice>{{QStringLiteral("Téléchargement terminé"), QStringLiteral("agpj.exe 1")}}));

    rig.poll();  // nothing changed since
    QCOMPARE(rig.notices().size(), 1);
}

void TestNotices::switchedOffThenOn_data()
{
    // What the agent counts as active once the transfer ended.
    QTest::addColumn<QByteArray>("statusAfter");
    QTest::newRow("the agent still counts one active") << QByteArray(R"({"enrolled":true,"active_transfers":1})");
    QTest::newRow("the agent counts nothing active") << QByteArray(R"({"enrolled":true,"active_transfers":0})");
}

// Off, the transfer ends, on: the notice that was due is raised at the first poll after, decided
// from the state recorded before switching off, not from what the last reading showed.
void TestNotices::switchedOffThenOn()
{
    QFETCH(QByteArray, statusAfter);
    prefs().notifyTransfers = true;
    Rig rig;
    rig.transfers = R"([{"id":1,"state":"running","name":"a","direction":"download"}])";
    rig.poll();
    prefs().notifyTransfers = false;
    rig.status = statusAfter;
    rig.transfers = R"([{"id":1,"state":"done","name":"a","direction":"download"},{"id":3,"state":"done","name":"b","direction":"upload"}])";
    rig.poll();
    rig.poll();
    QVERIFY(rig.notices().isEmpty());

    // Back on: the one recorded as running is announced; the one never seen stays quiet.
    prefs().notifyTransfers = true;
    rig.poll();
    QCOMPARE(rig.notices(), (QList<Notice>{{QStringLiteral("Téléchargement terminé"), QStringLiteral("a")}}));
    // Announced, nothing is live any more: with nothing active the queue is not read again.
    rig.status = R"({"enrolled":true,"active_transfers":0})";
    const int reads = rig.fake.count("/api/transfers");
    rig.poll();
    QVERIFY(sentinelPassed(rig.fake));
    QCOMPARE(rig.fake.count("/api/transfers"), reads);
}

void TestNotices::nothingIsReadAtLaunchWhenNothingMoves()
{
    Rig rig(R"([{"id":2,"state":"done","name":"old","direction":"download"}])", R"({"enrolled":true,"active_transfers":0})");
    rig.poll();
    QVERIFY(sentinelPassed(rig.fake));
    QCOMPARE(rig.fake.count("/api/transfers"), 0);
    // Something moves: the queue is read, once per poll.
    rig.status = R"({"enrolled":true,"active_transfers":1})";
    rig.poll();
    QCOMPARE(rig.fake.count("/api/transfers"), 1);
}

// The transfers page and the watch read through one reader: each reading is parsed once and
// reaches the page, the notices and the taskbar; one asked before another that was already
// taken is dropped, so a finished batch is not reopened.
void TestNotices::anOlderReadingAfterANewerOneChangesNothing()
{
    prefs().notifyTransfers = true;
    Rig rig(R"([{"id":1,"state":"running","name":"a","direction":"download","size":100,"done":10}])");
    TransfersPage::Options options;
    options.interval = 1h;
    options.reader = &rig.reader;
    TransfersPage page(options);
    QTRY_COMPARE(rig.progress(), QStringList{"normal 100 1"});

    // A page poll: one request, one parse, shown by the page and compared by the watch.
    int requests = rig.fake.count("/api/transfers");
    int parses = TransferQueue::parses();
    rig.transfers = R"([{"id":1,"state":"running","name":"a","direction":"download","size":100,"done":50}])";
    awaitTask(page.load());
    QCOMPARE(rig.fake.count("/api/transfers"), requests + 1);
    QCOMPARE(TransferQueue::parses(), parses + 1);
    QCOMPARE(page.tick(), 1);
    QTRY_COMPARE(rig.progress().constLast(), QStringLiteral("normal 500 1"));

    // The watch's reading is slow; the page's, asked after it, comes back first with the end.
    requests = rig.fake.count("/api/transfers");
    parses = TransferQueue::parses();
    rig.transfersDelayMs = 400;
    QCoro::Task<> watch = rig.shell->refresh();
    QTRY_COMPARE(rig.fake.count("/api/transfers"), requests + 1);
    rig.transfersDelayMs = 0;
    rig.transfers = R"([{"id":1,"state":"done","name":"a","direction":"download","size":100,"done":100}])";
    awaitTask(page.load());
    awaitTask(std::move(watch));
    rig.native.flush();
    QCOMPARE(rig.fake.answered("/api/transfers"), requests + 2);
    // The late reading was not even parsed, and neither the page, the notices nor the bar moved back.
    QCOMPARE(TransferQueue::parses(), parses + 1);
    QCOMPARE(page.tick(), 2);
    QCOMPARE(page.transfer(1)->value("state").toString(), QStringLiteral("done"));
    QCOMPARE(rig.notices(), (QList<Notice>{{QStringLiteral("Téléchargement terminé"), QStringLiteral("a")}}));
    QTRY_COMPARE_WITH_TIMEOUT(rig.progress(), (QStringList{"normal 100 1", "normal 500 1", "normal 1000 0", "none 0 0"}), 5000);
}

// A failure is shown for a moment, then the batch ends: the queue is no longer read while nothing
// moves, and the next transfer's bar starts from zero, green.
void TestNotices::aFailedTransferEndsItsBatch()
{
    Rig rig;
    rig.transfers = R"([{"id":1,"state":"running","name":"a","direction":"download","size":100,"done":50}])";
    rig.poll();
    QTRY_COMPARE(rig.progress(), QStringList{"normal 500 1"});
    rig.status = R"({"enrolled":true,"active_transfers":0})";
    rig.transfers = R"([{"id":1,"state":"failed","error":"Source injoignable","name":"a","direction":"download","size":100,"done":50}])";
    rig.poll();
    QTRY_COMPARE_WITH_TIMEOUT(rig.progress(), (QStringList{"normal 500 1", "error 500 0", "none 0 0"}), 5000);

    const int reads = rig.fake.count("/api/transfers");
    rig.poll();
    QVERIFY(sentinelPassed(rig.fake));
    QCOMPARE(rig.fake.count("/api/transfers"), reads);

    rig.status = R"({"enrolled":true,"active_transfers":1})";
    rig.transfers = R"([{"id":1,"state":"failed","name":"a","direction":"download","size":100,"done":50},)"
                    R"({"id":2,"state":"running","name":"b","direction":"download","size":100,"done":0}])";
    rig.poll();
    QTRY_COMPARE(rig.progress().constLast(), QStringLiteral("normal 0 1"));
}

// Status polls overlap when the agent is slow; two readings of the queue from the same states
// would each report the same end.
void TestNotices::aSlowQueueIsReadOnceAtATime()
{
    prefs().notifyTransfers = true;
    Rig rig;
    rig.transfers = R"([{"id":1,"state":"running","name":"a","direction":"download"}])";
    rig.poll();
    // Taken as a baseline, since starting the Rig and the poll above have already read the queue.
    const int before = rig.fake.count(QStringLiteral("/api/transfers"));
    rig.transfers = R"([{"id":1,"state":"done","name":"a","direction":"download"}])";
    rig.transfersDelayMs = 500;
    // A QCoro task starts running when it is created, so both refreshes are under way before the
    // first is awaited. Awaiting each one on its own line of creation would run them in turn and
    // test no overlap.
    QCoro::Task<> first = rig.shell->refresh();
    QCoro::Task<> second = rig.shell->refresh();
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    rig.native.flush();
    // The second poll, its answer in hand while the first reading was still out, read nothing.
    QCOMPARE(rig.fake.count(QStringLiteral("/api/transfers")), before + 1);
    QCOMPARE(rig.notices(), (QList<Notice>{{QStringLiteral("Téléchargement terminé"), QStringLiteral("a")}}));
}

// Screen readers hear a transfer that ended, notices on or off, even one that began and ended
// between two reads once the client asked for it; what the first read found is not news.
void TestNotices::endedTransfersAreSpoken()
{
    prefs().notifyTransfers = false;
    // Nothing moves at launch: the queue is not read until the user asks for a transfer.
    Rig rig(R"([{"id":2,"state":"done","name":"old","direction":"download"}])", R"({"enrolled":true,"active_transfers":0})");
    rig.poll();
    QCOMPARE(rig.fake.count("/api/transfers"), 0);

    // Asked for, then over before the next poll: the status shows nothing moving. The queue
    // was looked at before the download was asked, so the new one is news and the old is not.
    rig.afterDownload = R"([{"id":2,"state":"done","name":"old","direction":"download"},)"
                        R"({"id":3,"state":"done","verified":true,"name":"Remparts.jpg","direction":"download","size":10,"done":10}])";
    awaitTask(agent().post(QStringLiteral("/api/download"), QJsonObject{{"path", "/Remparts.jpg"}}));
    QCOMPARE(lastAnnouncement(rig.shell.get()), QString());
    rig.poll();
    QCOMPARE(lastAnnouncement(rig.shell.get()), QStringLiteral("Remparts.jpg : Terminé et vérifié"));
    QCOMPARE(rig.fake.count("/api/transfers"), 2);

    rig.status = R"({"enrolled":true,"active_transfers":1})";
    rig.transfers = R"([{"id":3,"state":"done","verified":true,"name":"Remparts.jpg","direction":"download"},)"
                    R"({"id":4,"state":"running","name":"b","direction":"download"}])";
    rig.poll();
    QCOMPARE(lastAnnouncement(rig.shell.get()), QStringLiteral("Remparts.jpg : Terminé et vérifié"));  // nothing new
    rig.transfers = R"([{"id":4,"state":"failed","error":"Source injoignable","name":"b","direction":"download"}])";
    rig.poll();
    QCOMPARE(lastAnnouncement(rig.shell.get()), QStringLiteral("b : Échec : Source injoignable"));
    QVERIFY(rig.notices().isEmpty());
    prefs().notifyTransfers = true;
}

// The look before the first download waits a moment at most: a queue that takes long to come
// does not keep the user's download from being asked for.
void TestNotices::aSlowQueueDoesNotHoldTheFirstDownload()
{
    Rig rig("[]", R"({"enrolled":true,"active_transfers":0})");
    rig.transfersDelayMs = 5000;
    rig.afterDownload = "[]";
    QCoro::Task<QJsonValue> download = agent().post(QStringLiteral("/api/download"), QJsonObject{{"path", "/a"}});
    QTRY_COMPARE_WITH_TIMEOUT(rig.fake.count("/api/download"), 1, 4000);
    QCOMPARE(rig.fake.count("/api/transfers"), 1);
    QCOMPARE(rig.fake.answered("/api/transfers"), 0);
    QVERIFY(awaitTask(std::move(download)).finished);
    QTRY_COMPARE_WITH_TIMEOUT(rig.fake.answered("/api/transfers"), 1, 8000);
}

void TestNotices::taskbarFollowsTheQueueWithNoticesOnOrOff_data()
{
    QTest::addColumn<bool>("notify");
    QTest::newRow("notices on") << true;
    QTest::newRow("notices off") << false;
}

void TestNotices::taskbarFollowsTheQueueWithNoticesOnOrOff()
{
    QFETCH(bool, notify);
    prefs().notifyTransfers = notify;
    Rig rig;
    // The share is in thousandths: 50 of 200 gives 250. Transfer 2 was finished before the batch
    // and is left out; with it the result would be 60 of 210, about 285.
    rig.transfers = R"([{"id":1,"state":"running","size":200,"done":50,"direction":"download"},
                        {"id":2,"state":"done","size":10,"done":10,"direction":"download"}])";
    rig.poll();
    QTRY_COMPARE(rig.progress(), QStringList{"normal 250 1"});

    // The agent counts nothing live any more, yet the open batch is read to its end: full a
    // moment, then cleared.
    rig.status = R"({"enrolled":true,"active_transfers":0})";
    rig.transfers = R"([{"id":1,"state":"done","size":200,"done":200,"direction":"download"},
                        {"id":2,"state":"done","size":10,"done":10,"direction":"download"}])";
    rig.poll();
    // The whole history is compared, so an extra or repeated update fails too. The long timeout
    // leaves room for the moment during which the full bar is shown before "none".
    QTRY_COMPARE_WITH_TIMEOUT(rig.progress(), (QStringList{"normal 250 1", "normal 1000 0", "none 0 0"}), 5000);

    // Idle: the queue is not read again, and the taskbar hears nothing more.
    const int reads = rig.fake.count("/api/transfers");
    rig.poll();
    // Gives a request still on its way the time to reach the fake agent, so that the count below
    // would include it.
    QVERIFY(sentinelPassed(rig.fake));
    QCOMPARE(rig.fake.count("/api/transfers"), reads);
    QCOMPARE(rig.progress().size(), 3);
}

void TestNotices::requestsAndSecurityNotices()
{
    prefs().notifyTransfers = false;
    // Notices dated 100 or earlier count as read: of the six sent below, the one at 90 is dropped
    // and five remain.
    prefs().lastNotice = 100;
    Rig rig;
    // The first load never announces requests; security notices are raised regardless of the switch.
    QVERIFY(rig.notices().isEmpty());

    rig.me = R"({"user":{"role":"member"},"notices":[{"at":90,"text":"vieux"},{"at":101,"text":"n1"},{"at":102,"text":"n2"},{"at":103,"text":"n3"},{"at":104,"text":"n4"},{"at":105,"text":"n5"}]})";
    rig.friends = R"({"incoming":[{"id":1},{"id":2},{"id":3}]})";
    // Called directly, because an ordinary poll loads this data only now and then once the record
    // is known.
    awaitTask(rig.shell->_loadSocial());
    rig.native.flush();
    QList<Notice> raised = rig.notices();
    // Five notices are unread, but one load raises no more than the first three, n1 to n3. The
    // shell itself still keeps all five.
    QCOMPARE(raised.size(), 3);
    QCOMPARE(raised.first(), securityNotice(QStringLiteral("n1")));
    QCOMPARE(raised.last(), securityNotice(QStringLiteral("n3")));
    QCOMPARE(rig.shell->notices().size(), 5);

    // With the switch on, new requests raise one notice, and the security ones repeat.
    prefs().notifyTransfers = true;
    rig.native.calls.clear();
    rig.friends = R"({"incoming":[{"id":1},{"id":2},{"id":3},{"id":4}]})";
    awaitTask(rig.shell->_loadSocial());
    rig.native.flush();
    raised = rig.notices();
    // One notice for the requests, placed first, plus three security ones, which come back because
    // lastNotice is still 100. The text gives the total waiting, 4, and not the one that was
    // added.
    QCOMPARE(raised.size(), 4);
    QCOMPARE(raised.first(), (Notice{QStringLiteral("Fenu"), QStringLiteral("4 demandes t'attendent dans Personnes.")}));
    QCOMPARE(requestNotice(1).body, QStringLiteral("Une demande t'attend dans Personnes."));
}

void TestNotices::windowEvents()
{
    // Declared before the Rig, so it is destroyed after it and the shell never outlives the
    // services it calls.
    RecordingDesktop desktop;
    setDesktopServices(&desktop);
    Rig rig;
    rig.status = R"({"enrolled":true,"download_dir":"/home/camille/Fenu"})";
    // The tray entry opens the folder named in the last status, so that status has to be in before
    // the event is sent.
    rig.poll();

    rig.native.send(QStringLiteral("tray"), QStringLiteral("downloads"));
    rig.native.send(QStringLiteral("drop"), QVariantList{QStringLiteral("/tmp/a.txt")});  // no browser open
    rig.native.send(QStringLiteral("hidden"), QVariant());
    // Sent twice on purpose: the hint about running in the background must appear once, which
    // backgroundHintShown remembers, on disk as well.
    rig.native.send(QStringLiteral("hidden"), QVariant());
    // An unknown tray entry must do nothing; the single revealed folder checked below shows that
    // it did not open one.
    rig.native.send(QStringLiteral("tray"), QStringLiteral("somethingElse"));
    rig.native.flush();

    QCOMPARE(desktop.revealed, QStringList{QStringLiteral("/home/camille/Fenu")});
    QCOMPARE(currentToast(rig.shell.get()), dropNowhereMessage());
    QCOMPARE(rig.notices(), QList<Notice>{backgroundNotice()});
    QVERIFY(AppPrefs::load(prefs().file()).backgroundHintShown);
    setDesktopServices(nullptr);
}

void TestNotices::secondQuitDoesNothing()
{
    Rig rig;
    rig.native.calls.clear();
    // The tray and the window both ask to quit before the first request is answered, yet a single
    // shutdown may be sent.
    rig.native.send(QStringLiteral("tray"), QStringLiteral("quit"));
    rig.native.send(QStringLiteral("quitRequested"), QVariant());
    rig.native.flush();
    QTRY_COMPARE(rig.fake.count(QStringLiteral("/api/shutdown")), 1);
    // The agent never answers: the window is asked to end once the 2 seconds are over.
    QTRY_VERIFY_WITH_TIMEOUT(rig.native.methods().contains(QStringLiteral("exit")), 5000);
    // A third attempt, made after the window was told to exit. It has to return at once-ended work
    // without a second exit or shutdown.
    awaitTask(rig.shell->quit());
    rig.native.flush();
    QCOMPARE(rig.native.methods().count(QStringLiteral("exit")), 1);
    QCOMPARE(rig.fake.count(QStringLiteral("/api/shutdown")), 1);
    QCOMPARE(rig.fake.requestsTo(QStringLiteral("/api/shutdown")).first().body, QByteArray("{}"));
}

// The native side clears the entry as the window ends; a reading that lands meanwhile must not
// set it again.
void TestNotices::nothingReachesTheTaskbarOnceQuittingBegan()
{
    Rig rig;
    rig.transfers = R"([{"id":1,"state":"running","size":200,"done":50,"direction":"download"}])";
    rig.poll();
    QTRY_COMPARE(rig.progress(), QStringList{"normal 250 1"});

    rig.native.send(QStringLiteral("tray"), QStringLiteral("quit"));
    rig.native.flush();
    QTRY_COMPARE(rig.fake.count(QStringLiteral("/api/shutdown")), 1);
    rig.transfers = R"([{"id":1,"state":"running","size":200,"done":150,"direction":"download"}])";
    const int reads = rig.fake.count(QStringLiteral("/api/transfers"));
    rig.poll();
    QCOMPARE(rig.fake.count(QStringLiteral("/api/transfers")), reads + 1);
    // The window is asked to end two seconds later, long after any spaced update would have gone.
    QTRY_VERIFY_WITH_TIMEOUT(rig.native.methods().contains(QStringLiteral("exit")), 5000);
    rig.native.flush();
    QCOMPARE(rig.progress(), QStringList{"normal 250 1"});
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it, at the end.
QTEST_MAIN(TestNotices)
#include "tst_notices.moc"

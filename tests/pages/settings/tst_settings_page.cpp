#include "api/agent.h"
#include "await_task.h"
#include "dialog_helpers.h"
#include "fake_agent.h"
#include "fake_native.h"
#include "main/toast.h"
#include "pages/settings/details_card.h"
#include "pages/settings/device_line.h"
#include "pages/settings/settings_page.h"
#include "pages/settings/switch_row.h"
#include "recording_desktop.h"
#include "sentinel.h"
#include "system/app_prefs.h"
#include "system/desktop_services.h"
#include "system/process_runner.h"
#include "theme/components/lazy_list.h"
#include "theme/pill.h"
#include "window/app_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <qcoro/qcorosignal.h>

using namespace std::chrono_literals;

namespace {
// Serves both as the status given to the page's constructor and as the reply to /api/status, so a
// refresh changes nothing unless a test scripts another reply. It has no "relay" and no
// "coordinator_error", which is the case where the page says there is no relay and hides the error
// label.
const QByteArray kStatus = R"({"enrolled":true,"display_name":"Camille Martin","device_name":"PC du salon",
  "network_name":"Famille Martin","download_dir":"/home/camille/Reçus","portable":false,"home":"/home/camille/.fenu",
  "device_id":"d-salon","coordinator":"https://coord.exemple.fr","version":"0.4.1"})";
// This device first, then an agent that is off, then a laptop; names that look like markup stay words.
const QByteArray kMe = R"({"devices":[
  {"id":"d-salon","name":"PC du salon","agent":false,"online":true},
  {"id":"d-nas","name":"NAS <b>cave</b>","agent":true,"online":false},
  {"id":"d-portable","name":"Portable de Camille","agent":false,"online":true}],
  "notices":[{"at":1700000000,"text":"Nouvel appareil : Portable de Camille"}]})";

// Text that is not a JSON object gives an empty object, so a typing error in a sample shows up as
// missing values and not as a parse failure.
QJsonObject parse(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

// Builds a reply without devices, so the placeholder stays on screen. Notice i is stamped i
// seconds after 1700000000, which is 22:13:20 UTC on 14/11/2023: twelve notices run from 22:13:21
// to 22:13:32 and so share one displayed minute. A count of 0 gives an empty array.
QByteArray withNotices(int count)
{
    QJsonArray notices;
    for (int i = 1; i <= count; ++i)
        notices.append(QJsonObject{{"at", 1700000000 + i}, {"text", QStringLiteral("avis %1").arg(i)}});
    return QJsonDocument(QJsonObject{{"devices", QJsonArray{}}, {"notices", notices}}).toJson(QJsonDocument::Compact);
}

// Answers "reg" as the script says, holding each answer while `hold` is set, so a test sees what
// the screen shows while the system works.
class GatedRunner : public QObject, public ProcessRunner
{
    Q_OBJECT
public:
    struct Run {
        QStringList arguments;
    };
    // Filled when a run starts, before any wait, so its size tells that the page has asked even
    // while the answer is held.
    QList<Run> runs;
    // Read once as a run begins: clearing it does not free a run that already waits, only
    // release() does.
    bool hold = false;
    // Exit code for "query" runs; with 1 the page takes autostart to be off.
    int queryExit = 1;
    // Exit code for the other runs; 1 makes a change of the switch fail.
    int changeExit = 1;

    bool startDetached(const QString &, const QStringList &, const QString &) override { return false; }
    bool startDetachedNative(const QString &, const QString &) override { return false; }
    // Nothing is launched: the arguments are recorded, the coroutine waits for released() if held,
    // then an exit code is returned according to the kind of run.
    QCoro::Task<ProcessResult> run(const QString &, const QStringList &arguments) override
    {
        runs.append({arguments});
        // Worked out before the wait, because `arguments` is a reference and the caller's list
        // need not exist any more once the coroutine resumes. An empty list counts as a change,
        // since value(0) is then an empty string.
        const bool query = arguments.value(0) == QLatin1String("query");
        if (hold)
            co_await qCoro(this, &GatedRunner::released);
        // The exit code is read after the wait, so a value set while a run is held still applies
        // to it.
        co_return ProcessResult{true, query ? queryExit : changeExit, {}};
    }
    // Wakes the runs waiting at this moment. The signal is not remembered for later ones, so a
    // test first waits for `runs` to grow and only then releases.
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

// Looks through all descendants by object name and gives null when there is none. Callers use the
// result without a check, so an object name changed in the page has to change here too.
QLabel *label(QWidget &page, const char *name) { return page.findChild<QLabel *>(QLatin1String(name)); }

// Keeps the order in which the calls were made. The record covers the current test only, as init()
// empties it.
QList<FakeNative::Call> callsOf(const FakeNative &native, const QString &method)
{
    QList<FakeNative::Call> found;
    for (const FakeNative::Call &call : native.calls)
        if (call.method == method)
            found.append(call);
    return found;
}

// Null while the list has no row for that id, hence the waits on it in the tests. The cast is
// unchecked and relies on this list's rows being DeviceLine widgets.
DeviceLine *line(const SettingsPage &page, const QString &id)
{
    return static_cast<DeviceLine *>(page.deviceList()->rowFor(id));
}
} // namespace

class TestSettingsPage : public QObject
{
    Q_OBJECT
private:
    // Given to the application as FENU_HOME, so app.json is written here and not in the user's own
    // home.
    QTemporaryDir _home;
    // Replaced by makePage(), so a test scripts its extra replies after that call; earlier ones
    // would be lost with the old agent.
    std::unique_ptr<FakeAgent> _fake;
    // Declared ahead of _native, which is built from it: members are initialised in the order of
    // their declaration.
    channel::Pair _pair;
    FakeNative _native{_pair.native()};
    GatedRunner _runner;
    RecordingDesktop _desktop;
    // A refresh that ran too early would record 0 and one that follows the change records 1, so
    // the content proves the order and the length proves the number of runs.
    QList<int> _refreshes;   // settings requests the agent had seen at each run of the callback
    // Becomes null when a test's page is destroyed, so a refresh that ends late has nothing to
    // touch.
    QPointer<SettingsPage> _page;

    // The callback stands in for the shell's refresh: it reads the status and hands it to the page.
    static QCoro::Task<> refreshPage(QPointer<SettingsPage> page, QList<int> *seen, int puts)
    {
        // Noted before the status is asked for, so the list grows as soon as the callback runs,
        // even if the reply is slow.
        seen->append(puts);
        // The page can be destroyed during this wait, which is why the pointer is tested again
        // after it.
        const QJsonObject status = co_await agent().status();
        if (page)
            page->setStatus(status);
    }

    // The caller owns the page; the agent stays in the fixture until the next call replaces it.
    // The parameters script only /api/me, for tests that need other notices or a failed load.
    std::unique_ptr<SettingsPage> makePage(const QByteArray &me = kMe, int meStatus = 200)
    {
        _fake = std::make_unique<FakeAgent>();
        _fake->onJson("GET", "/api/me", me, meStatus);
        _fake->onJson("GET", "/api/status", kStatus);
        // Comes before the page is built, so that its requests go to this agent and not to the
        // previous test's.
        agent().setHome(_fake->home());
        // The lambda captures `this` and reads _page when it runs, which is why _page can be set
        // after the constructor has returned.
        auto page = std::make_unique<SettingsPage>(parse(kStatus), [this] {
            return refreshPage(_page, &_refreshes, _fake->count(QStringLiteral("/api/settings")));
        });
        _page = page.get();
        // The method is fixed instead of taken from the host, so the arguments the runner records
        // are the same on every platform.
        page->useAutostart(Autostart(Autostart::Method::Registry, QStringLiteral("/opt/fenu/fenu_app")));
        page->resize(1000, 900);
        page->show();
        // After this the page makes one /api/me request of its own. Tests that count reloads wait
        // for that one and then expect 2.
        page->setActive(true);
        return page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The environment is set before any page exists.
        qputenv("FENU_HOME", _home.path().toUtf8());
        // A portable copy may start with the session even with its home given.
        qputenv("FENU_PORTABLE", "1");
        // Notice times are shown as local time, and the expected lines are written for UTC.
        qputenv("TZ", "UTC");
        agent().setReplyHeadTimeout(5s);
        AppWindow::instance().init(_pair.application());
        // The setters take plain pointers to members of this object, so cleanupTestCase() takes
        // them back before the object goes.
        setProcessRunner(&_runner);
        setDesktopServices(&_desktop);
    }
    void cleanupTestCase()
    {
        setProcessRunner(nullptr);
        setDesktopServices(nullptr);
    }
    // Qt Test runs this before each test and before each data row, so a row never sees the calls
    // of the one before. Replies scripted on _native are not cleared here: a test that adds one
    // removes it itself.
    void init()
    {
        _refreshes.clear();
        _runner.runs.clear();
        _runner.hold = false;
        _runner.queryExit = 1;
        _runner.changeExit = 1;
        _native.calls.clear();
        _desktop.revealed.clear();
        // Put back because a test switches both off, and prefs() is shared by the whole process.
        prefs().keepInTray = true;
        prefs().notifyTransfers = true;
    }

    void showsTheStatusAndFollowsIt();
    void currentDeviceLineHasTheMarkAndNoRevoke();
    void activity_data();
    void activity();
    void autostartFailureShowsOnThenTheMessageThenOff();
    void autostartAbsentWhenTheHomeWasChosenByHand();
    void keepInTrayAndNoticesAreSavedAndTold();
    void receptionFolder_data();
    void receptionFolder();
    void addDeviceCopyKeepsTheDialogOpenAndCloseReloads();
    void addDeviceFailureIsToasted();
    void leaveAsksFirst();
    void revokeAnotherDeviceThenReload();
    void detailsOpenFromTheKeyboard();
};

void TestSettingsPage::showsTheStatusAndFollowsIt()
{
    auto page = makePage();
    // No wait is needed for these labels: the status came in through the constructor.
    QCOMPARE(label(*page, "account")->text(), QStringLiteral("Camille Martin"));
    QCOMPARE(label(*page, "device")->text(), QStringLiteral("PC du salon"));
    QCOMPARE(label(*page, "network")->text(), QStringLiteral("Famille Martin"));
    QCOMPARE(page->findChild<Pill *>(QStringLiteral("networkPill"))->text(), QStringLiteral("Connecté"));
    QVERIFY(label(*page, "coordinatorError")->isHidden());
    QCOMPARE(label(*page, "downloadDir")->text(), QStringLiteral("/home/camille/Reçus"));
    QCOMPARE(page->findChild<Pill *>(QStringLiteral("modePill"))->text(), QStringLiteral("Installé"));
    QCOMPARE(label(*page, "modeHint")->text(), settings::modeHint(false));
    QCOMPARE(label(*page, "home")->text(), QStringLiteral("/home/camille/.fenu"));
    QCOMPARE(label(*page, "relay")->text(), QStringLiteral("Aucun : connexions directes seulement"));
    QCOMPARE(label(*page, "version")->text(), QStringLiteral("Fenu 0.4.1"));
    // A QLabel's default format is AutoText, which would render a name such as "<b>cave</b>" as
    // bold. Going through all the labels also catches one added later without the plain format.
    for (QLabel *value : page->findChildren<QLabel *>())
        QCOMPARE(value->textFormat(), Qt::PlainText);

    // The two reveal buttons show their own folders.
    page->findChild<QToolButton *>(QStringLiteral("openDownloadDir"))->click();
    page->findChild<QToolButton *>(QStringLiteral("openHome"))->click();
    // Comparing the whole list checks the order and also that each click revealed one folder only.
    QCOMPARE(_desktop.revealed, (QStringList{"/home/camille/Reçus", "/home/camille/.fenu"}));

    // A poll later the coordinator is unreachable, the folder has moved and a relay appeared.
    QJsonObject status = parse(kStatus);
    // Added to a copy of the full status, so fields not touched here keep their values.
    status.insert("coordinator_error", "Le coordinateur ne répond pas.");
    status.insert("download_dir", "/mnt/disque/Reçus");
    status.insert("relay", "relais.exemple.fr:3478");
    status.insert("portable", true);
    page->setStatus(status);
    QCOMPARE(page->findChild<Pill *>(QStringLiteral("networkPill"))->text(), QStringLiteral("Injoignable"));
    // isHidden() reads the label's own flag, whereas isVisible() would also depend on its parents
    // being shown.
    QVERIFY(!label(*page, "coordinatorError")->isHidden());
    QCOMPARE(label(*page, "coordinatorError")->text(), QStringLiteral("Le coordinateur ne répond pas."));
    QCOMPARE(label(*page, "downloadDir")->text(), QStringLiteral("/mnt/disque/Reçus"));
    QCOMPARE(page->findChild<Pill *>(QStringLiteral("modePill"))->text(), QStringLiteral("Portable"));
    QCOMPARE(label(*page, "modeHint")->text(), settings::modeHint(true));
    QCOMPARE(label(*page, "relay")->text(), QStringLiteral("relais.exemple.fr:3478"));
    QCOMPARE(label(*page, "relayHint")->text(), settings::relayHint(status));
}

void TestSettingsPage::currentDeviceLineHasTheMarkAndNoRevoke()
{
    auto page = makePage();
    QTRY_COMPARE(page->deviceList()->count(), 3);
    // The count can be right before the row widgets exist, so the test also waits for the row of
    // the last device in the reply.
    QTRY_VERIFY(line(*page, "d-portable"));
    DeviceLine *self = line(*page, "d-salon");
    QCOMPARE(self->label(), QStringLiteral("PC du salon  (celui-ci)"));
    QVERIFY(self->revokeButton()->isHidden());
    QVERIFY(!self->agentPill()->isVisible());
    QCOMPARE(self->onlinePill()->text(), QStringLiteral("En ligne"));

    DeviceLine *nas = line(*page, "d-nas");
    // The markup in the name comes back character for character, here and in the accessible name
    // below.
    QCOMPARE(nas->label(), QStringLiteral("NAS <b>cave</b>"));
    QVERIFY(nas->agentPill()->isVisible());
    QCOMPARE(nas->agentPill()->text(), QStringLiteral("Agent"));
    // This text is longer than the other row's "En ligne", so the column check below compares
    // right edges, x plus width, and not left ones.
    QCOMPARE(nas->onlinePill()->text(), QStringLiteral("Hors ligne"));
    QVERIFY(nas->revokeButton()->isVisible());
    QCOMPARE(nas->revokeButton()->toolTip(), QStringLiteral("Révoquer (perdu, volé, piraté)"));
    QCOMPARE(nas->revokeButton()->accessibleName(), QStringLiteral("Révoquer NAS <b>cave</b>"));
    // The blank that stands in for this device's button keeps the pills in one column.
    QCOMPARE(self->onlinePill()->mapTo(page.get(), QPoint()).x() + self->onlinePill()->width(),
             nas->onlinePill()->mapTo(page.get(), QPoint()).x() + nas->onlinePill()->width());

    // The mark follows the status: were this device the laptop, the laptop would carry it.
    QJsonObject status = parse(kStatus);
    status.insert("device_id", "d-portable");
    page->setStatus(status);
    // The rows are looked up again instead of reusing `self` and `nas`, so the check holds whether
    // the page updates its rows or rebuilds them. It does not wait: setStatus() has to move the
    // mark before it returns.
    QCOMPARE(line(*page, "d-salon")->label(), QStringLiteral("PC du salon"));
    QVERIFY(line(*page, "d-salon")->revokeButton()->isVisible());
    QCOMPARE(line(*page, "d-portable")->label(), QStringLiteral("Portable de Camille  (celui-ci)"));
    QVERIFY(line(*page, "d-portable")->revokeButton()->isHidden());
}

// Runs once before activity(), which is then called for each row. `status` is the HTTP code of the
// /api/me reply, and `placeholder` tells whether the "…" label is still shown in place of the
// list.
void TestSettingsPage::activity_data()
{
    QTest::addColumn<QByteArray>("me");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("placeholder");

    QStringList eight;
    // The number in the text proves which notices were kept: from twelve, 1 to 8 are shown and 9
    // to 12 are left out.
    for (int i = 1; i <= 8; ++i)
        eight << QStringLiteral("14/11/2023 22:13 — avis %1").arg(i);
    // The placeholder is expected even though the load succeeds, because withNotices() sends no
    // devices.
    QTest::newRow("twelve notices show the first eight") << withNotices(12) << 200 << eight << true;
    QTest::newRow("no notice, no heading") << withNotices(0) << 200 << QStringList{} << true;
    QTest::newRow("a failed load keeps the placeholder")
        << QByteArray(R"({"error":"Le coordinateur ne répond pas."})") << 502 << QStringList{} << true;
    QTest::newRow("devices replace the placeholder") << kMe << 200
        << QStringList{"14/11/2023 22:13 — Nouvel appareil : Portable de Camille"} << false;
}

void TestSettingsPage::activity()
{
    QFETCH(QByteArray, me);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    QFETCH(bool, placeholder);
    auto page = makePage(me, status);
    // Whichever of the two loads ends last, the page shows the same reply.
    awaitTask(page->load());
    QCOMPARE(page->noticeLines(), lines);
    QCOMPARE(label(*page, "activityTitle")->isVisible(), !lines.isEmpty());
    QCOMPARE(label(*page, "noDevices")->isVisible(), placeholder);
    QCOMPARE(label(*page, "noDevices")->text(), QStringLiteral("…"));
    QCOMPARE(page->deviceList()->isVisible(), !placeholder);
    // Tells an empty reply from a failed one: with no notices and no devices the screen looks the
    // same as after a 502, but only the success leaves a value in me().
    if (status == 200)
        QVERIFY(page->me().has_value());
    else
        QVERIFY(!page->me().has_value());
    // A failed load stays silent, so this holds for the 502 row as well.
    QVERIFY(currentToast(page.get()).isEmpty());
}

// Follows three runs, each held until released: the query made for the new page, the change asked
// for by the click, and a second query after the failure. Both exit codes are 1, so the first
// query reads as off, the change fails, and the last query brings the switch back to off.
void TestSettingsPage::autostartFailureShowsOnThenTheMessageThenOff()
{
    // Set before makePage(), because the page sends its first query without being asked.
    _runner.hold = true;
    auto page = makePage();
    SwitchRow *row = page->autostartRow();
    QVERIFY(row);
    QCOMPARE(row->title(), settings::platformTexts(settings::hostPlatform()).autostartTitle);
    // Off and not changeable until the system has answered.
    QTRY_COMPARE(_runner.runs.size(), 1);
    QVERIFY(!row->value());
    QVERIFY(!row->toggle()->isEnabled());
    // The run is already waiting at this point, since it was seen in `runs` just above; a release
    // sent earlier would be lost.
    _runner.release();
    QTRY_VERIFY(row->toggle()->isEnabled());
    QVERIFY(!row->value());

    row->toggle()->click();
    QTRY_COMPARE(_runner.runs.size(), 2);
    // The entry name carries "(portable)" here, in a process where FENU_PORTABLE is set.
    QCOMPARE(_runner.runs.at(1).arguments, Autostart::addArguments(QStringLiteral("Fenu (portable)"), QStringLiteral("/opt/fenu/fenu_app")));
    // On at once, while the system works; no message yet.
    QVERIFY(row->value());
    QVERIFY(currentToast(page.get()).isEmpty());
    _runner.release();
    QTRY_COMPARE(currentToast(page.get()), settings::platformTexts(settings::hostPlatform()).autostartFailed);
    // Then the real state, read again.
    QTRY_COMPARE(_runner.runs.size(), 3);
    QCOMPARE(_runner.runs.at(2).arguments.value(0), QStringLiteral("query"));
    // The message is out but the second query is still held, so the switch keeps showing on until
    // the answer arrives.
    QVERIFY(row->value());
    _runner.release();
    QTRY_VERIFY(!row->value());
    QCOMPARE(page->autostartState(), std::optional<bool>(false));
}

void TestSettingsPage::autostartAbsentWhenTheHomeWasChosenByHand()
{
    // Leaves FENU_HOME set without FENU_PORTABLE, the case where the page offers no autostart row.
    // The variable is put back right after the page is built and before the checks, because a
    // failed QVERIFY leaves the function at once and later tests would then run without it.
    qunsetenv("FENU_PORTABLE");
    auto page = makePage();
    qputenv("FENU_PORTABLE", "1");
    QVERIFY(!page->autostartRow());
    QVERIFY(page->keepInTrayRow()->isVisible());
    QVERIFY(page->notifyRow()->isVisible());
}

void TestSettingsPage::keepInTrayAndNoticesAreSavedAndTold()
{
    auto page = makePage();
    SwitchRow *tray = page->keepInTrayRow();
    QVERIFY(tray->value());
    QCOMPARE(tray->explanation(), settings::keepInTrayExplanation(true));
    tray->toggle()->click();
    // Checked without a wait: the preference changes during the click, while the call to the
    // native side below arrives later.
    QVERIFY(!prefs().keepInTray);
    QCOMPARE(tray->explanation(), settings::keepInTrayExplanation(false));
    QTRY_COMPARE(callsOf(_native, QStringLiteral("setHideOnClose")).size(), 1);
    // The argument is the new value of the switch, so turning it off sends false.
    QCOMPARE(callsOf(_native, QStringLiteral("setHideOnClose")).first().argument, QVariant(false));

    SwitchRow *notify = page->notifyRow();
    QCOMPARE(notify->explanation(), settings::platformTexts(settings::hostPlatform()).notifyExplanation);
    notify->toggle()->click();
    QVERIFY(!prefs().notifyTransfers);

    // Both choices are in the file at once.
    QFile file(_home.filePath(QStringLiteral("app.json")));
    // Read from disk and not through prefs(), which would only show the value in memory.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    // A missing key gives an undefined value, which does not equal false, so this fails if the key
    // was never written.
    QCOMPARE(saved.value("keep_in_tray"), QJsonValue(false));
    QCOMPARE(saved.value("notify_transfers"), QJsonValue(false));
}

// `picked` is the picker's reply, a list that is empty when the user cancels; `status` is the
// agent's answer to the PUT; `puts` is the number of PUT requests expected.
void TestSettingsPage::receptionFolder_data()
{
    QTest::addColumn<QVariant>("picked");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("puts");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");

    QTest::newRow("a folder chosen is sent, then the refresh shows it")
        << QVariant(QVariantList{"/mnt/disque/Reçus"}) << 200 << 1 << "/mnt/disque/Reçus" << QString();
    QTest::newRow("a cancelled picker sends nothing") << QVariant(QVariantList{}) << 200 << 0 << "/home/camille/Reçus"
                                                      << QString();
    QTest::newRow("a refused folder shows the agent's words and no refresh")
        << QVariant(QVariantList{"/proc/Reçus"}) << 400 << 1 << "/home/camille/Reçus"
        << "Impossible d'écrire dans ce dossier.";
}

void TestSettingsPage::receptionFolder()
{
    QFETCH(QVariant, picked);
    QFETCH(int, status);
    QFETCH(int, puts);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    auto page = makePage();
    // The agent's status follows the folder it was given.
    auto folder = std::make_shared<QString>();
    // The captures are by value because the handler stays in _fake after this function has
    // returned. The shared string is what lets a PUT change the next status.
    _fake->setHandler([status, folder](const FakeAgent::Request &r) -> FakeAgent::Reply {
        if (r.method == "PUT" && r.path() == QLatin1String("/api/settings")) {
            // A refusal returns before the folder is stored, so the status goes on naming the old
            // one.
            if (status != 200)
                return FakeAgent::json(R"({"error":"Impossible d'écrire dans ce dossier."})", status);
            *folder = QJsonDocument::fromJson(r.body).object().value("download_dir").toString();
            return FakeAgent::json("{}");
        }
        if (r.path() == QLatin1String("/api/status")) {
            QJsonObject s = parse(kStatus);
            if (!folder->isEmpty())
                s.insert("download_dir", *folder);
            return FakeAgent::json(QJsonDocument(s).toJson());
        }
        return FakeAgent::json(kMe);
    });
    // Set after init() has cleared the calls, and removed once the task has ended so that no later
    // test gets this reply.
    _native.scripted.insert(QStringLiteral("pickFolder"), channel::Reply::success(picked));
    awaitTask(page->changeDownloadDir());
    _native.scripted.remove(QStringLiteral("pickFolder"));

    const QList<FakeNative::Call> picks = callsOf(_native, QStringLiteral("pickFolder"));
    QCOMPARE(picks.size(), 1);
    QCOMPARE(picks.first().argument, QVariant(QStringLiteral("Dossier de réception")));
    QCOMPARE(_fake->count("/api/settings"), puts);
    // Without this guard the cancelled row would call first() on an empty list.
    if (puts)
        QCOMPARE(QJsonDocument::fromJson(_fake->requestsTo("/api/settings").first().body).object(),
                 (QJsonObject{{"download_dir", picked.toList().first().toString()}}));
    // The refresh runs after the agent took the folder, and only then.
    QCOMPARE(_refreshes, status == 200 && puts ? QList<int>{1} : QList<int>{});
    // In the accepted case the new path can come only from the refreshed status: the handler
    // stored it and /api/status gave it back.
    QCOMPARE(label(*page, "downloadDir")->text(), shown);
    QCOMPARE(currentToast(page.get()), message);
}

void TestSettingsPage::addDeviceCopyKeepsTheDialogOpenAndCloseReloads()
{
    auto page = makePage();
    _fake->onJson("POST", "/api/invite-device", R"({"code":"K7QM-2PXD-9TRA"})");
    // Waits for the page's own first load, so that a count of 2 at the end can be put down to
    // closing the dialog.
    QTRY_COMPARE(_fake->count("/api/me"), 1);
    page->findChild<QPushButton *>(QStringLiteral("addDevice"))->click();
    QPointer<QDialog> dialog = openDialog(QStringLiteral("addDeviceDialog"));
    QVERIFY(dialog);
    QCOMPARE(QJsonDocument::fromJson(_fake->requestsTo("/api/invite-device").first().body).object(), QJsonObject{});
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Ajouter un de mes appareils"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("code"))->text(), QStringLiteral("K7QM-2PXD-9TRA"));
    // The address in this text is the "coordinator" of the status, not part of the invitation
    // reply.
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("address"))->text(),
             QStringLiteral("À saisir dans Fenu sur l'autre appareil, avec l'adresse https://coord.exemple.fr. Le code "
                            "sert une seule fois, dans les 7 jours."));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("warningText"))->text(),
             QStringLiteral("Ne donne pas ce code à quelqu'un d'autre : pour partager avec une autre personne, elle a "
                            "besoin de son propre compte."));

    dialogButton(dialog, QStringLiteral("Copier le code"))->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("K7QM-2PXD-9TRA"));
    QVERIFY(dialog->isVisible());
    // Still 1: copying the code neither closes the dialog nor reloads the devices.
    QCOMPARE(_fake->count("/api/me"), 1);

    dialogButton(dialog, QStringLiteral("Fermer"))->click();
    QTRY_COMPARE(_fake->count("/api/me"), 2);
    // The dialog may be hidden or already deleted by now; the QPointer is null in the second case,
    // and both count as closed.
    QVERIFY(!dialog || !dialog->isVisible());
}

void TestSettingsPage::addDeviceFailureIsToasted()
{
    auto page = makePage();
    _fake->onJson("POST", "/api/invite-device", R"({"error":"Le coordinateur ne répond pas."})", 502);
    // Awaited directly instead of clicked, so the failure has been dealt with when the toast is
    // read.
    awaitTask(page->addMyDevice());
    QCOMPARE(currentToast(page.get()), QStringLiteral("Le coordinateur ne répond pas."));
    // Looks at visibility as well as the name, since a closed dialog from an earlier test may
    // still be waiting for its deletion.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != QLatin1String("addDeviceDialog") || !w->isVisible());
}

void TestSettingsPage::leaveAsksFirst()
{
    auto page = makePage();
    _fake->onJson("POST", "/api/leave", "{}");

    page->findChild<QPushButton *>(QStringLiteral("leave"))->click();
    QPointer<QDialog> dialog = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Quitter le réseau ?"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("text"))->accessibleName(),
             QStringLiteral("Cet appareil ne verra plus les partages des autres, et les siens ne seront plus "
                            "accessibles. Il faudra un nouveau code d'invitation pour revenir. Tes dossiers ne sont pas "
                            "touchés."));
    dialogButton(dialog, QStringLiteral("Annuler"))->click();
    QTRY_VERIFY(!dialog || !dialog->isVisible());
    // A count of 0 read straight after the click could mean that a request is still on its way, so
    // this comes before the checks that nothing was sent.
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count("/api/leave"), 0);
    QVERIFY(_refreshes.isEmpty());

    // Destroys the cancelled dialog now; the next one has the same object name, and openDialog()
    // must not find the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page->findChild<QPushButton *>(QStringLiteral("leave"))->click();
    dialog = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(dialog);
    dialogButton(dialog, QStringLiteral("Quitter"))->click();
    // The refresh comes after the agent has accepted the departure, so waiting for it makes the
    // request count below final.
    QTRY_COMPARE(_refreshes.size(), 1);
    QCOMPARE(_fake->count("/api/leave"), 1);
    // count() is asked by path alone, so the method is checked separately.
    QCOMPARE(_fake->requestsTo("/api/leave").first().method, QByteArray("POST"));
}

void TestSettingsPage::revokeAnotherDeviceThenReload()
{
    auto page = makePage();
    _fake->onJson("DELETE", "/api/coord/v1/me/devices/d-nas", "{}");
    QTRY_VERIFY(line(*page, "d-nas"));
    // The baseline for both halves: cancelling must leave it at 1 and revoking must bring it to 2.
    QTRY_COMPARE(_fake->count("/api/me"), 1);

    // Cancelled: nothing goes out and nothing is read again.
    line(*page, "d-nas")->revokeButton()->click();
    QPointer<QDialog> dialog = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Révoquer « NAS <b>cave</b> » ?"));
    // The text speaks of an agent because d-nas has "agent" set to true in kMe.
    QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("text"))->accessibleName().startsWith(QStringLiteral("À faire si cet agent ")));
    dialogButton(dialog, QStringLiteral("Annuler"))->click();
    QTRY_VERIFY(!dialog || !dialog->isVisible());
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count("/api/coord/v1/me/devices/d-nas"), 0);
    QCOMPARE(_fake->count("/api/me"), 1);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    line(*page, "d-nas")->revokeButton()->click();
    dialog = openDialog(QStringLiteral("confirmDialog"));
    QVERIFY(dialog);
    dialogButton(dialog, QStringLiteral("Révoquer"))->click();
    QTRY_COMPARE(_fake->count("/api/me"), 2);
    QCOMPARE(_fake->requestsTo("/api/coord/v1/me/devices/d-nas").first().method, QByteArray("DELETE"));
}

void TestSettingsPage::detailsOpenFromTheKeyboard()
{
    auto page = makePage();
    DetailsCard *details = page->details();
    QVERIFY(!details->isOpen());
    QVERIFY(!label(*page, "deviceId")->isVisible());
    // Keyboard focus goes only to a widget of the active window, so the test waits for activation
    // before it gives focus to the heading.
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    details->head()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(details->head(), Qt::Key_Space);
    QVERIFY(details->isOpen());
    QVERIFY(label(*page, "deviceId")->isVisible());
    QCOMPARE(label(*page, "deviceId")->text(), QStringLiteral("d-salon"));
    QCOMPARE(label(*page, "coordinator")->text(), QStringLiteral("https://coord.exemple.fr"));
    QCOMPARE(details->head()->accessibleName(), QStringLiteral("Détails techniques"));
    // The same key closes the card again, so Space works as a toggle.
    QTest::keyClick(details->head(), Qt::Key_Space);
    QVERIFY(!label(*page, "deviceId")->isVisible());
}

QTEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"

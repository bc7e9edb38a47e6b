// The real fenu_app on the X display, against the development agent, with a session bus of the
// test's own: while a download runs, the launcher-entry signals show its progress rising to the
// end, then clear it.
#include "built_program.h"
#include "api/agent.h"
#include "await_task.h"
#include "dev_agent_process.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// One "Update" as a dock reads it.
struct Update {
    QString appUri;
    double progress = 0;
    bool bar = false;
    qint64 count = 0;
    bool badge = false;
};

class Listener : public QObject
{
    Q_OBJECT
public:
    QList<Update> updates;

public Q_SLOTS:
    void onUpdate(const QDBusMessage &message)
    {
        const QList<QVariant> args = message.arguments();
        if (args.size() != 2)
            return;
        const QVariantMap p = qdbus_cast<QVariantMap>(args.at(1));
        updates.append({args.at(0).toString(), p.value("progress").toDouble(), p.value("progress-visible").toBool(),
                        p.value("count").toLongLong(), p.value("count-visible").toBool()});
    }
};

} // namespace

class TestLauncherEntryE2e : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void downloadShowsOnTheLauncherEntry();

private:
    QProcess _bus;
    QString _address;
    QTemporaryDir _runtime;
    DevAgentProcess _agent{builtProgram(QStringLiteral("fenu")), [] {
                               QProcessEnvironment small;
                               small.insert(QStringLiteral("FENU_DEMO_LARGE_MB"), QStringLiteral("4"));
                               return small;
                           }()};
    QProcess _app;
};

void TestLauncherEntryE2e::initTestCase()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
    // A bus of the test's own: nothing reaches the desktop that runs the tests.
    _bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    QVERIFY2(_bus.waitForStarted(), "dbus-daemon did not start");
    QTRY_VERIFY_WITH_TIMEOUT(_bus.canReadLine(), 10000);
    _address = QString::fromUtf8(_bus.readLine()).trimmed();
    QVERIFY(!_address.isEmpty());
    const QString failure = _agent.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestLauncherEntryE2e::cleanupTestCase()
{
    if (_app.state() != QProcess::NotRunning) {
        _app.kill();
        _app.waitForFinished(5000);
    }
    _agent.stop();
    _bus.kill();
    _bus.waitForFinished(5000);
}

void TestLauncherEntryE2e::downloadShowsOnTheLauncherEntry()
{
    QDBusConnection bus = QDBusConnection::connectToBus(_address, QStringLiteral("listener"));
    QVERIFY(bus.isConnected());
    Listener listener;
    QVERIFY(bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                        QStringLiteral("Update"), &listener, SLOT(onUpdate(QDBusMessage))));

    QProcessEnvironment environment = _agent.environment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), _address);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), _runtime.path());
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    _app.setProcessEnvironment(environment);
    _app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _app.start(builtProgram(QStringLiteral("fenu_app")), {});
    QVERIFY(_app.waitForStarted());

    // A crawl until the client has seen the download, however long it takes to start; then
    // 4 MiB at 320 KiB/s: about 13 s, several of the client's 3-second polls.
    QVERIFY(awaitTask(agent().post(QStringLiteral("/sim/rate"), QJsonObject{{"rate", 1024}})).value);
    QJsonObject share;
    for (const QJsonValue &v : awaitTask(agent().remote()).value.value_or(QJsonArray()))
        if (v[QStringLiteral("share_name")].toString() == QStringLiteral("Films et vidéos"))
            share = v.toObject();
    QVERIFY(!share.isEmpty());
    const auto started = awaitTask(agent().post(
        QStringLiteral("/api/download"), QJsonObject{{"device", share["device_id"]}, {"device_name", share["device_name"]},
                                                     {"share", share["share_id"]},
                                                     {"path", QStringLiteral("Sauvegarde disque vacances.img")}}));
    QVERIFY2(started.value, qPrintable(started.error.value_or(QString())));
    QTRY_VERIFY_WITH_TIMEOUT(!listener.updates.isEmpty(), 90000);
    QVERIFY(awaitTask(agent().post(QStringLiteral("/sim/rate"), QJsonObject{{"rate", 320 * 1024}})).value);

    // Cleared at the end: no bar, no badge, after the download was shown.
    const auto report = qScopeGuard([&] {
        for (const Update &u : std::as_const(listener.updates))
            qInfo() << "update" << u.progress << u.bar << u.count << u.badge;
    });
    QTRY_VERIFY_WITH_TIMEOUT(listener.updates.size() >= 2 && !listener.updates.constLast().bar
                                 && !listener.updates.constLast().badge,
                             90000);
    QCOMPARE(_app.state(), QProcess::Running);

    QList<double> shown;
    for (const Update &u : std::as_const(listener.updates)) {
        QCOMPARE(u.appUri, QStringLiteral("application://fr.fenu.Fenu.desktop"));
        if (u.bar)
            shown.append(u.progress);
    }
    qInfo() << "progress shown:" << shown;
    // Rising through the download (several polls saw it move), then full before it cleared.
    QVERIFY2(shown.size() >= 3, "the download was seen at too few polls");
    QVERIFY(std::is_sorted(shown.begin(), shown.end()));
    QVERIFY(shown.first() < 0.9);
    QCOMPARE(shown.last(), 1.0);
    // While it ran, the badge counted the one download.
    QVERIFY(std::any_of(listener.updates.begin(), listener.updates.end(),
                        [](const Update &u) { return u.bar && u.badge && u.count == 1; }));
    QVERIFY(!listener.updates.constLast().bar && !listener.updates.constLast().badge);
}

QTEST_GUILESS_MAIN(TestLauncherEntryE2e)
#include "tst_launcher_entry_e2e.moc"

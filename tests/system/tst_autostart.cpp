// Starting with the session: which installations may, the "reg" argument lists, the
// autostart entry and the round trips through both.
#include "await_task.h"
#include "recording_runner.h"
#include "system/autostart.h"
#include "system/link_handler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kRunKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

void setEnvironment(const QString &home, const QString &portable)
{
    home.isNull() ? qunsetenv("FENU_HOME") : qputenv("FENU_HOME", home.toUtf8());
    portable.isNull() ? qunsetenv("FENU_PORTABLE") : qputenv("FENU_PORTABLE", portable.toUtf8());
}

} // namespace

class TestAutostart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { setProcessRunner(&_runner); }
    void cleanup()
    {
        setProcessRunner(nullptr);
        _runner.runs.clear();
        setEnvironment({}, {});
    }
    void modes_data();
    void modes();
    void regArguments();
    void registryRoundTrip_data();
    void registryRoundTrip();
    void unsupportedRunsNothing();
    void regFromTheSystemFolder_data();
    void regFromTheSystemFolder();
    void linkHandlerWrittenOnlyWhenItDiffers_data();
    void linkHandlerWrittenOnlyWhenItDiffers();
    void entryText_data();
    void entryText();
    void entryRoundTrip();

private:
    RecordingRunner _runner;
};

void TestAutostart::modes_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("portable");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<bool>("isPortable");
    QTest::addColumn<QString>("name");
    QTest::newRow("installed copy") << QString() << QString() << true << false << "Fenu";
    QTest::newRow("portable copy") << "/media/usb/fenu/data" << "1" << true << true << "Fenu (portable)";
    QTest::newRow("FENU_HOME chosen by hand") << "/srv/fenu" << QString() << false << false << "Fenu";
    QTest::newRow("FENU_PORTABLE other than 1") << "/srv/fenu" << "yes" << false << false << "Fenu";
}

void TestAutostart::modes()
{
    QFETCH(QString, home);
    QFETCH(QString, portable);
    setEnvironment(home, portable);
    QTEST(Autostart::supported(), "supported");
    QTEST(Autostart::portable(), "isPortable");
    QTEST(Autostart::valueName(), "name");
}

void TestAutostart::regArguments()
{
    QCOMPARE(Autostart::queryArguments("Fenu"), (QStringList{"query", kRunKey, "/v", "Fenu"}));
    QCOMPARE(Autostart::addArguments("Fenu (portable)", "E:/Mes outils/Fenu/fenu_app.exe"),
             (QStringList{"add", kRunKey, "/v", "Fenu (portable)", "/t", "REG_SZ", "/d",
                          QDir::toNativeSeparators("E:/Mes outils/Fenu/fenu_app.exe").prepend('"') +
                              "\" --hidden",
                          "/f"}));
    QCOMPARE(Autostart::deleteArguments("Fenu"), (QStringList{"delete", kRunKey, "/v", "Fenu", "/f"}));
}

void TestAutostart::registryRoundTrip_data()
{
    QTest::addColumn<QString>("step");  // "query", "on" or "off"
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("result");
    QTest::newRow("value present") << "query" << true << 0 << true;
    QTest::newRow("value absent") << "query" << true << 1 << false;
    QTest::newRow("reg cannot run") << "query" << false << -1 << false;
    QTest::newRow("add succeeds") << "on" << true << 0 << true;
    QTest::newRow("add refused") << "on" << true << 1 << false;
    QTest::newRow("delete of a missing value fails") << "off" << true << 1 << false;
    QTest::newRow("delete succeeds") << "off" << true << 0 << true;
}

void TestAutostart::registryRoundTrip()
{
    QFETCH(QString, step);
    QFETCH(bool, started);
    QFETCH(int, exitCode);
    QFETCH(bool, result);
    setEnvironment("/media/usb/fenu/data", "1");
    _runner.runResult = [&](const RecordingRunner::Run &) { return ProcessResult{started, exitCode, {}}; };
    const Autostart autostart(Autostart::Method::Registry, "/opt/fenu/fenu_app");
    const auto outcome = step == "query" ? awaitTask(autostart.isEnabled())
                                         : awaitTask(autostart.set(step == "on"));
    QCOMPARE(outcome.value, std::optional<bool>(result));
    QCOMPARE(_runner.runs.size(), 1);
    QCOMPARE(_runner.runs[0].program, Autostart::regProgram());
    const QStringList expected = step == "query" ? Autostart::queryArguments("Fenu (portable)")
                                 : step == "on"  ? Autostart::addArguments("Fenu (portable)", "/opt/fenu/fenu_app")
                                                 : Autostart::deleteArguments("Fenu (portable)");
    QCOMPARE(_runner.runs[0].arguments, expected);
}

void TestAutostart::unsupportedRunsNothing()
{
    setEnvironment("/srv/fenu", {});
    QTemporaryDir folder;
    for (const Autostart::Method method : {Autostart::Method::Registry, Autostart::Method::DesktopEntry}) {
        const Autostart autostart(method, "/opt/fenu/fenu_app", folder.path());
        QCOMPARE(awaitTask(autostart.set(true)).value, std::optional<bool>(false));
        QCOMPARE(awaitTask(autostart.isEnabled()).value, std::optional<bool>(false));
    }
    QVERIFY(_runner.runs.isEmpty());
    QVERIFY(QDir(folder.path()).isEmpty());
}

void TestAutostart::entryText_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain path") << "/opt/fenu/fenu_app" << R"(Exec="/opt/fenu/fenu_app" --hidden)";
    QTest::newRow("space stays inside the quotes") << "/home/ana/Mes outils/fenu_app"
                                                   << R"(Exec="/home/ana/Mes outils/fenu_app" --hidden)";
    QTest::newRow("quote, dollar and backquote escaped") << R"(/opt/a"b$c`d/fenu_app)"
                                                         << R"(Exec="/opt/a\\"b\\$c\\`d/fenu_app" --hidden)";
    QTest::newRow("backslash written four times") << R"(/opt/a\b/fenu_app)" << R"(Exec="/opt/a\\\\b/fenu_app" --hidden)";
    QTest::newRow("percent is not a field code") << "/opt/100%/fenu_app" << R"(Exec="/opt/100%%/fenu_app" --hidden)";
}

void TestAutostart::entryText()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    const QStringList lines = Autostart::entryText("Fenu", program).split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains("Type=Application"));
    QVERIFY(lines.contains("Name=Fenu"));
    QVERIFY(lines.contains(exec));
}

void TestAutostart::entryRoundTrip()
{
    QTemporaryDir config;
    const QString folder = config.filePath("autostart");
    const Autostart installed(Autostart::Method::DesktopEntry, "/opt/fenu/fenu_app", folder);
    QCOMPARE(awaitTask(installed.isEnabled()).value, std::optional<bool>(false));
    QCOMPARE(awaitTask(installed.set(false)).value, std::optional<bool>(false));  // nothing to remove
    QCOMPARE(awaitTask(installed.set(true)).value, std::optional<bool>(true));
    QCOMPARE(installed.entryPath(), folder + "/Fenu.desktop");
    QCOMPARE(awaitTask(installed.isEnabled()).value, std::optional<bool>(true));

    // A portable copy has its own entry and leaves the installed one alone.
    setEnvironment("/media/usb/fenu/data", "1");
    const Autostart portable(Autostart::Method::DesktopEntry, "/media/usb/fenu/fenu_app", folder);
    QCOMPARE(awaitTask(portable.set(true)).value, std::optional<bool>(true));
    QFile entry(folder + "/Fenu (portable).desktop");
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(entry.readAll()), Autostart::entryText("Fenu (portable)", "/media/usb/fenu/fenu_app"));
    // Windows removes no file that is open.
    entry.close();
    QCOMPARE(awaitTask(portable.set(false)).value, std::optional<bool>(true));
    QVERIFY(!entry.exists());
    QVERIFY(QFile::exists(folder + "/Fenu.desktop"));

    // The desktop's own way of switching an entry off is honoured.
    setEnvironment({}, {});
    QFile hidden(folder + "/Fenu.desktop");
    QVERIFY(hidden.open(QIODevice::Append));
    hidden.write("Hidden=true\n");
    hidden.close();
    QCOMPARE(awaitTask(installed.isEnabled()).value, std::optional<bool>(false));
    QVERIFY(_runner.runs.isEmpty());
}

void TestAutostart::regFromTheSystemFolder_data()
{
    QTest::addColumn<QString>("systemRoot");
    QTest::addColumn<QString>("program");
    QTest::newRow("the usual folder") << R"(C:\Windows)" << R"(C:\Windows\System32\reg.exe)";
    QTest::newRow("another drive, a trailing backslash") << R"(D:\WINNT\)" << R"(D:\WINNT\System32\reg.exe)";
    QTest::newRow("unset: never the search path") << QString() << R"(C:\Windows\System32\reg.exe)";
}

void TestAutostart::regFromTheSystemFolder()
{
    QFETCH(QString, systemRoot);
    QFETCH(QString, program);
    QCOMPARE(Autostart::regProgram(systemRoot), program);
}

void TestAutostart::linkHandlerWrittenOnlyWhenItDiffers_data()
{
    QTest::addColumn<int>("queryExit");
    QTest::addColumn<QByteArray>("queryOutput");
    QTest::addColumn<int>("writes");
    const QByteArray ours = "\r\nHKEY_CURRENT_USER\\Software\\Classes\\fenu\\shell\\open\\command\r\n"
                            "    (Default)    REG_SZ    \"C:\\Program Files\\Fenu\\fenu_app.exe\" --link \"%1\"\r\n\r\n";
    QTest::newRow("already this program's") << 0 << ours << 0;
    QTest::newRow("another program's") << 0 << QByteArray(ours).replace("Fenu\\fenu_app", "Other\\app") << 3;
    QTest::newRow("the older form without --link") << 0 << QByteArray(ours).replace(" --link", "") << 3;
    QTest::newRow("no key yet") << 1 << QByteArray() << 3;
}

void TestAutostart::linkHandlerWrittenOnlyWhenItDiffers()
{
    QFETCH(int, queryExit);
    QFETCH(QByteArray, queryOutput);
    QFETCH(int, writes);
    _runner.runResult = [&](const RecordingRunner::Run &run) {
        return run.arguments.value(0) == QLatin1String("query") ? ProcessResult{true, queryExit, queryOutput}
                                                                : ProcessResult{true, 0, {}};
    };
    const auto outcome = awaitTask(LinkHandler(QStringLiteral(R"(C:\Program Files\Fenu\fenu_app.exe)")).set(true));
    QCOMPARE(outcome.value, std::optional<bool>(true));
    QCOMPARE(_runner.runs.size(), 1 + writes);
    QCOMPARE(_runner.runs[0].arguments, LinkHandler::queryArguments());
    for (const RecordingRunner::Run &run : std::as_const(_runner.runs))
        QCOMPARE(run.program, Autostart::regProgram());
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"

// The real fenu_app under an X display: one instance per data location, a hidden start
// that stays unmapped until shown, and the portable data folder handed to child processes.
#include "built_program.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the built fenu_app as separate processes and judges it from outside: by window state, exit
// code and a file its child leaves behind. installProgram prepares a folder holding the program
// and a script in place of the agent, launch starts it with a controlled environment and notes the
// process in _running, and cleanup kills the noted ones. mapStateOf finds a process's window
// through runTool, which waits at most 5 seconds and returns whatever was printed, so a tool that
// cannot start reads as no window.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    tool.waitForFinished(5000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// "IsViewable", "IsUnMapped", or empty while the process has no "Fenu" window.
QString mapStateOf(qint64 pid)
{
    static const QRegularExpression window(QStringLiteral(R"(^\s*(0x[0-9a-f]+) "Fenu")"),
                                           QRegularExpression::MultilineOption);
    const QString children = runTool(QStringLiteral("xwininfo"), {"-root", "-children"});
    for (auto it = window.globalMatch(children); it.hasNext();) {
        const QString id = it.next().captured(1);
        const QString owner = runTool(QStringLiteral("xprop"), {"-id", id, "_NET_WM_PID"});
        // Several instances can have a window of this title at once, so the owner decides. The "=
        // " before the number keeps pid 234 from matching a line that ends in 1234.
        if (!owner.trimmed().endsWith(QLatin1String("= ") + QString::number(pid)))
            continue;
        const QRegularExpressionMatch state =
            QRegularExpression(QStringLiteral("Map State: (\\w+)")).match(runTool("xwininfo", {"-id", id}));
        return state.captured(1);
    }
    return {};
}

// A copy of the program in a folder of its own, with a stand-in agent beside it that
// records the environment it was started with.
QString installProgram(const QString &folder)
{
    const QString program = QDir(folder).filePath(QStringLiteral("fenu_app"));
    const QString built = builtProgram(QStringLiteral("fenu_app"));
    QFile::copy(built, program);
    QFile agent(QDir(folder).filePath(QStringLiteral("fenu")));
    agent.open(QIODevice::WriteOnly);
    agent.write("#!/bin/sh\nenv > \"$(dirname \"$0\")/agent-env.txt\"\n");
    agent.close();
    agent.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
}

} // namespace

class TestShellE2e : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void oneInstancePerDataLocation();
    void portableChildSeesTheDataFolder();
    void linkBesideOtherArgumentsOpensNothing_data();
    void linkBesideOtherArgumentsOpensNothing();

private:
    QProcess *launch(const QString &program, const QStringList &arguments, const QString &home,
                     const QProcessEnvironment &extra = {});

    // Shared by every launch, so the instances of a test differ only in their FENU_HOME.
    QTemporaryDir _runtime;
    // Lies next to the built binary, which normally keeps both on one file system, as the hard
    // link needs.
    QTemporaryDir _programs{QCoreApplication::applicationDirPath() + QStringLiteral("/e2e-shell-XXXXXX")};
    QList<QProcess *> _running;
};

void TestShellE2e::initTestCase()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
    QVERIFY(_runtime.isValid() && _programs.isValid());
    QFile::setPermissions(_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestShellE2e::cleanup()
{
    // QtTest runs this after each test function, also after a failed check, so no process lives on
    // into the next test.
    for (QProcess *process : std::as_const(_running)) {
        process->kill();
        process->waitForFinished(5000);
        delete process;
    }
    _running.clear();
}

QProcess *TestShellE2e::launch(const QString &program, const QStringList &arguments, const QString &home,
                               const QProcessEnvironment &extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), _runtime.path());
    environment.remove(QStringLiteral("FENU_PORTABLE"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (home.isEmpty())
        environment.remove(QStringLiteral("FENU_HOME"));
    else
        environment.insert(QStringLiteral("FENU_HOME"), home);
    auto *process = new QProcess;
    process->setProcessEnvironment(environment);
    process->start(program, arguments);
    _running.append(process);
    return process;
}

void TestShellE2e::oneInstancePerDataLocation()
{
    const QString folder = _programs.filePath(QStringLiteral("installed"));
    QVERIFY(QDir().mkpath(folder));
    const QString program = installProgram(folder);
    QTemporaryDir home, otherHome;

    QProcess *first = launch(program, {QStringLiteral("--hidden")}, home.path());
    QVERIFY(first->waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(mapStateOf(first->processId()), QStringLiteral("IsUnMapped"), 60000);
    // A window mapped a little late would pass the first check, so the state is read again.
    QTest::qWait(1500);
    QCOMPARE(mapStateOf(first->processId()), QStringLiteral("IsUnMapped"));

    QProcess *second = launch(program, {}, home.path());
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(mapStateOf(first->processId()), QStringLiteral("IsViewable"), 5000);

    QProcess *beside = launch(program, {}, otherHome.path());
    QTRY_COMPARE_WITH_TIMEOUT(mapStateOf(beside->processId()), QStringLiteral("IsViewable"), 60000);
    QCOMPARE(beside->state(), QProcess::Running);
    QCOMPARE(first->state(), QProcess::Running);
}

void TestShellE2e::portableChildSeesTheDataFolder()
{
    const QString folder = _programs.filePath(QStringLiteral("portable"));
    const QString data = QDir(folder).filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    const QString program = installProgram(folder);

    // With no agent in the data folder the client starts the one beside the program.
    QProcess *app = launch(program, {}, QString());
    QVERIFY(app->waitForStarted());
    QFile recorded(QDir(folder).filePath(QStringLiteral("agent-env.txt")));
    // The shell creates the file before env writes to it, so existing is not enough.
    QTRY_VERIFY_WITH_TIMEOUT(recorded.exists() && recorded.size() > 0, 60000);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(recorded.readAll()).split(QLatin1Char('\n'));
    // launch removed both variables from the environment, so the child can only have them from the
    // program.
    QVERIFY(lines.contains(QStringLiteral("FENU_HOME=") + data));
    QVERIFY(lines.contains(QStringLiteral("FENU_PORTABLE=1")));
}

void TestShellE2e::linkBesideOtherArgumentsOpensNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QString link = QStringLiteral("fenu:ami?code=ABCD-EFGH");
    // "marker" stands for a folder of plugins that must never be looked into.
    QTest::newRow("a link then -platform") << QStringList{link, "-platform", "nope"};
    QTest::newRow("the registered position then -platformpluginpath")
        << QStringList{"--link", link, "-platformpluginpath", "marker", "-platform", "nope"};
    QTest::newRow("two links") << QStringList{"--link", link, "fenu:groupe?code=ABCD-EFGH"};
}

void TestShellE2e::linkBesideOtherArgumentsOpensNothing()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir home, plugins;
    QVERIFY(QDir().mkpath(plugins.filePath(QStringLiteral("platforms"))));
    arguments.replaceInStrings(QStringLiteral("marker"), plugins.path());
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));  // every folder Qt looks into is told
    extra.insert(QStringLiteral("FENU_PROBE_FIRST_FRAME"), QStringLiteral("1"));
    extra.insert(QStringLiteral("FENU_PROBE_QUIT"), QStringLiteral("1"));
    // It quits at its first frame while the start of its (stand-in) agent is still awaited: that
    // coroutine's frame is left to the end of the process, which a leak check would count.
    if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
        extra.insert(QStringLiteral("ASAN_OPTIONS"), qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
    // The stand-in agent beside this copy ends at once, so no agent outlives the test.
    const QString folder = _programs.filePath(QStringLiteral("refused"));
    QVERIFY(QDir().mkpath(folder));
    QProcess *app = launch(installProgram(folder), arguments, home.path(), extra);
    QVERIFY(app->waitForFinished(60000));
    const QString said = QString::fromUtf8(app->readAllStandardError());
    QVERIFY2(app->exitStatus() == QProcess::NormalExit, qPrintable(said.right(3000)));
    // The program came up on the desktop's own platform, said why nothing opened, and ended at
    // its first frame.
    QVERIFY2(said.contains(QStringLiteral("first-frame")), qPrintable(said.right(2000)));
    QCOMPARE(app->exitCode(), 0);
    QVERIFY(said.contains(QStringLiteral("Lien refusé")));
    QVERIFY(!said.contains(QStringLiteral("\"nope\"")));
    QVERIFY2(!said.contains(plugins.path()), qPrintable(said.right(2000)));
}

QTEST_GUILESS_MAIN(TestShellE2e)
#include "tst_shell_e2e.moc"

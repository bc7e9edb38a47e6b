// Resident memory of the client against an administrator's agent on a big network (about 13 MB
// of JSON in all): each page opened in turn by its shortcut, the memory printed after each beside
// the JSON of the answers received so far, then again after the pages have been left for a while
// (on "Partagé avec moi"). The agent is a scripted one in a process of its own, so that its bytes
// are not counted. A second run does the same with the accessibility bridge on (a private session
// bus and accessibility bus) and, on each page, the keyboard through every list and a screen
// reader's walk over every item of each.
//
//   bench_memory [--linger SECONDS] [--plain | --bridge]
//
// The linger is 60 s by default; shorter while developing. On a display (DISPLAY set) the window
// opens there; without one the plain run goes off screen and the bridge run is left out.
#include "api/agent.h"
#include "fake_agent.h"
#include "main/page_slots.h"
#include "main/shell.h"
#include "network.h"
#include "system/allocator.h"
#include "theme/components/lazy_list.h"
#include "theme/theme.h"
#include "waiting.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The agent's side: serves the big network and says on standard output what it served.
int serveAgent(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakeAgent fake;
    QHash<QString, qsizetype> sizes;
    for (const Answer &answer : bigNetwork()) {
        fake.onJson(answer.method, answer.path, answer.body);
        sizes.insert(answer.path, answer.body.size());
    }
    fake.setFallback([](const FakeAgent::Request &) { return FakeAgent::json("{}"); });
    QObject::connect(&fake, &FakeAgent::requestReceived, &fake, [&sizes](const FakeAgent::Request &request) {
        std::printf("served %s %lld\n", qPrintable(request.path()), static_cast<long long>(sizes.value(request.path())));
        std::fflush(stdout);
    });
    std::printf("home %s\n", qPrintable(fake.home()));
    std::fflush(stdout);
    return app.exec();
}

struct Memory {
    double rssMb = 0, peakMb = 0;
    double heapMb = -1;   // what the allocator has handed out and not had back
    double freeMb = -1;   // what it holds free, resident or not
};

Memory memory()
{
    Memory m;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const auto kb = [&line] { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024; };
        if (line.startsWith("VmRSS:"))
            m.rssMb = kb();
        else if (line.startsWith("VmHWM:"))
            m.peakMb = kb();
    }
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    m.heapMb = (heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
    m.freeMb = heap.fordblks / (1024.0 * 1024.0);
#endif
    return m;
}

// The agent process, and the JSON of every distinct answer it has sent (what the client holds
// at most, as the issue counts it).
class AgentProcess : public QObject {
public:
    bool start(const QString &program)
    {
        _process.setProgram(program);
        _process.setArguments({QStringLiteral("--agent")});
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(&_process, &QProcess::readyReadStandardOutput, this, &AgentProcess::_read);
        _process.start();
        return waitFor([this] { return !_home.isEmpty() || _process.state() == QProcess::NotRunning; }, 30000)
               && !_home.isEmpty();
    }
    ~AgentProcess() override
    {
        _process.kill();
        _process.waitForFinished(3000);
    }
    QString home() const { return _home; }
    double heldMb() const
    {
        qsizetype total = 0;
        for (const qsizetype size : _sizes)
            total += size;
        return total / (1024.0 * 1024.0);
    }
    qint64 msSinceNewAnswer() const { return _sinceNew.isValid() ? _sinceNew.elapsed() : 1 << 30; }

private:
    void _read()
    {
        _buffer += _process.readAllStandardOutput();
        qsizetype end;
        while ((end = _buffer.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = _buffer.left(end).split(' ');
            if (qEnvironmentVariableIsSet("FENU_BENCH_TRACE"))
                std::fprintf(stderr, "%s %.1f MB\n", _buffer.left(end).constData(), memory().rssMb);
            _buffer.remove(0, end + 1);
            if (words.value(0) == "home")
                _home = QString::fromUtf8(words.value(1));
            else if (words.value(0) == "served" && !_sizes.contains(words.value(1))) {
                _sizes.insert(words.value(1), words.value(2).toLongLong());
                _sinceNew.start();
            }
        }
    }
    QProcess _process;
    QByteArray _buffer;
    QString _home;
    QHash<QByteArray, qsizetype> _sizes;
    QElapsedTimer _sinceNew;
};

// A page has settled once no answer it had not had came for a while and its rows are painted.
void settlePage(const AgentProcess &agentProcess)
{
    QElapsedTimer t;
    t.start();
    waitFor([&] { return t.elapsed() > 1500 && agentProcess.msSinceNewAnswer() > 1500; }, 60000);
    settle(500);
}

// The keyboard through each list of the page, then a screen reader's walk over every item of
// it: asked for by index and its name read, as an accessibility client does.
void stressKeyboard(QWidget *page)
{
    for (LazyList *list : page->findChildren<LazyList *>()) {
        if (!list->isVisibleTo(page) || list->count() == 0)
            continue;
        if (!list->focusItem(0))
            continue;
        const auto press = [](Qt::Key key, int times) {
            for (int i = 0; i < times; ++i) {
                if (QWidget *focus = QApplication::focusWidget())
                    QTest::keyClick(focus, key);
                QCoreApplication::processEvents();
            }
        };
        press(Qt::Key_Down, 200);
        press(Qt::Key_PageDown, 40);
        press(Qt::Key_End, 1);
        press(Qt::Key_Home, 1);
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list->viewport())) {
            for (int i = 0; i < iface->childCount(); ++i)
                if (QAccessibleInterface *item = iface->child(i))
                    (void)item->text(QAccessible::Name);
        }
        settle(100);
    }
}

int runClient(int argc, char **argv, bool bridge, int lingerSeconds)
{
    tuneAllocator();
    QTemporaryDir home;
    qputenv("FENU_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    buildTheme(app);
    QTextStream out(stdout);

    AgentProcess agentProcess;
    if (!agentProcess.start(QCoreApplication::applicationFilePath())) {
        QTextStream(stderr) << "the scripted agent did not start\n";
        return 1;
    }
    agent().setHome(agentProcess.home());
    const Memory empty = memory();

    Shell shell;
    shell.resize(1200, 800);
    shell.show();
    if (!waitFor([&] { return shell.pageSlots() && shell.pageSlots()->isOpen(PageSlots::admin); }, 30000)) {
        QTextStream(stderr) << "the client never reached its pages as an administrator\n";
        return 1;
    }
    out << (bridge ? "with the accessibility bridge, the keyboard through every list and a reader's walk\n"
                   : "without an accessibility bus\n");
    const auto report = [&](const QString &what) {
        const Memory m = memory();
        out << QStringLiteral("  %1 %2 MB resident (peak %3 MB, heap in use %4 MB), %5 MB of JSON received, bound %6 MB\n")
                   .arg(what, -34)
                   .arg(m.rssMb, 6, 'f', 1)
                   .arg(m.peakMb, 6, 'f', 1)
                   .arg(m.heapMb, 5, 'f', 1)
                   .arg(agentProcess.heldMb(), 5, 'f', 1)
                   .arg((bridge ? 3 : 2) * agentProcess.heldMb() + 60, 5, 'f', 0);
        out.flush();
        return m;
    };
    out << QStringLiteral("  %1 %2 MB resident\n").arg(QStringLiteral("before the window"), -34).arg(empty.rssMb, 6, 'f', 1);

    struct Visit {
        int shortcut;
        int slot;
        QString name;
    };
    // The sidebar's order for an administrator without agents.
    const QList<Visit> visits{{1, PageSlots::remote, QStringLiteral("Partagé avec moi")},
                              {2, PageSlots::shares, QStringLiteral("Mes partages")},
                              {3, PageSlots::people, QStringLiteral("Personnes")},
                              {4, PageSlots::transfers, QStringLiteral("Transferts")},
                              {5, PageSlots::settings, QStringLiteral("Réglages")},
                              {6, PageSlots::admin, QStringLiteral("Administration")}};
    QApplication::setActiveWindow(&shell);
    Memory beforeAdmin;
    for (const Visit &visit : visits) {
        if (visit.slot == PageSlots::admin)
            beforeAdmin = memory();
        QTest::keyClick(&shell, Qt::Key(Qt::Key_0 + visit.shortcut), Qt::ControlModifier);
        if (!waitFor([&] { return shell.page() == visit.slot; })) {
            QTextStream(stderr) << "Ctrl+" << visit.shortcut << " did not open " << visit.name << '\n';
            return 1;
        }
        settlePage(agentProcess);
        if (bridge) {
            stressKeyboard(shell.pageSlots()->slot(visit.slot));
            settlePage(agentProcess);
        }
        report(QStringLiteral("after \"%1\"").arg(visit.name));
    }
    const double peak = memory().peakMb;

    QTest::keyClick(&shell, Qt::Key_1, Qt::ControlModifier);
    settle(lingerSeconds * 1000);
    const Memory after = report(QStringLiteral("%1 s after leaving them").arg(lingerSeconds));
    out << QStringLiteral("  before \"Administration\" %1 MB, %2 s after leaving it %3 MB (%4%5 MB; bound ±10; heap in use %6 → %7 MB)\n")
               .arg(beforeAdmin.rssMb, 0, 'f', 1)
               .arg(lingerSeconds)
               .arg(after.rssMb, 0, 'f', 1)
               .arg(after.rssMb >= beforeAdmin.rssMb ? QStringLiteral("+") : QString())
               .arg(after.rssMb - beforeAdmin.rssMb, 0, 'f', 1)
               .arg(beforeAdmin.heapMb, 0, 'f', 1)
               .arg(after.heapMb, 0, 'f', 1);
    out << QStringLiteral("  peak %1 MB for %2 MB of JSON (bound %3 MB)\n")
               .arg(peak, 0, 'f', 1)
               .arg(agentProcess.heldMb(), 0, 'f', 1)
               .arg((bridge ? 3 : 2) * agentProcess.heldMb() + 60, 0, 'f', 0);
#if defined(__GLIBC__)
    // What giving freed pages back costs the window's thread, done after a long answer, and how
    // much of what stays resident was free memory the allocator still held.
    QElapsedTimer trim;
    trim.start();
    malloc_trim(0);
    out << QStringLiteral("  one trim of the heap on the window's thread: %1 ms\n").arg(trim.nsecsElapsed() / 1e6, 0, 'f', 2);
    const Memory trimmed = memory();
    out << QStringLiteral("  after it %1 MB resident, %2 MB free in the heap (%3 MB before it)\n")
               .arg(trimmed.rssMb, 0, 'f', 1)
               .arg(trimmed.freeMb, 0, 'f', 1)
               .arg(after.freeMb, 0, 'f', 1);
#endif
    return 0;
}

// Runs this program again for one run: the bridge run inside a session bus of its own, with a
// runtime folder of its own for the accessibility bus's socket.
int runChild(const QString &program, const QStringList &arguments, bool bridge)
{
    QProcess child;
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    if (bridge) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        child.setProgram(QStringLiteral("dbus-run-session"));
        child.setArguments(QStringList{QStringLiteral("--"), program} + arguments);
    } else {
        environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        child.setProgram(program);
        child.setArguments(arguments);
    }
    child.setProcessEnvironment(environment);
    child.start();
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
        return 1;
    return child.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.value(0) == QLatin1String("--agent"))
        return serveAgent(argc, argv);
    int linger = 60;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--linger")); at >= 0)
        linger = arguments.value(at + 1).toInt();
    if (arguments.contains(QStringLiteral("--run")))
        return runClient(argc, argv, arguments.contains(QStringLiteral("--bridge")), linger);

    const QString program = QString::fromLocal8Bit(argv[0]);
    const QStringList common{QStringLiteral("--run"), QStringLiteral("--linger"), QString::number(linger)};
    int failed = 0;
    if (!arguments.contains(QStringLiteral("--bridge")))
        failed |= runChild(QDir::current().absoluteFilePath(program), common, false);
    if (!arguments.contains(QStringLiteral("--plain"))) {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QTextStream(stdout) << "no display: the run with the accessibility bridge is left out\n";
        else
            failed |= runChild(QDir::current().absoluteFilePath(program), common + QStringList{QStringLiteral("--bridge")}, true);
    }
    return failed;
}

// Start-up of fenu_app: time from process start to the first painted frame of "Partagé avec
// moi" with its shares, against the development agent serving its demo network, and to the first
// frame of the waiting view (an agent that never answers); resident memory on the waiting view;
// beside a bare Qt window measured in the same run.
//
//   bench_startup [RUNS] [--compositor]
//
// By default every window opens on the current display. With --compositor they open in a private
// Wayland session (weston, headless), where a window waits for the compositor as on a desktop;
// a bare X server without a window manager maps a bare window with no such wait.
#include "dev_agent_process.h"
#include "first_frame_probe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QWidget>
#include <algorithm>

namespace {

struct Run {
    double firstFrameMs = -1;
    double rssMb = -1;
};

Run measure(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(arguments);
    Run run;
    QElapsedTimer clock;
    QByteArray buffer;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        buffer += process.readAllStandardError();
        qsizetype end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QByteArray line = buffer.left(end).trimmed();
            buffer.remove(0, end + 1);
            if (line == "first-frame")
                run.firstFrameMs = clock.nsecsElapsed() / 1e6;
            else if (line.startsWith("rss-kb "))
                run.rssMb = line.mid(7).toDouble() / 1024.0;
        }
    });
    clock.start();
    process.start();
    process.waitForFinished(30000);
    QCoreApplication::processEvents();
    buffer += process.readAllStandardError();
    for (const QByteArray &line : buffer.split('\n')) {
        if (line.trimmed() == "first-frame" && run.firstFrameMs < 0)
            run.firstFrameMs = clock.nsecsElapsed() / 1e6;
        if (line.startsWith("rss-kb "))
            run.rssMb = line.mid(7).trimmed().toDouble() / 1024.0;
    }
    return run;
}

// A headless weston of the run's own, in a private runtime folder; stopped with the run.
class PrivateCompositor {
public:
    QString start()
    {
        if (!_runtime.isValid())
            return QStringLiteral("no runtime folder");
        QFile::setPermissions(_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), _runtime.path());
        _weston.setProcessEnvironment(environment);
        _weston.setStandardOutputFile(QProcess::nullDevice());
        _weston.setStandardErrorFile(QProcess::nullDevice());
        _weston.start(QStringLiteral("weston"),
                      {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                       QStringLiteral("--width=1600"), QStringLiteral("--height=1000"), QStringLiteral("--idle-time=0"),
                       QStringLiteral("--no-config"), QStringLiteral("--socket=") + kSocket});
        if (!_weston.waitForStarted(5000))
            return QStringLiteral("weston did not start (is it installed?)");
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(QDir(_runtime.path()).filePath(kSocket))) {
            if (_weston.state() != QProcess::Running || waited.hasExpired(10000))
                return QStringLiteral("weston opened no socket");
            QThread::msleep(20);
        }
        return {};
    }
    void enter(QProcessEnvironment &environment) const
    {
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), _runtime.path());
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.remove(QStringLiteral("DISPLAY"));
    }
    ~PrivateCompositor()
    {
        if (_weston.state() == QProcess::NotRunning)
            return;
        _weston.terminate();
        if (!_weston.waitForFinished(3000))
            _weston.kill();
        _weston.waitForFinished(3000);
    }

private:
    static inline const QString kSocket = QStringLiteral("fenu-bench");
    QTemporaryDir _runtime;
    QProcess _weston;
};

struct Stats {
    double min, median, max;
};

Stats stats(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

int bareWindow(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1200, 780);
    installFirstFrameProbe(&window);
    window.show();
    return application.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return bareWindow(argc, argv);

    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool inCompositor = arguments.removeAll(QStringLiteral("--compositor")) > 0;
    const int runs = arguments.isEmpty() ? 7 : std::max(1, arguments.first().toInt());
    const QString app = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fenu_app"));

    // An agent that accepts connections and never answers keeps the client on its waiting view.
    QTcpServer silentAgent;
    silentAgent.listen(QHostAddress::LocalHost, 0);
    QTemporaryDir home;
    QFile token(home.filePath(QStringLiteral("api.token")));
    token.open(QIODevice::WriteOnly);
    token.write("bench");
    token.close();
    QFile addr(home.filePath(QStringLiteral("api.addr")));
    addr.open(QIODevice::WriteOnly);
    addr.write("127.0.0.1:" + QByteArray::number(silentAgent.serverPort()));
    addr.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FENU_PROBE_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("FENU_HOME"), home.path());

    // The demo network, served by the development agent for the whole run; the frame counted
    // is the first that paints a share row of "Partagé avec moi".
    DevAgentProcess demo(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fenu")));
    if (const QString failed = demo.available() ? demo.start() : QStringLiteral("no development agent"); !failed.isEmpty()) {
        QTextStream(stderr) << "the demo agent: " << failed << "\n";
        return 1;
    }
    QProcessEnvironment demoEnvironment = demo.environment();
    demoEnvironment.insert(QStringLiteral("FENU_PROBE_FIRST_FRAME"), QStringLiteral("share"));

    PrivateCompositor compositor;
    if (inCompositor) {
        if (const QString failed = compositor.start(); !failed.isEmpty()) {
            QTextStream(stderr) << "the compositor: " << failed << "\n";
            return 1;
        }
        compositor.enter(environment);
        compositor.enter(demoEnvironment);
    }

    // The client asks the Wayland platform for no OpenGL; a bare window asked the same is the
    // like-for-like figure there.
    QProcessEnvironment leanEnvironment = environment;
    leanEnvironment.insert(QStringLiteral("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"), QStringLiteral("none"));

    std::vector<double> appTimes, sharesTimes, bareTimes, leanTimes, appRss, bareRss, leanRss;
    for (int i = 0; i < runs; ++i) {
        const Run bare = measure(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, environment);
        if (inCompositor) {
            const Run lean = measure(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, leanEnvironment);
            leanTimes.push_back(lean.firstFrameMs);
            leanRss.push_back(lean.rssMb);
        }
        const Run fenu = measure(app, {}, environment);
        const Run shares = measure(app, {}, demoEnvironment);
        if (bare.firstFrameMs < 0 || fenu.firstFrameMs < 0 || shares.firstFrameMs < 0) {
            QTextStream(stderr) << "a run showed no frame (is there a display?)\n";
            return 1;
        }
        bareTimes.push_back(bare.firstFrameMs);
        appTimes.push_back(fenu.firstFrameMs);
        sharesTimes.push_back(shares.firstFrameMs);
        bareRss.push_back(bare.rssMb);
        appRss.push_back(fenu.rssMb);
    }

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    const Stats a = stats(appTimes), sh = stats(sharesTimes), b = stats(bareTimes), ar = stats(appRss), br = stats(bareRss);
    out << "start-up to first painted frame, " << runs << " runs each, "
        << (inCompositor ? "in a private Wayland compositor" : "on the current display") << " (min / median / max ms)\n";
    out << "  fenu_app, shares of the demo network  " << sh.min << " / " << sh.median << " / " << sh.max << "\n";
    out << "  fenu_app, waiting view                " << a.min << " / " << a.median << " / " << a.max << "\n";
    out << "  bare window                           " << b.min << " / " << b.median << " / " << b.max << "\n";
    if (inCompositor) {
        const Stats l = stats(leanTimes);
        out << "  bare window without OpenGL            " << l.min << " / " << l.median << " / " << l.max << "\n";
    }
    out.setRealNumberPrecision(2);
    out << "  ratio of the shares (median) " << sh.median / b.median << "   goal: at most 1.5\n";
    out << "  ratio of the waiting view (median) " << a.median / b.median << "\n";
    if (inCompositor)
        out << "  ratio of the shares to the bare window without OpenGL (median) " << sh.median / stats(leanTimes).median
            << "\n";
    out.setRealNumberPrecision(1);
    out << "resident memory on the waiting view (median MB)\n";
    out << "  fenu_app     " << ar.median << "   goal: under 60\n";
    out << "  bare window  " << br.median << "\n";
    if (inCompositor)
        out << "  bare window without OpenGL  " << stats(leanRss).median << "\n";
    return 0;
}

// Start-up of fenu_app: time from process start to the first painted frame of "Partagé avec
// moi" with its shares, against the development agent serving its demo network, and to the first
// frame of the waiting view (an agent that never answers); resident memory on the waiting view;
// beside a bare Qt window measured in the same run.
#include "dev_agent_process.h"
#include "first_frame_probe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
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
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 7;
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

    std::vector<double> appTimes, sharesTimes, bareTimes, appRss, bareRss;
    for (int i = 0; i < runs; ++i) {
        const Run bare = measure(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, environment);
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
    out << "start-up to first painted frame, " << runs << " runs each (min / median / max ms)\n";
    out << "  fenu_app, shares of the demo network  " << sh.min << " / " << sh.median << " / " << sh.max << "\n";
    out << "  fenu_app, waiting view                " << a.min << " / " << a.median << " / " << a.max << "\n";
    out << "  bare window                           " << b.min << " / " << b.median << " / " << b.max << "\n";
    out.setRealNumberPrecision(2);
    out << "  ratio of the shares (median) " << sh.median / b.median << "   goal: at most 1.5\n";
    out << "  ratio of the waiting view (median) " << a.median / b.median << "\n";
    out.setRealNumberPrecision(1);
    out << "resident memory on the waiting view (median MB)\n";
    out << "  fenu_app     " << ar.median << "   goal: under 60\n";
    out << "  bare window  " << br.median << "\n";
    return 0;
}

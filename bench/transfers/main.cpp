// Times one poll of a 2 000-transfer queue in which 20 transfers moved, beside building the
// page from scratch with the same queue. Each figure covers the update, the layout pass and
// the repaint of what is on screen.
#include "pages/transfers/transfers_page.h"
#include "theme/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {
constexpr int kTransfers = 2000;
constexpr int kChanged = 20;
constexpr int kPolls = 60;
constexpr int kBuilds = 5;

const char *const kStates[] = {"running", "queued", "paused", "done", "failed", "waiting", "verifying", "cancelled"};

QJsonObject transfer(int i, int step, bool newState)
{
    const bool folder = i % 11 == 0;
    const qint64 size = 1'000'000 + qint64(i) * 7919;
    return QJsonObject{{"id", i + 1},
                       {"direction", i % 3 == 0 ? "upload" : "download"},
                       {"kind", folder ? "folder" : "file"},
                       {"name", QStringLiteral("Fichier numéro %1.mkv").arg(i)},
                       {"size", double(size)},
                       {"done", double((size / 200) * ((i + step) % 200))},
                       {"rate", double(i % 4 == 0 ? 0 : 524288 + i)},
                       {"state", kStates[(i + (newState ? step : 0)) % 8]},
                       {"files", folder ? 12 : 1},
                       {"files_done", folder ? (i + step) % 12 : 0},
                       {"device_name", "NAS de Hugo"},
                       {"remote_path", QStringLiteral("Films/Fichier numéro %1.mkv").arg(i)},
                       {"local_path", QStringLiteral("/home/u/Fenu/Fichier numéro %1.mkv").arg(i)},
                       {"error", i % 8 == 4 ? QJsonValue("Disque plein") : QJsonValue()},
                       {"verified", i % 8 == 3},
                       {"missing", false}};
}

// The queue as the agent would send it at poll `poll`: 20 transfers spread over the list moved,
// and with `newStates` they also went to another state (new buttons, new colours).
QByteArray answer(int poll, bool newStates)
{
    QJsonArray list;
    for (int i = 0; i < kTransfers; ++i) {
        const bool moved = poll > 0 && i % (kTransfers / kChanged) == poll % (kTransfers / kChanged);
        list.append(transfer(i, moved ? poll : 0, moved && newStates));
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// What the event loop does after an update: every posted event (layouts, polish, updates),
// then the repaint of what is on screen.
void settle(QWidget &page)
{
    QCoreApplication::sendPostedEvents();
    page.repaint();
}

struct Figures {
    double min, median;
};
Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    buildTheme(app);
    QTextStream out(stdout);

    std::vector<QByteArray> answers, stateAnswers;
    for (int poll = 0; poll <= kPolls; ++poll) {
        answers.push_back(answer(poll, false));
        stateAnswers.push_back(answer(poll, true));
    }

    std::vector<double> build, decode, poll, statePoll;
    for (int round = 0; round < kBuilds; ++round) {
        QElapsedTimer timer;
        timer.start();
        TransfersPage page;
        page.resize(1000, 760);
        page.show();
        page.showTransfers(QJsonDocument::fromJson(answers[0]).array());
        settle(page);
        build.push_back(timer.nsecsElapsed() / 1e6);
    }

    TransfersPage page;
    page.resize(1000, 760);
    page.show();
    page.showTransfers(QJsonDocument::fromJson(answers[0]).array());
    settle(page);
    for (int i = 1; i <= kPolls; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QJsonArray list = QJsonDocument::fromJson(answers[i]).array();
        decode.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        page.showTransfers(list);
        settle(page);
        poll.push_back(timer.nsecsElapsed() / 1e6);
    }
    for (int i = 1; i <= kPolls; ++i) {
        const QJsonArray list = QJsonDocument::fromJson(stateAnswers[i]).array();
        QElapsedTimer timer;
        timer.start();
        page.showTransfers(list);
        settle(page);
        statePoll.push_back(timer.nsecsElapsed() / 1e6);
    }

    const Figures b = figures(build), d = figures(decode), p = figures(poll), s = figures(statePoll);
    out << "transfers: " << kTransfers << " in the queue, " << kChanged << " changed per poll\n";
    out << QStringLiteral("  build from scratch   min %1 ms  median %2 ms  (%3 rounds)\n")
               .arg(b.min, 0, 'f', 2).arg(b.median, 0, 'f', 2).arg(kBuilds);
    out << QStringLiteral("  one poll update      min %1 ms  median %2 ms  (%3 polls; goal under 8 ms)\n")
               .arg(p.min, 0, 'f', 2).arg(p.median, 0, 'f', 2).arg(kPolls);
    out << QStringLiteral("  one poll, 20 new states min %1 ms  median %2 ms  (%3 polls)\n")
               .arg(s.min, 0, 'f', 2).arg(s.median, 0, 'f', 2).arg(kPolls);
    out << QStringLiteral("  JSON decode of a poll min %1 ms  median %2 ms  (agent client, for reference)\n")
               .arg(d.min, 0, 'f', 2).arg(d.median, 0, 'f', 2);
    out << QStringLiteral("  poll / build         %1\n").arg(p.median / b.median, 0, 'f', 4);
    return 0;
}

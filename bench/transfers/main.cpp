#include "api/transfer_reader.h"
// Opens the transfers page onto a queue of 2 000 and of 20 000 transfers, from the poll's bytes
// to the first painted frame, beside decoding the same bytes alone; then times one poll in which
// 20 transfers moved (and one in which they also changed state), what the throughput graph and
// the taskbar's progress add to each of those polls, and the memory the long queue takes. Each figure covers the update, the layout pass and the repaint of what is on screen.
#include "api/reply.h"
#include "models/glance_feed.h"
#include "pages/transfers/throughput_graph.h"
#include "pages/transfers/transfers_page.h"
#include "theme/theme.h"
#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <vector>

namespace {
constexpr int kSizes[] = {2000, 20000};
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
QByteArray answer(int count, int poll, bool newStates)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const bool moved = poll > 0 && i % (count / kChanged) == poll % (count / kChanged);
        list.append(transfer(i, moved ? poll : 0, moved && newStates));
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// What the process holds now, once the allocator gave back what it only kept for reuse.
double residentMb()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096 / (1024 * 1024) : 0;
}

QJsonArray decode(const QByteArray &bytes) { return expectArray(decodeReply(bytes), "transfers"); }

void run(int count, QTextStream &out)
{
    // Memory first, while the process holds nothing else: the empty page, then the long queue.
    double emptyMb = 0, fullMb = 0;
    {
        const QByteArray first = answer(count, 0, false);
        TransfersPage page;
        page.resize(1000, 760);
        page.show();
        settle(page);
        emptyMb = residentMb();
        // The page keeps the answer's bytes: a copy of its own is counted, as the reply's would be.
        page.showQueue(std::make_shared<const TransferQueue>(*TransferQueue::fromBytes(QByteArray(first.constData(), first.size()))));
        settle(page);
        fullMb = residentMb();
    }

    const QByteArray first = answer(count, 0, false);
    std::vector<double> open, decoding, poll, statePoll;
    for (int round = 0; round < kBuilds; ++round) {
        QElapsedTimer timer;
        timer.start();
        (void)decode(first);
        decoding.push_back(timer.nsecsElapsed() / 1e6);

        // The page stands empty, as it does before its first answer; the clock runs from the bytes.
        TransfersPage page;
        page.resize(1000, 760);
        page.show();
        settle(page);
        timer.restart();
        page.showQueue(std::make_shared<const TransferQueue>(*TransferQueue::fromBytes(first)));
        settle(page);
        open.push_back(timer.nsecsElapsed() / 1e6);
    }

    GlanceFeed feed;
    TransferReader reader(feed);
    TransfersPage page(TransfersPage::Options{.reader = &reader});
    page.resize(1000, 760);
    page.show();
    page.showQueue(std::make_shared<const TransferQueue>(*TransferQueue::fromBytes(first)));
    settle(page);
    // The graph holds two full minutes of samples, as after a long download.
    qint64 atMs = 0;
    std::vector<std::vector<glance::Item>> earlier;
    for (int s = 0; s < 4; ++s)
        earlier.push_back(TransferQueue::fromBytes(answer(count, s, false))->glance);
    for (int s = 0; s < 240; ++s)
        feed.take(earlier[std::size_t(s) % earlier.size()], atMs += 500);
    std::vector<double> glance, together;
    for (bool newStates : {false, true}) {
        for (int i = 1; i <= kPolls; ++i) {
            // The page reads a poll's bytes on a worker thread; the window only takes the result.
            TransferQueue queue = *TransferQueue::fromBytes(answer(count, i, newStates));
            QElapsedTimer timer;
            timer.start();
            // What the poll adds for the graph and the taskbar: the sample, the progress of the
            // batch, the figures and the graph's repaint.
            feed.take(queue.glance, atMs += 1000);
            QCoreApplication::sendPostedEvents();
            page.throughput()->graph()->repaint();
            glance.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
            page.showQueue(std::make_shared<const TransferQueue>(std::move(queue)));
            settle(page);
            (newStates ? statePoll : poll).push_back(timer.nsecsElapsed() / 1e6);
            if (!newStates)
                together.push_back(glance.back() + poll.back());
        }
    }

    const Figures o = figures(open), d = figures(decoding), p = figures(poll), s = figures(statePoll);
    out << "transfers: " << count << " in the queue (" << first.size() / 1024 << " KB), " << kChanged
        << " changed per poll\n";
    out << QStringLiteral("  JSON decode alone       min %1 ms  median %2 ms  (baseline)\n")
               .arg(d.min, 0, 'f', 2).arg(d.median, 0, 'f', 2);
    out << QStringLiteral("  open: bytes to painted  min %1 ms  median %2 ms  = %3 x decode  (goal at most 5 x%4)\n")
               .arg(o.min, 0, 'f', 2).arg(o.median, 0, 'f', 2).arg(o.median / d.median, 0, 'f', 2)
               .arg(count == 2000 ? QStringLiteral(", under 50 ms") : QString());
    out << QStringLiteral("  one poll, 20 moved, on the window's thread (the bytes are read on a worker)\n");
    out << QStringLiteral("                          min %1 ms  median %2 ms  (%3 polls; goal under 8 ms)\n")
               .arg(p.min, 0, 'f', 2).arg(p.median, 0, 'f', 2).arg(kPolls);
    out << QStringLiteral("  one poll, 20 new states min %1 ms  median %2 ms  (%3 polls)\n")
               .arg(s.min, 0, 'f', 2).arg(s.median, 0, 'f', 2).arg(kPolls);
    const Figures g = figures(glance);
    out << QStringLiteral("  graph and taskbar, per poll, on the window's thread\n");
    out << QStringLiteral("                          min %1 ms  median %2 ms  = %3 % of the poll beside it  (goal: a fraction of a ms)\n")
               .arg(g.min, 0, 'f', 3).arg(g.median, 0, 'f', 3).arg(100.0 * g.median / p.median, 0, 'f', 1);
    // Set beside the poll alone of an earlier build, run in the same session.
    const Figures t = figures(together);
    out << QStringLiteral("  poll with graph and taskbar, 20 moved\n");
    out << QStringLiteral("                          min %1 ms  median %2 ms  (%3 polls)\n")
               .arg(t.min, 0, 'f', 2).arg(t.median, 0, 'f', 2).arg(kPolls);
    out << QStringLiteral("  resident memory         empty page %1 MB, with the queue %2 MB: +%3 MB  (goal within 30 MB)\n")
               .arg(emptyMb, 0, 'f', 1).arg(fullMb, 0, 'f', 1).arg(fullMb - emptyMb, 0, 'f', 1);
}
} // namespace

int main(int argc, char **argv)
{
    BenchSetup setup;
    QApplication app(argc, argv);
    buildTheme(app);
    QTextStream out(stdout);
    const int only = qEnvironmentVariableIntValue("BENCH_ONLY");
    for (int count : kSizes) {
        if (only && count != only)
            continue;
        run(count, out);
        out.flush();
    }
    return 0;
}

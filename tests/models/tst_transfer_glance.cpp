#include "models/glance_feed.h"
#include "models/transfer_glance.h"

#include <QSignalSpy>
#include <QtTest>

using namespace glance;

namespace {
// "7:running:50/100:d2048" is transfer 7, running, 50 of 100 bytes, downloading at 2048 o/s;
// "?" for a size the agent does not know; "u" for a send. Transfers of one poll are separated
// by spaces.
std::vector<Item> poll(const QString &text)
{
    std::vector<Item> items;
    for (const QString &token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList f = token.split(QLatin1Char(':'));
        const QStringList bytes = f.at(2).split(QLatin1Char('/'));
        Item item{f.at(0).toLongLong(), bytes.at(1) == QLatin1String("?") ? 0 : bytes.at(1).toLongLong(),
                  bytes.at(0).toLongLong(), 0, phaseOf(f.at(1)), true};
        if (f.size() > 3) {
            item.download = f.at(3).startsWith(QLatin1Char('d'));
            item.rate = f.at(3).mid(1).toLongLong();
        }
        items.push_back(item);
    }
    return items;
}

QString describe(const View &v)
{
    switch (v.state) {
    case State::idle: return v.finished ? QStringLiteral("idle finished") : QStringLiteral("idle");
    case State::indeterminate: return QStringLiteral("indeterminate %1").arg(v.count);
    case State::normal: return QStringLiteral("normal %1% %2").arg(qRound(v.progress * 100)).arg(v.count);
    case State::paused: return QStringLiteral("paused %1% %2").arg(qRound(v.progress * 100)).arg(v.count);
    case State::error:
        return QStringLiteral("error %1% %2%3").arg(qRound(v.progress * 100)).arg(v.count).arg(v.finished ? " finished" : "");
    }
    return {};
}
} // namespace

// The taskbar's progress and the graph's samples, from the queue of successive polls.
class TestTransferGlance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void progressOverPolls_data();
    void progressOverPolls();
    void flowCountsMovingTransfersByDirection();
    void throughputKeepsTwoMinutes();
    void feedSignalsOnlyChangedViews();
};

void TestTransferGlance::progressOverPolls_data()
{
    QTest::addColumn<QStringList>("polls");
    QTest::addColumn<QStringList>("views");

    QTest::newRow("one download rises, ends, and an old result starts nothing")
        << QStringList{"1:queued:0/100", "1:running:50/100", "1:done:100/100", "1:done:100/100"}
        << QStringList{"normal 0% 0", "normal 50% 1", "idle finished", "idle"};
    QTest::newRow("results and failures from before start no batch")
        << QStringList{"1:done:100/100 2:failed:3/100 3:cancelled:0/10"} << QStringList{"idle"};
    QTest::newRow("an unknown size counts in the badge, not in the bytes")
        << QStringList{"1:running:50/100 2:running:70/?"} << QStringList{"normal 50% 2"};
    QTest::newRow("only unknown sizes: no fraction to show")
        << QStringList{"1:running:70/? 2:queued:0/?"} << QStringList{"indeterminate 1"};
    // The badge counts what moves bytes; the rest of the batch waits.
    QTest::newRow("queued, connecting and retrying transfers are in the batch, not in the badge")
        << QStringList{"1:queued:0/100 2:connecting:0/100 3:retrying:50/100 4:waiting:0/100", "1:running:100/100 2:running:0/100 3:retrying:50/100 4:waiting:0/100"}
        << QStringList{"normal 13% 0", "normal 38% 2"};
    QTest::newRow("a finished transfer cleared from the list still counts as full")
        << QStringList{"1:running:100/200 2:running:0/200", "1:done:200/200 2:running:100/200", "2:running:100/200"}
        << QStringList{"normal 25% 2", "normal 75% 1", "normal 75% 1"};
    QTest::newRow("one that leaves unfinished stops counting")
        << QStringList{"1:running:50/100 2:running:0/100", "2:running:0/100"}
        << QStringList{"normal 25% 2", "normal 0% 1"};
    QTest::newRow("a cancelled transfer stops counting")
        << QStringList{"1:running:50/100 2:running:0/100", "1:running:50/100 2:cancelled:0/100", "1:done:100/100 2:cancelled:0/100"}
        << QStringList{"normal 25% 2", "normal 50% 1", "idle finished"};
    QTest::newRow("a failed transfer ends the batch once nothing else is under way; the next starts from zero")
        << QStringList{"1:running:50/100 2:running:0/100", "1:running:60/100 2:failed:10/100",
                       "1:done:100/100 2:failed:10/100", "1:done:100/100 2:failed:10/100", "2:failed:10/100 3:running:0/100"}
        << QStringList{"normal 25% 2", "error 35% 1", "error 55% 0 finished", "idle", "normal 0% 1"};
    QTest::newRow("a failure retried moves again, in a new batch")
        << QStringList{"1:running:50/100", "1:failed:50/100", "1:running:0/100"}
        << QStringList{"normal 50% 1", "error 50% 0 finished", "normal 0% 1"};
    QTest::newRow("a paused queue, then resumed")
        << QStringList{"1:running:30/100", "1:paused:30/100", "1:running:40/100"}
        << QStringList{"normal 30% 1", "paused 30% 0", "normal 40% 1"};
    QTest::newRow("transfers paused before the start open a paused batch")
        << QStringList{"1:paused:10/100 2:done:5/5"} << QStringList{"paused 10% 0"};
    QTest::newRow("a counter that goes back is followed")
        << QStringList{"1:running:80/100", "1:running:20/100"} << QStringList{"normal 80% 1", "normal 20% 1"};
    QTest::newRow("an agent that restarts with an empty queue clears it, not as finished")
        << QStringList{"1:running:50/100", ""} << QStringList{"normal 50% 1", "idle"};
    QTest::newRow("an agent that restarts and reuses an id takes the new numbers")
        << QStringList{"1:running:900/1000", "1:queued:0/10"} << QStringList{"normal 90% 1", "normal 0% 0"};
    QTest::newRow("more done than the size is held to the size")
        << QStringList{"1:running:150/100 2:running:0/100"} << QStringList{"normal 50% 2"};
    QTest::newRow("a transfer that joins a running batch")
        << QStringList{"1:running:50/100", "1:running:100/100 2:queued:0/300"}
        << QStringList{"normal 50% 1", "normal 25% 1"};
    QTest::newRow("a repeated id is one transfer")
        << QStringList{"1:running:50/100 1:running:50/100"} << QStringList{"normal 50% 1"};
    QTest::newRow("of a repeated id, its last entry holds")
        << QStringList{"3:running:10/100 1:running:0/100 3:running:50/100"} << QStringList{"normal 25% 2"};
    QTest::newRow("a queue listed out of order, then in order")
        << QStringList{"9:running:0/100 4:running:100/100 7:queued:0/200", "4:done:100/100 7:running:100/200 9:running:50/100"}
        << QStringList{"normal 25% 2", "normal 63% 2"};
}

void TestTransferGlance::progressOverPolls()
{
    QFETCH(QStringList, polls);
    QFETCH(QStringList, views);
    QueueProgress progress;
    QStringList seen;
    for (const QString &p : polls)
        seen << describe(progress.update(poll(p)));
    QCOMPARE(seen, views);
}

void TestTransferGlance::flowCountsMovingTransfersByDirection()
{
    // Paused, waiting and finished transfers may keep their last rate: it is not flowing any more.
    const Flow flow = flowOf(poll("1:running:0/9:d500 2:queued:0/9:d0 3:running:0/9:u300 4:paused:0/9:d700 "
                                  "5:done:9/9:u900 6:verifying:9/9:d25 7:retrying:1/9:u5"));
    QCOMPARE(flow.down, qint64(525));
    QCOMPARE(flow.up, qint64(300));
    // Rates the agent got wrong add up to the largest figure, never to a negative one.
    const Flow huge = flowOf(poll("1:running:0/9:d9223372036854775807 2:running:0/9:d9223372036854775000 3:running:0/9:d5"));
    QCOMPARE(huge.down, std::numeric_limits<qint64>::max());
}

void TestTransferGlance::throughputKeepsTwoMinutes()
{
    Throughput t;
    QVERIFY(t.quiet());
    QVERIFY(!t.nearest(0));
    for (qint64 s = 0; s <= 130; ++s)
        t.add(s * 1000, {s == 100 ? 4000 : 0, s == 125 ? 9000 : 0});
    // Only what lies within two minutes of the last sample is kept.
    QCOMPARE(t.samples().front().at, qint64(10'000));
    QCOMPARE(t.samples().back().at, qint64(130'000));
    QCOMPARE(t.peak(), qint64(9000));
    QCOMPARE(t.latest(), Flow{});
    QVERIFY(!t.quiet());
    QCOMPARE(t.nearest(100'400)->flow.down, qint64(4000));
    QCOMPARE(t.nearest(124'600)->flow.up, qint64(9000));
    // Past the last sample, a gap's reach still finds it; further, nothing.
    QVERIFY(t.nearest(130'000 + Throughput::kGapMs));
    QVERIFY(!t.nearest(130'001 + Throughput::kGapMs));

    // The flow of the oldest moments leaves the window with them.
    for (qint64 s = 131; s <= 250; ++s)
        t.add(s * 1000, {});
    QVERIFY(t.quiet());
    QCOMPARE(t.peak(), qint64(0));

    // A clock that went back starts the record again rather than drawing backwards.
    t.add(5000, {10, 20});
    QCOMPARE(int(t.samples().size()), 1);
    QCOMPARE(t.latest(), (Flow{10, 20}));
}

void TestTransferGlance::feedSignalsOnlyChangedViews()
{
    GlanceFeed feed;
    qint64 now = 0;
    feed.setClock([&now] { return now; });
    QSignalSpy sampled(&feed, &GlanceFeed::sampled);
    QSignalSpy changed(&feed, &GlanceFeed::viewChanged);
    const QStringList polls{"1:running:10/100:d50", "1:running:10/100:d50", "1:running:20/100:d60",
                            "1:done:100/100", "1:done:100/100", "1:done:100/100"};
    for (const QString &p : polls) {
        now += 1000;
        feed.take(poll(p));
    }
    // Every poll is a sample; only the polls that change what the taskbar shows go further.
    QCOMPARE(sampled.size(), polls.size());
    QCOMPARE(feed.throughput().samples().size(), std::size_t(polls.size()));
    QStringList views;
    for (const QList<QVariant> &args : changed)
        views << describe(args.at(0).value<View>());
    QCOMPARE(views, (QStringList{"normal 10% 1", "normal 20% 1", "idle finished", "idle"}));
    QVERIFY(!feed.open());
}

QTEST_GUILESS_MAIN(TestTransferGlance)
#include "tst_transfer_glance.moc"

/*
 * Checks the rules for acting on many transfers at once: which action a state permits, how the
 * outcome is worded, and how a whole queue is tallied. The first two are tables run row by row;
 * the last parses a queue from bytes and checks that its counts and permissions cover each id
 * once.
 */
#include "models/transfer_bulk.h"
#include "models/transfer_queue.h"

#include <QJsonDocument>
#include <QtTest>

class TestTransferBulk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void allowedByState_data();
    void allowedByState();
    void report_data();
    void report();
    void queueCountsEachTransferOnce();
};

void TestTransferBulk::allowedByState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("pause");
    QTest::addColumn<bool>("resume");
    QTest::addColumn<bool>("retry");
    QTest::newRow("running") << "running" << true << false << false;
    QTest::newRow("queued") << "queued" << true << false << false;
    // A state the rules do not name is taken as moving, so it can be paused but neither resumed
    // nor retried.
    QTest::newRow("unknown state moves on its own") << "verifying" << true << false << false;
    QTest::newRow("paused") << "paused" << false << true << false;
    QTest::newRow("failed") << "failed" << false << false << true;
    QTest::newRow("cancelled is no failure") << "cancelled" << false << false << false;
    QTest::newRow("done") << "done" << false << false << false;
}

void TestTransferBulk::allowedByState()
{
    QFETCH(QString, state);
    QFETCH(bool, pause);
    QFETCH(bool, resume);
    QFETCH(bool, retry);
    const QJsonObject t{{"id", 1}, {"state", state}};
    QCOMPARE(bulk::allows(BulkAction::pauseAll, t), pause);
    QCOMPARE(bulk::allows(BulkAction::resumeAll, t), resume);
    QCOMPARE(bulk::allows(BulkAction::retryFailed, t), retry);
}

void TestTransferBulk::report_data()
{
    QTest::addColumn<BulkAction>("action");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("failed");
    QTest::addColumn<QString>("text");
    QTest::newRow("many retried") << BulkAction::retryFailed << 12 << 0 << "12 transferts relancés";
    QTest::newRow("one retried") << BulkAction::retryFailed << 1 << 0 << "1 transfert relancé";
    QTest::newRow("paused, one failure") << BulkAction::pauseAll << 3 << 1 << "3 transferts mis en pause, 1 a échoué";
    // Each half agrees with its own number: "1 transfert repris" stays singular beside "2 ont
    // échoué". With no failure the second half disappears, and with no success the first becomes
    // "Aucun transfert".
    QTest::newRow("resumed, failures") << BulkAction::resumeAll << 1 << 2 << "1 transfert repris, 2 ont échoué";
    QTest::newRow("all failed") << BulkAction::retryFailed << 0 << 4 << "Aucun transfert relancé, 4 ont échoué";
}

void TestTransferBulk::report()
{
    QFETCH(BulkAction, action);
    QFETCH(int, done);
    QFETCH(int, failed);
    QFETCH(QString, text);
    QCOMPARE(bulk::report(action, done, failed), text);
}

// A repeated id keeps its first place, and only that one counts.
void TestTransferBulk::queueCountsEachTransferOnce()
{
    const auto queue = TransferQueue::fromBytes(R"([{"id":1,"state":"failed"},{"id":2,"state":"running"},
        {"id":1,"state":"paused"},{"id":3,"state":"failed"},{"id":4,"state":"queued"},{"id":5,"state":"done"}])");
    // This must come before the uses below, which dereference the optional.
    QVERIFY(queue);
    // Two can be paused (2 and 4) and two retried (1 and 3). None can be resumed, since the only
    // paused entry is the repeat of 1.
    QCOMPARE(queue->bulkCounts, (std::array<int, 3>{2, 0, 2}));
    QCOMPARE(queue->bulkAllowed.size(), std::size_t(5));
    // Permissions are a bit mask, with one bit per action at the position of its enum value. Entry
    // 0 is id 1 as first seen, failed, so only the retry bit is set.
    QCOMPARE(int(queue->bulkAllowed[0]), 1 << int(BulkAction::retryFailed));
}

QTEST_GUILESS_MAIN(TestTransferBulk)
#include "tst_transfer_bulk.moc"

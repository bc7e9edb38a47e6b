#include "pages/common/latest_answer.h"

#include <QTest>

// Overlapping loads: which answers a screen may apply, in the order they come back.
class TestLatestAnswer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newestAnswerWins_data();
    void newestAnswerWins();
};

void TestLatestAnswer::newestAnswerWins_data()
{
    // Tickets are taken 1, 2, 3 in that order; "i" before a ticket means invalidate() was called
    // once all three were sent. Each answer is a ticket number; the column says which were applied.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("invalidated");
    QTest::addColumn<QList<int>>("applied");
    QTest::newRow("in order") << QList<int>{1, 2, 3} << false << QList<int>{1, 2, 3};
    QTest::newRow("an older answer after a newer one is dropped") << QList<int>{2, 1, 3} << false << QList<int>{2, 3};
    QTest::newRow("only the newest when it comes first") << QList<int>{3, 1, 2} << false << QList<int>{3};
    QTest::newRow("the same answer twice counts once") << QList<int>{1, 1} << false << QList<int>{1};
    QTest::newRow("nothing sent before invalidate applies") << QList<int>{1, 2, 3} << true << QList<int>{};
}

void TestLatestAnswer::newestAnswerWins()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, invalidated);
    QFETCH(QList<int>, applied);
    LatestAnswer latest;
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(latest.ticket(), quint64(i));
    if (invalidated)
        latest.invalidate();
    QList<int> took;
    for (int ticket : answers)
        if (latest.accept(quint64(ticket)))
            took << ticket;
    QCOMPARE(took, applied);
    // A load sent after all that is always newer.
    QVERIFY(latest.accept(latest.ticket()));
}

QTEST_APPLESS_MAIN(TestLatestAnswer)
#include "tst_latest_answer.moc"

#include "models/transfer_watch.h"

#include <QtTest>

using namespace transfer_watch;

namespace {
// "7:running" is transfer 7 in state running; transfers of one reading are separated by spaces.
TransferQueue queue(const QString &text)
{
    QJsonArray list;
    for (const QString &token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList f = token.split(QLatin1Char(':'));
        list.append(QJsonObject{{"id", f.at(0).toLongLong()}, {"state", f.at(1)}, {"name", QString(QStringLiteral("t") + f.at(0))},
                                {"direction", "download"}, {"size", 100}, {"done", 10}});
    }
    return TransferQueue::read(list);
}

QString ids(const QJsonArray &transfers)
{
    QStringList out;
    for (const QJsonValue &t : transfers)
        out << QString::number(t.toObject().value(QLatin1String("id")).toInteger());
    return out.join(QLatin1Char(' '));
}
} // namespace

// The readings of the queue as the transfer watch compares them, and whether it asks for more.
class TestTransferWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readings_data();
    void readings();
};

void TestTransferWatch::readings_data()
{
    // A reading written "off|…" is taken with notices switched off.
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QString>("done");     // of the last reading
    QTest::addColumn<QString>("failed");
    QTest::addColumn<QString>("ended");    // names announced by the last reading
    QTest::addColumn<bool>("due");         // with nothing active, notices as in the last reading

    QTest::newRow("first sight only records, even when already finished")
        << QStringList{"1:done 2:failed 3:running"} << "" << "" << "" << true;
    QTest::newRow("a change to done or failed is reported once")
        << QStringList{"1:running 2:running 3:queued", "1:done 2:failed 3:queued", "1:done 2:failed 3:queued"}
        << "" << "" << "" << true;
    QTest::newRow("changes of one reading, in the queue's order")
        << QStringList{"5:running 2:running 9:retrying", "5:done 2:done 9:failed"} << "5 2" << "9"
        << "t5 t2 t9" << false;
    QTest::newRow("one that began and ended between two readings is announced, not notified")
        << QStringList{"1:done", "1:done 2:done"} << "" << "" << "t2" << false;
    QTest::newRow("a transfer that leaves the list and comes back is known to the notices")
        << QStringList{"1:running", "", "1:done"} << "1" << "" << "t1" << false;
    // Recorded states are never dropped, so one that left while running is still followed.
    QTest::newRow("one recorded running that left the list keeps the watch going")
        << QStringList{"1:running 2:done", "2:done"} << "" << "" << "" << true;
    QTest::newRow("paused and verifying do not keep the watch going")
        << QStringList{"1:paused 2:verifying"} << "" << "" << "" << false;
    QTest::newRow("without notices nothing is recorded for them, ends are still announced")
        << QStringList{"off|1:running", "off|1:done"} << "" << "" << "t1" << false;
    QTest::newRow("off, the end, on: the recorded running state is still due and announced")
        << QStringList{"1:running", "off|1:done", "1:done"} << "1" << "" << "" << false;
    QTest::newRow("switched off with a recorded running state, nothing live: not due")
        << QStringList{"1:running", "off|1:done"} << "" << "" << "t1" << false;
}

void TestTransferWatch::readings()
{
    QFETCH(QStringList, readings);
    QFETCH(QString, ended);
    QFETCH(bool, due);
    Watch watch;
    Outcome last;
    bool notify = true;
    for (QString text : readings) {
        notify = !text.startsWith(QLatin1String("off|"));
        if (!notify)
            text.remove(0, 4);
        last = watch.take(queue(text), notify);
    }
    QTEST(ids(last.done), "done");
    QTEST(ids(last.failed), "failed");
    QStringList names;
    for (const QString &line : std::as_const(last.ended))
        names << line.section(QStringLiteral(" : "), 0, 0);
    QCOMPARE(names.join(QLatin1Char(' ')), ended);
    QCOMPARE(watch.due(0, notify), due);
    // Whatever was recorded, the agent counting a transfer moving makes the queue worth reading.
    QVERIFY(watch.due(1, notify));
    // Off, then on again: the notices compare with what they knew before, so nothing is lost.
    if (notify)
        QCOMPARE(ids(watch.take(queue(readings.constLast().section('|', -1)), true).done), QString());
}

QTEST_GUILESS_MAIN(TestTransferWatch)
#include "tst_transfer_watch.moc"

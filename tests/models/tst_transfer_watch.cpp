/*
 * Plays short sequences of queue readings through read() and checks what the last one reports.
 * Each row writes its readings as compact strings, which queue() turns into the JSON body that
 * read() parses. The Known returned by one reading is passed to the next and is the sole memory
 * between them, so the order of the strings in a row matters. A second test feeds bodies that are
 * not a list and expects no reading at all.
 */
#include "models/transfer_watch.h"

#include <QtTest>

using namespace transfer_watch;

namespace {
// "7:running" is transfer 7 in state running; transfers of one reading are separated by spaces.
QByteArray queue(const QString &text)
{
    QJsonArray list;
    // An empty string yields no tokens and so the body [], a valid reading of an empty queue. A
    // token needs both its parts, since f.at(1) is read for each one.
    for (const QString &token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList f = token.split(QLatin1Char(':'));
        list.append(QJsonObject{{"id", f.at(0).toLongLong()}, {"state", f.at(1)}, {"name", QString(QStringLiteral("t") + f.at(0))},
                                {"direction", "download"}, {"size", 100}, {"done", 10}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QString ids(const QJsonArray &transfers)
{
    QStringList out;
    for (const QJsonValue &t : transfers)
        out << QString::number(t.toObject().value(QLatin1String("id")).toInteger());
    return out.join(QLatin1Char(' '));
}
} // namespace

// One reading of the queue by the watch that runs while the transfers screen is not shown.
class TestTransferWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readings_data();
    void readings();
    void notAQueueReadsAsNothing_data();
    void notAQueueReadsAsNothing();
};

void TestTransferWatch::readings_data()
{
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<QString>("done");     // of the last reading
    QTest::addColumn<QString>("failed");
    QTest::addColumn<QString>("ended");    // names announced by the last reading
    QTest::addColumn<bool>("live");

    QTest::newRow("first sight only records, even when already finished")
        << QStringList{"1:done 2:failed 3:running"} << true << "" << "" << "" << true;
    QTest::newRow("a change to done or failed is reported once")
        << QStringList{"1:running 2:running 3:queued", "1:done 2:failed 3:queued", "1:done 2:failed 3:queued"}
        << true << "" << "" << "" << true;
    // Order is part of the check: ids() keeps the list's order, so 5 must stay before 2, and the
    // ended names mix done and failed as the queue does.
    QTest::newRow("changes of one reading, in the queue's order")
        << QStringList{"5:running 2:running 9:retrying", "5:done 2:done 9:failed"} << true << "5 2" << "9"
        << "t5 t2 t9" << false;
    QTest::newRow("one that began and ended between two readings is announced, not notified")
        << QStringList{"1:done", "1:done 2:done"} << true << "" << "" << "t2" << false;
    // The empty middle reading takes transfer 1 out of the queue but not out of what the notices
    // know, so its change from running to done is still seen when it returns.
    QTest::newRow("a transfer that leaves the list and comes back is known to the notices")
        << QStringList{"1:running", "", "1:done"} << true << "1" << "" << "t1" << false;
    QTest::newRow("one that left while running no longer keeps the watch going")
        << QStringList{"1:running 2:done", "2:done"} << true << "" << "" << "" << false;
    QTest::newRow("paused and verifying do not keep the watch going")
        << QStringList{"1:paused 2:verifying"} << true << "" << "" << "" << false;
    QTest::newRow("without notices nothing is recorded for them, ends are still announced")
        << QStringList{"1:running", "1:done"} << false << "" << "" << "t1" << false;
}

void TestTransferWatch::readings()
{
    QFETCH(QStringList, readings);
    QFETCH(bool, notify);
    QFETCH(QString, ended);
    // An empty Known makes the first reading a first sight. A row needs at least one reading,
    // since last is dereferenced after the loop.
    Known known;
    std::optional<Reading> last;
    for (const QString &text : readings) {
        last = read(queue(text), known, notify);
        QVERIFY(last);
        known = last->known;
    }
    QTEST(ids(last->done), "done");
    QTEST(ids(last->failed), "failed");
    QStringList names;
    for (const QString &line : std::as_const(last->ended))
        names << line.section(QStringLiteral(" : "), 0, 0);
    QCOMPARE(names.join(QLatin1Char(' ')), ended);
    QTEST(last->live, "live");
    QCOMPARE(known.notified.isEmpty(), !notify);
    // Switched off, the notices keep what they knew.
    const std::optional<Reading> off = read(queue("1:failed"), known, false);
    QVERIFY(off);
    // Where transfer 1 was last recorded as done, the failed just read would show here if the
    // record had been updated.
    QCOMPARE(off->known.notified, known.notified);
    // The taskbar's items come by id, whatever order the agent lists them in.
    QVERIFY(std::is_sorted(last->items.begin(), last->items.end(),
                           [](const glance::Item &a, const glance::Item &b) { return a.id < b.id; }));
}

void TestTransferWatch::notAQueueReadsAsNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("an object") << QByteArray(R"({"id":1})");
    QTest::newRow("cut short") << QByteArray(R"([{"id":1,"state":"ru)");
    QTest::newRow("empty") << QByteArray();
}

void TestTransferWatch::notAQueueReadsAsNothing()
{
    QFETCH(QByteArray, body);
    // Transfer 1 is known as running and notices are on, so the body must come back as no reading
    // rather than as a queue that lost its transfer.
    QVERIFY(!read(body, Known{{{1, QStringLiteral("running")}}, {}, true}, true));
}

QTEST_GUILESS_MAIN(TestTransferWatch)
#include "tst_transfer_watch.moc"

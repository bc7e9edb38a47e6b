#include "api/reply.h"
#include "models/transfer_queue.h"

#include <QJsonDocument>
#include <QTest>

// The transfers screen's reading of a queue: where each transfer lies in the answer's text,
// one entry per id, and the entries parsed back from the text as the whole answer has them.
class TestTransferQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void elementSpans_data();
    void elementSpans();
    void readsEntriesOnePerIdInOrder();
    void longQueueReadInChunks();
    void textTheScanCannotFollowKeepsItsStrings();
    void refusesWhatIsNotAnArray_data();
    void refusesWhatIsNotAnArray();
};

void TestTransferQueue::elementSpans_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("elements");
    QTest::newRow("empty array") << QByteArray(" [ ] ") << QStringList{};
    QTest::newRow("numbers and spaces") << QByteArray("[1, 2 ,\n3]") << QStringList{"1", "2", "3"};
    QTest::newRow("brackets, commas and quotes inside strings")
        << QByteArray(R"([{"n":"a,]b"},"x\"],y",{"p":"c:\\"}])")
        << QStringList{R"({"n":"a,]b"})", R"("x\"],y")", R"({"p":"c:\\"})"};
    QTest::newRow("nested arrays and objects")
        << QByteArray(R"([ {"a":[1,[2,3]],"b":{"c":[]}} , [[]] ])")
        << QStringList{R"({"a":[1,[2,3]],"b":{"c":[]}})", "[[]]"};
    QTest::newRow("not an array") << QByteArray(R"({"a":1})") << QStringList{};
    QTest::newRow("cut short") << QByteArray(R"([{"a":1},)") << QStringList{};
    QTest::newRow("a comma first") << QByteArray(R"([,""])") << QStringList{};
    QTest::newRow("two commas") << QByteArray("[1, ,2]") << QStringList{};
    QTest::newRow("a comma last") << QByteArray("[1,]") << QStringList{};
}

void TestTransferQueue::elementSpans()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, elements);
    QStringList found;
    for (const auto &[start, length] : arrayElementSpans(json))
        found << QString::fromUtf8(json.mid(start, length));
    QCOMPARE(found, elements);
}

void TestTransferQueue::readsEntriesOnePerIdInOrder()
{
    const QByteArray body = R"([
        {"id": 3, "state": "running", "name": "trois, \"en cours\"", "extra": [1, {"x": "]"}]},
        {"id": 1, "state": "queued", "name": "un"},
        {"id": 3, "state": "done", "name": "répété"},
        "pas un objet",
        {"id": 2, "state": "done", "name": "deux é"}
    ])";
    const std::optional<TransferQueue> queue = TransferQueue::fromBytes(body);
    QVERIFY(queue);
    QCOMPARE(queue->keys, (QStringList{"3", "1", "0", "2"}));
    QCOMPARE(queue->ids, (std::vector<qint64>{3, 1, 3, 0, 2}));
    QVERIFY(queue->finished);   // the repeated 3 is done, though it is not shown
    const QJsonArray whole = QJsonDocument::fromJson(body).array();
    QCOMPARE(queue->at(0), whole.at(0).toObject());
    QCOMPARE(queue->at(1), whole.at(1).toObject());
    QCOMPARE(queue->at(2), QJsonObject{});   // not an object: a card with nothing known
    QCOMPARE(queue->at(3), whole.at(4).toObject());

    const std::optional<TransferQueue> none = TransferQueue::fromBytes(R"([{"id":1,"state":"running"}])");
    QVERIFY(none && !none->finished);
    QCOMPARE(TransferQueue::read(whole).keys, queue->keys);
}

// A long queue is parsed a thousand entries at a time: a repeat in a later chunk keeps the
// first place, each entry still lies where the text has it, and a break past the first chunk
// refuses the whole answer.
void TestTransferQueue::longQueueReadInChunks()
{
    QByteArray body = "[";
    std::vector<qint64> ids;
    QStringList keys;
    for (int i = 0; i < 2500; ++i) {
        const qint64 id = i == 1500 ? 10 : i + 1;
        ids.push_back(id);
        if (i != 1500)
            keys << QString::number(id);
        body += (i ? ",\n " : "") + QStringLiteral(R"({"id":%1,"state":"%2","name":"n%3"})")
                                        .arg(id).arg(i == 2499 ? "done" : "running").arg(i).toUtf8();
    }
    const std::optional<TransferQueue> queue = TransferQueue::fromBytes(body + "]");
    QVERIFY(queue);
    QCOMPARE(queue->ids, ids);
    QCOMPARE(queue->keys, keys);
    QVERIFY(queue->finished);
    const QJsonArray whole = QJsonDocument::fromJson(body + "]").array();
    QCOMPARE(queue->at(9), whole.at(9).toObject());
    QCOMPARE(queue->at(2400), whole.at(2401).toObject());
    QVERIFY(!TransferQueue::fromBytes(body + ",{]"));
}

// A body that starts with a byte order mark is not followed element by element, so the list is
// written out again: names starting with marks must come back as the document read them.
void TestTransferQueue::textTheScanCannotFollowKeepsItsStrings()
{
    const QByteArray body = "\xEF\xBB\xBF[{\"id\":1,\"name\":\"\xEF\xBB\xBF\xEF\xBB\xBF" "deux\"}]";
    const std::optional<TransferQueue> queue = TransferQueue::fromBytes(body);
    QVERIFY(queue);
    const QJsonObject read = decodeReply(body).toArray().at(0).toObject();
    QCOMPARE(read.value("name").toString(), QStringLiteral("\uFEFFdeux"));
    QCOMPARE(queue->at(0), read);
}

void TestTransferQueue::refusesWhatIsNotAnArray_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("object") << QByteArray(R"({"id":1})");
    QTest::newRow("not JSON") << QByteArray("<html>");
    QTest::newRow("empty body") << QByteArray();
    QTest::newRow("trailing garbage") << QByteArray("[1] x");
}

void TestTransferQueue::refusesWhatIsNotAnArray()
{
    QFETCH(QByteArray, body);
    QVERIFY(!TransferQueue::fromBytes(body));
}

QTEST_MAIN(TestTransferQueue)
#include "tst_transfer_queue.moc"

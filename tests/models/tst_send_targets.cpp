// Where files from a file manager may go: which shares, in which order, found by which words.
#include "models/send_targets.h"

#include "models/one_line.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
QList<RemoteShare> shares(const char *json)
{
    return RemoteShare::listFromJson(QJsonDocument::fromJson(json).array());
}

QStringList names(const SendTargets &targets, const std::vector<int> &indexes)
{
    QStringList out;
    for (const int i : indexes)
        out.append(targets.targets()[std::size_t(i)].shareName);
    return out;
}

const char *kShares = R"([
  {"device_id":"d1","share_id":"s1","share_name":"Zèbre","owner_name":"Ana","device_name":"Portable","rights":"drop","online":true},
  {"device_id":"d1","share_id":"s2","share_name":"lecture","owner_name":"Ana","device_name":"Portable","rights":"read","online":true},
  {"device_id":"d2","share_id":"s3","share_name":"Été","owner_name":"Bruno","device_name":"NAS","rights":"read_write","online":true},
  {"device_id":"d3","share_id":"s4","share_name":"Archives","owner_name":"Chloé","device_name":"Tour","rights":"read_write","online":false},
  {"device_id":"d2","share_id":"s5","share_name":"album","owner_name":"Bruno","device_name":"NAS","rights":"drop","online":true},
  {"device_id":"d4","share_id":"s6","share_name":"bizarre","owner_name":"Dan","device_name":"X","rights":"admin","online":true},
  {"device_id":"d5","share_id":"s7","share_name":"Album","owner_name":"Aline","device_name":"NAS","rights":"drop","online":true}
])";
} // namespace

class TestSendTargets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writableOnlineFirstThenByName();
    void search_data();
    void search();
    void texts_data();
    void texts();
};

void TestSendTargets::writableOnlineFirstThenByName()
{
    const SendTargets targets(shares(kShares));
    // Read-only and unknown rights are left out; case and accents do not decide the order, the
    // owner then does; an offline share comes after every online one.
    QCOMPARE(names(targets, targets.match({})), (QStringList{"Album", "album", "Été", "Zèbre", "Archives"}));
    QCOMPARE(targets.targets()[0].ownerName, QStringLiteral("Aline"));
    QVERIFY(SendTargets(QList<RemoteShare>{}).targets().empty());
}

void TestSendTargets::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("blank") << "   " << QStringList{"Album", "album", "Été", "Zèbre", "Archives"};
    QTest::newRow("without accents") << "ete" << QStringList{"Été"};
    QTest::newRow("by owner") << "BRUNO" << QStringList{"album", "Été"};
    QTest::newRow("by device, offline too") << "tour" << QStringList{"Archives"};
    QTest::newRow("every word, in any order") << "nas bruno alb" << QStringList{"album"};
    QTest::newRow("nothing") << "photos" << QStringList{};
    QTest::newRow("a read-only share is never found") << "lecture" << QStringList{};
}

void TestSendTargets::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    const SendTargets targets(shares(kShares));
    QCOMPARE(names(targets, targets.match(query)), found);
}

void TestSendTargets::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << sendTitle(1) << "Envoyer 1 fichier vers…";
    QTest::newRow("two") << sendTitle(2) << "Envoyer 2 fichiers vers…";
    QTest::newRow("a thousand") << sendTitle(1000) << "Envoyer 1000 fichiers vers…";
    const QList<RemoteShare> list = shares(kShares);
    QTest::newRow("online drop box") << targetDetail(list[0]) << "Ana · Portable · Dépôt seul";
    QTest::newRow("offline") << targetDetail(list[3]) << "Chloé · Tour · Lecture et écriture · Hors ligne";
    // Someone else's name stays on its line and cannot turn the rest around.
    RemoteShare disguised = list[0];
    disguised.ownerName = QStringLiteral("Ana\u202Egpj.exe\nsuite");
    QTest::newRow("owner with a bidi override and a line break")
        << targetDetail(disguised) << oneLine(disguised.ownerName) + QStringLiteral(" · Portable · Dépôt seul");
}

void TestSendTargets::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

QTEST_GUILESS_MAIN(TestSendTargets)
#include "tst_send_targets.moc"

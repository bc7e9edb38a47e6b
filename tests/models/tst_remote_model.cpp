#include "models/remote_shares.h"

#include "api/reply.h"

#include <QJsonDocument>
#include <QtTest>

namespace {
RemoteShare share(const QString &device, const QString &id, const QString &name, const QString &owner,
                  const QString &ownerName, bool online = false)
{
    RemoteShare s;
    s.deviceId = device;
    s.shareId = id;
    s.shareName = name;
    s.owner = owner;
    s.ownerName = ownerName;
    s.deviceName = QStringLiteral("PC de ") + ownerName;
    s.rights = QStringLiteral("read");
    s.online = online;
    return s;
}

QStringList names(const QList<RemoteShare> &list)
{
    QStringList out;
    for (const RemoteShare &s : list)
        out << s.shareName;
    return out;
}

// Photos (alice, online), budget (bob), Archives (alice), Zèbre (carol, online)
QList<RemoteShare> sample()
{
    QList<RemoteShare> list{share("d1", "s1", "Photos", "u-alice", "Alice", true),
                            share("d2", "s2", "budget", "u-bob", "Bob"),
                            share("d1", "s3", "Archives", "u-alice", "Alice"),
                            share("d3", "s4", "Zèbre", "u-carol", "carol", true)};
    list[1].rights = QStringLiteral("read_write");
    list[3].rights = QStringLiteral("drop");
    list[1].direct = true;
    list[2].groups = {{"g1", "Famille"}};
    list[3].groups = {{"g1", "Famille"}, {"g2", "Club"}};
    return list;
}
} // namespace

class TestRemoteModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsSharesTolerantly();
    void sharesAreKeyedApartAndOnce();
    void search_data();
    void search();
    void filterKeys_data();
    void filterKeys();
    void sortOrders_data();
    void sortOrders();
    void recentOrderOverridesSort();
    void sidePanelCounts();
    void labels();
    void readsSnapshotsFromReplies();
};

void TestRemoteModel::readsSharesTolerantly()
{
    const auto array = QJsonDocument::fromJson(R"([
        {"device_id":"d1","share_id":"s/1","share_name":null,"owner":"u1","owner_name":"Ann","online":"yes",
         "last_seen":1700000000.7,"rights":"read","groups":null,"direct":1},
        {"device_id":"d2","share_id":"s2","share_name":"Films","online":true,"last_seen":null,"direct":true,
         "groups":[{"id":"g","name":"Club"}]}])").array();
    const QList<RemoteShare> list = RemoteShare::listFromJson(array);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].key(), QStringLiteral("d1/s/1"));
    QCOMPARE(list[0].shareName, QString());
    QVERIFY(!list[0].online);   // only true counts
    QVERIFY(!list[0].direct);
    QCOMPARE(list[0].lastSeen, std::optional<qint64>(1700000000));
    QVERIFY(list[0].groups.isEmpty());
    QVERIFY(list[1].online && list[1].direct);
    QCOMPARE(list[1].lastSeen, std::nullopt);
    QCOMPARE(list[1].groups.size(), 1);
    QCOMPARE(list[1].groups[0].name, QStringLiteral("Club"));
}

// Ids holding "/" never make two shares one, plain ids keep the key favourites were saved
// under, and a share sent twice is listed once.
void TestRemoteModel::sharesAreKeyedApartAndOnce()
{
    const auto array = QJsonDocument::fromJson(R"([
        {"device_id":"d/1","share_id":"x","share_name":"A"},
        {"device_id":"d","share_id":"1/x","share_name":"B"},
        {"device_id":"d%2F1","share_id":"x","share_name":"C"},
        {"device_id":"d","share_id":"1/x","share_name":"B again"}])").array();
    const QList<RemoteShare> list = RemoteShare::listFromJson(array);
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[1].key(), QStringLiteral("d/1/x"));
    QCOMPARE(list[1].shareName, QStringLiteral("B"));
    const QSet<QString> keys{list[0].key(), list[1].key(), list[2].key()};
    QCOMPARE(keys.size(), 3);
}

void TestRemoteModel::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("capitals and spaces around") << "  PHOTOS " << QStringList{"Photos"};
    QTest::newRow("owner name in any case") << "ALICE" << QStringList{"Archives", "Photos"};
    QTest::newRow("device name") << "pc de bob" << QStringList{"budget"};
    QTest::newRow("words in the joined order") << "photos alice" << QStringList{"Photos"};
    QTest::newRow("words in another order") << "alice photos" << QStringList{};
    QTest::newRow("blank is no search") << "   " << QStringList{"Archives", "budget", "Photos", "Zèbre"};
}

void TestRemoteModel::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QCOMPARE(names(shownShares(sample(), RemoteViewState{}, text, {}, {})), found);
}

void TestRemoteModel::filterKeys_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QStringList>("found");
    const QStringList none;
    QTest::newRow("all") << "all" << none << false << QStringList{"Archives", "budget", "Photos", "Zèbre"};
    QTest::newRow("favourites, unknown key matches nothing") << "fav" << none << false << QStringList{"budget"};
    QTest::newRow("direct") << "direct" << none << false << QStringList{"budget"};
    QTest::newRow("person") << "person:u-alice" << none << false << QStringList{"Archives", "Photos"};
    QTest::newRow("group") << "group:g1" << none << false << QStringList{"Archives", "Zèbre"};
    QTest::newRow("unknown key keeps all") << "other" << none << false << QStringList{"Archives", "budget", "Photos", "Zèbre"};
    QTest::newRow("online only") << "all" << none << true << QStringList{"Photos", "Zèbre"};
    QTest::newRow("rights") << "all" << QStringList{"read_write", "drop"} << false << QStringList{"budget", "Zèbre"};
    QTest::newRow("rights and online") << "person:u-alice" << QStringList{"read"} << true << QStringList{"Photos"};
}

void TestRemoteModel::filterKeys()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, rights);
    QFETCH(bool, online);
    QFETCH(QStringList, found);
    RemoteViewState view;
    view.filter = filter;
    view.rights = QSet<QString>(rights.begin(), rights.end());
    view.onlineOnly = online;
    const QStringList favorites{"d2/s2", "gone/share"};
    QCOMPARE(names(shownShares(sample(), view, {}, favorites, {})), found);
}

void TestRemoteModel::sortOrders_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QStringList>("found");
    // Lowered names compared by code unit: "zèbre" after "budget", no locale collation.
    QTest::newRow("name") << "name" << QStringList{"Archives", "budget", "Photos", "Zèbre"};
    QTest::newRow("person, then name") << "person" << QStringList{"Archives", "Photos", "budget", "Zèbre"};
    QTest::newRow("online first, then name") << "online" << QStringList{"Photos", "Zèbre", "Archives", "budget"};
}

void TestRemoteModel::sortOrders()
{
    QFETCH(QString, sort);
    QFETCH(QStringList, found);
    RemoteViewState view;
    view.sort = sort;
    QCOMPARE(names(shownShares(sample(), view, {}, {}, {})), found);
}

void TestRemoteModel::recentOrderOverridesSort()
{
    RemoteViewState view;
    view.filter = QStringLiteral("recent");
    view.sort = QStringLiteral("online");
    const QStringList recents{"d3/s4", "nowhere/x", "d1/s3", "d2/s2"};
    QCOMPARE(names(shownShares(sample(), view, {}, {}, recents)), (QStringList{"Zèbre", "Archives", "budget"}));
}

void TestRemoteModel::sidePanelCounts()
{
    QList<RemoteShare> list = sample();
    list[2].ownerName = QStringLiteral("Alice M.");   // the later share names the person
    const SidePanelData d = sidePanel(list, {"d1/s1", "gone/x", "d2/s2"}, {"gone/y", "d3/s4"});
    QCOMPARE(d.all, 4);
    QCOMPARE(d.favorites, 2);
    QCOMPARE(d.recents, 1);
    QCOMPARE(d.direct, 1);
    QCOMPARE(d.people.size(), 3);
    QCOMPARE(d.people[0].name, QStringLiteral("Alice M."));
    QCOMPARE(d.people[0].count, 2);
    QVERIFY(d.people[0].online);    // one online share is enough
    QCOMPARE(d.people[1].name, QStringLiteral("Bob"));
    QVERIFY(!d.people[1].online);
    QCOMPARE(d.people[2].name, QStringLiteral("carol"));   // sorted after lowering the case
    QCOMPARE(d.groups.size(), 2);
    QCOMPARE(d.groups[0].name, QStringLiteral("Club"));
    QCOMPARE(d.groups[1].count, 2);
    QCOMPARE(sidePanel({}, {"a/b"}, {}).people.size(), 0);
}

void TestRemoteModel::labels()
{
    RemoteViewState view;
    QCOMPARE(view.filterLabel(), QStringLiteral("Filtres"));
    view.rights.insert(QStringLiteral("read"));
    view.onlineOnly = true;
    QCOMPARE(view.filterLabel(), QStringLiteral("Filtres (2)"));
    QCOMPARE(shareCountText(0), QStringLiteral("0 partage"));
    QCOMPARE(shareCountText(1), QStringLiteral("1 partage"));
    QCOMPARE(shareCountText(2), QStringLiteral("2 partages"));
    QCOMPARE(rightsLabel("read"), QStringLiteral("Lecture"));
    QCOMPARE(rightsLabel("read_write"), QStringLiteral("Lecture et écriture"));
    QCOMPARE(rightsLabel("drop"), QStringLiteral("Dépôt seul"));
    QCOMPARE(rightsLabel("admin"), QStringLiteral("admin"));
}

// What a share list takes from an answer, read away from the window: the shares, their side
// panel counted with the favourites given, or the error's text.
void TestRemoteModel::readsSnapshotsFromReplies()
{
    const QByteArray body = R"([{"device_id":"d1","share_id":"s1","share_name":"Photos","owner":"u1","owner_name":"Alice"},
                                {"device_id":"d2","share_id":"s2","share_name":"Budget","owner":"u2","owner_name":"Bob"}])";
    const auto read = readSharesReply(body, {"d2/s2"}, {});
    const ShareSnapshot *snapshot = std::get_if<ShareSnapshot>(&read);
    QVERIFY(snapshot);
    QCOMPARE(names(snapshot->shares), (QStringList{"Photos", "Budget"}));
    QCOMPARE(snapshot->side.favorites, 1);
    QCOMPARE(snapshot->favorites, QStringList{"d2/s2"});
    QCOMPARE(snapshot->texts.search.size(), std::size_t(2));
    QCOMPARE(names(shownShares(snapshot->shares, RemoteViewState{}, "bob", {}, {}, &snapshot->texts)), QStringList{"Budget"});

    const auto notJson = readSharesReply("<html>", {}, {});
    QCOMPARE(std::get<QString>(notJson), QStringLiteral("Réponse de l'agent illisible (JSON invalide)."));
    const auto object = readSharesReply(R"({"shares":[]})", {}, {});
    QVERIFY(std::get<QString>(object).startsWith(QStringLiteral("Réponse inattendue de l'agent")));

    // Long answers are read a thousand shares at a time: a share sent again in a later chunk is
    // still shown once, as first sent, and a list broken past the first chunk is an error.
    QByteArray many = "[";
    for (int i = 0; i < 1500; ++i)
        many += (i ? "," : "") + QStringLiteral(R"({"device_id":"d","share_id":"s%1","share_name":"N%2"})").arg(i == 1200 ? 3 : i).arg(i).toUtf8();
    const auto chunked = std::get<ShareSnapshot>(readSharesReply(many + "]", {}, {}));
    QCOMPARE(chunked.shares.size(), 1499);
    QCOMPARE(chunked.shares.at(3).shareName, QStringLiteral("N3"));
    QCOMPARE(names(chunked.shares), names(RemoteShare::listFromJson(decodeReply(many + "]").toArray())));
    QCOMPARE(std::get<QString>(readSharesReply(many + ",{]", {}, {})), QStringLiteral("Réponse de l'agent illisible (JSON invalide)."));
}

QTEST_GUILESS_MAIN(TestRemoteModel)
#include "tst_remote_model.moc"

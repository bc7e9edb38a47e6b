#include "agent_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QUrl>

// Shares of other devices: the list, folder listings, thumbnails, changes to remote
// folders, rights, offline devices, and paths that try to leave the share.
class TestDevagentRemote : public QObject
{
    Q_OBJECT

    AgentFixture f;
    QString base(const QString &shareName)
    {
        const auto s = f.remote(shareName);
        return "/api/remote/" + s.value("device_id").toString() + "/" + s.value("share_id").toString();
    }
    QStringList names(const QJsonArray &entries)
    {
        QStringList out;
        for (const auto &e : entries)
            out << e.toObject().value("name").toString();
        return out;
    }

private Q_SLOTS:
    void initTestCase();
    void remoteList_data();
    void remoteList();
    void listing();
    void thumbnails();
    void escapes_data();
    void escapes();
    void rights_data();
    void rights();
    void changesOnDisk();
    void offlineDevice();
};

void TestDevagentRemote::initTestCase()
{
    // A link inside a share that leads out of it, and one that stays inside.
    const QString root = f.shareRoot("Documents famille");
#ifdef Q_OS_WIN
    // QFile::link makes shortcut files on Windows, which the file system does not follow.
    Q_UNUSED(root);
#else
    QVERIFY(QFile::link(f.home(), root + "/dehors"));
    QVERIFY(QFile::link(root + "/Papiers", root + "/raccourci"));
#endif
}

void TestDevagentRemote::remoteList_data()
{
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("online");
    QTest::newRow("direct read") << "Photos vacances" << "read" << true << "" << true;
    QTest::newRow("read and write through a group") << "Documents famille" << "read_write" << false << "Famille Martin" << true;
    QTest::newRow("drop box") << "Boîte de dépôt" << "drop" << true << "" << true;
    QTest::newRow("through the owner's circle, offline") << "Recettes" << "read" << false << "" << false;
    QTest::newRow("offline device") << "Musique" << "read" << true << "" << false;
}

void TestDevagentRemote::remoteList()
{
    QFETCH(QString, share);
    QFETCH(QString, rights);
    QFETCH(bool, direct);
    QFETCH(QString, group);
    QFETCH(bool, online);
    const auto s = f.remote(share);
    QVERIFY2(!s.isEmpty(), qPrintable(share));
    for (const char *key : {"device_id", "share_id", "share_name", "owner", "owner_name", "device_name"})
        QVERIFY2(s.value(key).isString() && !s.value(key).toString().isEmpty(), key);
    QCOMPARE(s.value("rights").toString(), rights);
    QCOMPARE(s.value("direct").toBool(), direct);
    QCOMPARE(s.value("online").toBool(), online);
    QVERIFY(s.value("groups").isArray());
    QCOMPARE(s.value("groups").toArray().isEmpty(), group.isEmpty());
    if (!group.isEmpty())
        QCOMPARE(s.value("groups").toArray().first().toObject().value("name").toString(), group);
    QVERIFY(s.value("last_seen").isDouble());
    if (!online)
        QVERIFY(s.value("last_seen").toDouble() < QDateTime::currentSecsSinceEpoch() - 60);
}

void TestDevagentRemote::listing()
{
    // The user's own agent shares and shares granted to others only are not "shared with me".
    for (const auto &v : f.get("/api/remote").list())
        QVERIFY(v.toObject().value("share_name") != "Sauvegardes");

    const auto root = f.get(base("Photos vacances") + "/list?path=");
    QCOMPARE(root.status, 200);
    QCOMPARE(names(root.list()), (QStringList{"Alpes 2023", "Bretagne 2024"}));
    QCOMPARE(root.list().first().toObject().value("dir"), QJsonValue(true));
    QVERIFY(root.list().first().toObject().value("size").isNull());

    const auto deep = f.get(base("Photos vacances") + "/list?path=" + enc("Bretagne 2024/Jour 2/Cap Fréhel"));
    QCOMPARE(deep.status, 200);
    QCOMPARE(deep.list().size(), 2);
    const auto file = deep.list().first().toObject();
    QCOMPARE(file.value("dir"), QJsonValue(false));
    QVERIFY(file.value("size").toDouble() > 1000);
    QVERIFY(file.value("modified").toDouble() > 1.6e9);

    const auto missing = f.get(base("Photos vacances") + "/list?path=" + enc("Bretagne 2025"));
    QCOMPARE(missing.status, 404);
    QCOMPARE(missing.error(), QStringLiteral("Ce fichier ou dossier n'existe pas."));

    // The link leading out is not shown; the one staying inside is.
#ifndef Q_OS_WIN
    const QStringList docs = names(f.get(base("Documents famille") + "/list?path=").list());
    QVERIFY(!docs.contains("dehors"));
    QVERIFY(docs.contains("raccourci"));
#endif
}

void TestDevagentRemote::thumbnails()
{
    const QString b = base("Photos vacances");
    const auto list = f.get(b + "/list?path=" + enc("Alpes 2023")).list();
    const QString picture = "Alpes 2023/" + list.first().toObject().value("name").toString();
    const auto t = f.get(b + "/thumb?path=" + enc(picture));
    QCOMPARE(t.status, 200);
    QVERIFY(t.type.startsWith("image/"));
    const QImage img = QImage::fromData(t.body);
    QVERIFY(!img.isNull());
    QCOMPARE(qMax(img.width(), img.height()), 256);

    const auto text = f.get(b + "/thumb?path=" + enc("Bretagne 2024/itinéraire.txt"));
    QCOMPARE(text.status, 415);
    QVERIFY(!text.error().isEmpty());
}

void TestDevagentRemote::escapes_data()
{
    QTest::addColumn<QString>("request");  // appended to the share's address
    QTest::addColumn<int>("status");
    QTest::newRow("parent folder") << "/list?path=" + enc("..") << 400;
    QTest::newRow("parent below a folder") << "/list?path=" + enc("Papiers/../..") << 400;
    QTest::newRow("absolute path") << "/list?path=" + enc("/etc") << 400;
    QTest::newRow("backslashes") << "/list?path=" + enc("Papiers\\..\\..") << 400;
    QTest::newRow("encoded separator inside the value") << "/list?path=" + enc("..%2F..") << 400;
    QTest::newRow("drive letter") << "/list?path=" + enc("C:/Windows") << 400;
#ifndef Q_OS_WIN
    QTest::newRow("link leading out") << "/list?path=" + enc("dehors") << 403;
    QTest::newRow("below a link leading out") << "/list?path=" + enc("dehors/reseau") << 403;
    QTest::newRow("thumbnail through a link leading out") << "/thumb?path=" + enc("dehors/state.json") << 403;
#endif
}

void TestDevagentRemote::escapes()
{
    QFETCH(QString, request);
    QFETCH(int, status);
    const auto a = f.get(base("Documents famille") + request);
    QCOMPARE(a.status, status);
    QVERIFY(!a.error().isEmpty());
    // Changes take the same road.
    const QString target = request.mid(request.indexOf('=') + 1);
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8().replace('+', ' '));
    for (const auto &[action, body] : {std::pair{"delete", QJsonObject{{"path", decoded}}},
                                       std::pair{"mkdir", QJsonObject{{"path", QString(decoded + "/nouveau")}}},
                                       std::pair{"rename", QJsonObject{{"from", "Liste de courses.txt"}, {"to", QString(decoded + "/volé.txt")}}}}) {
        const auto r = f.post(base("Documents famille") + "/" + action, body);
        QVERIFY2(r.status >= 400 && r.status < 500, action);
        QVERIFY(!r.error().isEmpty());
    }
    QVERIFY(QFile::exists(f.shareRoot("Documents famille") + "/Liste de courses.txt"));
    QVERIFY(QFile::exists(f.home() + "/state.json"));
}

void TestDevagentRemote::rights_data()
{
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    const QString noWrite = QStringLiteral("Tu n'as pas le droit d'écrire dans ce partage.");
    QTest::newRow("read share refuses a new folder") << "Photos vacances" << "mkdir" << 403 << noWrite;
    QTest::newRow("read share refuses a deletion") << "Photos vacances" << "delete" << 403 << noWrite;
    QTest::newRow("drop share refuses a renaming") << "Boîte de dépôt" << "rename" << 403 << noWrite;
    QTest::newRow("drop share refuses a listing") << "Boîte de dépôt" << "list" << 403
                                                 << QStringLiteral("Ce partage est en dépôt seul : tu ne peux pas en voir le contenu.");
}

void TestDevagentRemote::rights()
{
    QFETCH(QString, share);
    QFETCH(QString, action);
    QFETCH(int, status);
    QFETCH(QString, error);
    const auto a = action == "list" ? f.get(base(share) + "/list?path=")
                                    : f.post(base(share) + "/" + action, {{"path", "Alpes 2023"}, {"from", "Alpes 2023"}, {"to", "x"}});
    QCOMPARE(a.status, status);
    QCOMPARE(a.error(), error);
    QVERIFY(QDir(f.shareRoot("Photos vacances") + "/Alpes 2023").exists());
}

void TestDevagentRemote::changesOnDisk()
{
    const QString b = base("Documents famille");
    const QString root = f.shareRoot("Documents famille");
    QCOMPARE(f.post(b + "/mkdir", {{"path", "Projets/2026"}}).status, 200);
    QVERIFY(QDir(root + "/Projets/2026").exists());
    const auto again = f.post(b + "/mkdir", {{"path", "Projets"}});
    QCOMPARE(again.status, 409);
    QCOMPARE(again.error(), QStringLiteral("Un élément de ce nom existe déjà."));

    QCOMPARE(f.post(b + "/rename", {{"from", "Budget vacances.csv"}, {"to", "Projets/Budget.csv"}}).status, 200);
    QVERIFY(QFile::exists(root + "/Projets/Budget.csv"));
    QVERIFY(!QFile::exists(root + "/Budget vacances.csv"));
    QCOMPARE(f.post(b + "/rename", {{"from", "Projets/Budget.csv"}, {"to", "Liste de courses.txt"}}).status, 409);

    QCOMPARE(f.post(b + "/delete", {{"path", "Projets"}}).status, 200);
    QVERIFY(!QDir(root + "/Projets").exists());
#ifndef Q_OS_WIN
    // Deleting a link removes the link, never what it points to.
    QCOMPARE(f.post(b + "/delete", {{"path", "raccourci"}}).status, 200);
    QVERIFY(QDir(root + "/Papiers").exists());
#endif
    QCOMPARE(f.post(b + "/delete", {{"path", ""}}).status, 400);
    QVERIFY(QDir(root).exists());
    QCOMPARE(f.post(b + "/explode", {{"path", "x"}}).status, 404);
}

void TestDevagentRemote::offlineDevice()
{
    const auto s = f.remote("Photos vacances");
    QCOMPARE(f.post("/sim/device", {{"id", s.value("device_id")}, {"online", false}}).status, 200);
    const auto off = f.get(base("Photos vacances") + "/list?path=");
    QCOMPARE(off.status, 503);
    QCOMPARE(off.error(), QStringLiteral("Cet appareil n'est pas joignable."));
    const auto row = f.remote("Photos vacances");
    QCOMPARE(row.value("online"), QJsonValue(false));
    QVERIFY(row.value("last_seen").toDouble() <= QDateTime::currentSecsSinceEpoch());
    QCOMPARE(f.post("/sim/device", {{"id", s.value("device_id")}, {"online", true}}).status, 200);
    QCOMPARE(f.get(base("Photos vacances") + "/list?path=").status, 200);
    // A share id holding an encoded "/" never reaches another share.
    QCOMPARE(f.get("/api/remote/" + s.value("device_id").toString() + "/a%2F..%2Fb/list?path=").status, 404);
}

QTEST_GUILESS_MAIN(TestDevagentRemote)
#include "tst_devagent_remote.moc"

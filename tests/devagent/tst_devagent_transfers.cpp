#include "agent_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// The transfer queue: real bytes copied at a bounded rate through every state, controls,
// folder transfers and their files, results moved away, uploads and unreachable devices.
class TestDevagentTransfers : public QObject
{
    Q_OBJECT

    AgentFixture f;
    const QString big = QStringLiteral("Sauvegarde disque vacances.img");

    int download(const QString &share, const QString &path)
    {
        const auto s = f.remote(share);
        const auto a = f.post("/api/download", {{"device", s.value("device_id")}, {"device_name", s.value("device_name")},
                                                {"share", s.value("share_id")}, {"path", path}});
        if (a.status != 200)
            qWarning() << a.body;
        return a.object().value("id").toInt();
    }
    QJsonObject upload(const QString &share, const QString &local, const QString &dir)
    {
        const auto s = f.remote(share);
        const auto a = f.post("/api/upload", {{"device", s.value("device_id")}, {"device_name", s.value("device_name")},
                                              {"share", s.value("share_id")}, {"local", local}, {"remote_dir", dir}});
        return QJsonObject{{"status", a.status}, {"error", a.error()}, {"id", a.object().value("id")}};
    }
    static bool is(const QJsonObject &t, const char *state) { return t.value("state").toString() == QLatin1String(state); }
    static QByteArray hash(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    void rate(qint64 bytesPerSecond) { QCOMPARE(f.post("/sim/rate", {{"rate", double(bytesPerSecond)}}).status, 200); }
    QString source(const QString &share, const QString &path) { return f.shareRoot(share) + "/" + path; }

private Q_SLOTS:
    void downloadGoesThroughEveryState();
    void pauseResumeCancelRetry();
    void folderTransferListsItsFiles();
    void retryOneFileOfAFolder();
    void movedResultIsMissing();
    void uploads_data();
    void uploads();
    void unreachableDevice();
    void scriptedFailureAndClear();
};

void TestDevagentTransfers::downloadGoesThroughEveryState()
{
    rate(1 << 20);
    const int id = download("Films et vidéos", big);
    QVERIFY(id > 0);
    QStringList seen;
    QJsonObject t, running;
    for (int i = 0; i < 400 && !is(t, "done"); ++i) {
        t = f.transfer(id);
        if (seen.isEmpty() || seen.last() != t.value("state").toString())
            seen << t.value("state").toString();
        if (is(t, "running") && t.value("done").toDouble() > 0 && running.isEmpty()) {
            running = t;
            QCOMPARE(f.get("/api/status").object().value("active_transfers").toInt(), 1);
        }
        QThread::msleep(20);
    }
    QVERIFY2(is(t, "done"), qPrintable(seen.join(',')));
    seen.removeAll("queued");  // may be too short to be seen
    QCOMPARE(seen, (QStringList{"connecting", "preparing", "running", "verifying", "done"}));
    // Progress was visible while it ran, at the configured rate.
    QVERIFY(running.value("done").toDouble() < running.value("size").toDouble());
    QCOMPARE(running.value("rate").toDouble(), double(1 << 20));
    QCOMPARE(t.value("verified"), QJsonValue(true));
    QCOMPARE(t.value("direction").toString(), QStringLiteral("download"));
    QCOMPARE(t.value("kind").toString(), QStringLiteral("file"));
    QCOMPARE(t.value("device_name").toString(), QStringLiteral("NAS de Hugo"));
    QCOMPARE(t.value("remote_path").toString(), big);
    QCOMPARE(t.value("missing"), QJsonValue(false));
    QCOMPARE(t.value("rate").toDouble(), 0.0);
    const QString local = t.value("local_path").toString();
    // Status paths are the system's own (backslashes on Windows).
    QCOMPARE(local, QDir::fromNativeSeparators(f.get("/api/status").object().value("download_dir").toString()) + "/" + big);
    QCOMPARE(hash(local), hash(source("Films et vidéos", big)));
    QCOMPARE(f.get("/api/status").object().value("active_transfers").toInt(), 0);

    // A second download of the same file does not overwrite the first.
    rate(64 << 20);
    const auto again = f.waitTransfer(download("Films et vidéos", big), [](const QJsonObject &x) { return is(x, "done"); });
    QVERIFY(again.value("local_path").toString().endsWith("Sauvegarde disque vacances (2).img"));

    // The queue survives a restart.
    f.restart();
    QCOMPARE(f.transfer(id).value("state").toString(), QStringLiteral("done"));
}

void TestDevagentTransfers::pauseResumeCancelRetry()
{
    rate(512 << 10);
    const int id = download("Films et vidéos", big);
    auto t = f.waitTransfer(id, [](const QJsonObject &x) { return is(x, "running") && x.value("done").toDouble() > 0; });
    QVERIFY(is(t, "running"));
    QCOMPARE(f.post(QString("/api/transfers/%1/pause").arg(id)).status, 200);
    const double pausedAt = f.transfer(id).value("done").toDouble();
    QThread::msleep(400);
    t = f.transfer(id);
    QVERIFY(is(t, "paused"));
    QCOMPARE(t.value("done").toDouble(), pausedAt);
    QCOMPARE(f.post(QString("/api/transfers/%1/pause").arg(id)).status, 409);

    QCOMPARE(f.post(QString("/api/transfers/%1/resume").arg(id)).status, 200);
    t = f.waitTransfer(id, [&](const QJsonObject &x) { return is(x, "running") && x.value("done").toDouble() > pausedAt; });
    QVERIFY2(t.value("done").toDouble() > pausedAt, qPrintable(t.value("state").toString()));

    QCOMPARE(f.post(QString("/api/transfers/%1/cancel").arg(id)).status, 200);
    QVERIFY(is(f.transfer(id), "cancelled"));
    const QString local = t.value("local_path").toString();
    QVERIFY(!QFile::exists(local));
    QCOMPARE(QDir(QFileInfo(local).absolutePath()).entryList({"*.fenu-part"}, QDir::Files).size(), 0);
    QCOMPARE(f.post(QString("/api/transfers/%1/resume").arg(id)).status, 409);

    rate(64 << 20);
    QCOMPARE(f.post(QString("/api/transfers/%1/retry").arg(id)).status, 200);
    t = f.waitTransfer(id, [](const QJsonObject &x) { return is(x, "done"); });
    QVERIFY(is(t, "done"));
    QCOMPARE(hash(t.value("local_path").toString()), hash(source("Films et vidéos", big)));
    QCOMPARE(f.post(QString("/api/transfers/%1/retry").arg(id)).status, 409);
}

void TestDevagentTransfers::folderTransferListsItsFiles()
{
    rate(64 << 20);
    const int id = download("Photos vacances", "Bretagne 2024");
    const auto t = f.waitTransfer(id, [](const QJsonObject &x) { return is(x, "done"); });
    QVERIFY(is(t, "done"));
    QCOMPARE(t.value("kind").toString(), QStringLiteral("folder"));
    QCOMPARE(t.value("files").toInt(), 6);
    QCOMPARE(t.value("files_done").toInt(), 6);
    QCOMPARE(t.value("done").toDouble(), t.value("size").toDouble());
    const auto files = f.get(QString("/api/transfers/%1/files").arg(id));
    QCOMPARE(files.status, 200);
    QCOMPARE(files.list().size(), 6);
    const QString src = source("Photos vacances", "Bretagne 2024");
    for (const auto &v : files.list()) {
        const auto file = v.toObject();
        QVERIFY(is(file, "done"));
        QCOMPARE(file.value("verified"), QJsonValue(true));
        QVERIFY(file.value("remote_path").toString().startsWith("Bretagne 2024/"));
        const QString rel = file.value("remote_path").toString().mid(QStringLiteral("Bretagne 2024/").size());
        QCOMPARE(file.value("local_path").toString(), t.value("local_path").toString() + "/" + rel);
        QCOMPARE(hash(file.value("local_path").toString()), hash(src + "/" + rel));
    }
    QCOMPARE(f.get("/api/transfers/999999/files").status, 404);
}

void TestDevagentTransfers::retryOneFileOfAFolder()
{
    rate(64 << 20);
    const QString lot = f.shareRoot("Documents famille") + "/Lot";
    QVERIFY(QDir().mkpath(lot));
    for (const char *name : {"gros.bin", "petit.txt"}) {
        QFile file(lot + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300000, name[0]));
    }
    // A source that vanishes after the transfer was queued makes that one file fail.
    const int id = download("Documents famille", "Lot");
    QVERIFY(QFile::rename(lot + "/petit.txt", f.home() + "/petit.txt"));
    auto t = f.waitTransfer(id, [](const QJsonObject &x) { return is(x, "failed"); });
    QVERIFY(is(t, "failed"));
    QCOMPARE(t.value("error").toString(), QStringLiteral("1 fichier en échec"));
    int failedFile = 0;
    for (const auto &v : f.get(QString("/api/transfers/%1/files").arg(id)).list()) {
        const auto file = v.toObject();
        if (file.value("remote_path") == "Lot/petit.txt") {
            QVERIFY(is(file, "failed"));
            failedFile = file.value("id").toInt();
        } else {
            QVERIFY(is(file, "done"));
        }
    }
    QVERIFY(failedFile > 0);

    QVERIFY(QFile::rename(f.home() + "/petit.txt", lot + "/petit.txt"));
    QCOMPARE(f.post(QString("/api/transfers/%1/retry").arg(failedFile)).status, 200);
    t = f.waitTransfer(id, [](const QJsonObject &x) { return is(x, "done"); });
    QVERIFY(is(t, "done"));
    QCOMPARE(t.value("files_done").toInt(), 2);
    QCOMPARE(hash(t.value("local_path").toString() + "/petit.txt"), hash(lot + "/petit.txt"));
}

void TestDevagentTransfers::movedResultIsMissing()
{
    rate(64 << 20);
    const QString picture = f.get("/api/remote/" + f.remote("Rando Vercors").value("device_id").toString() + "/"
                                  + f.remote("Rando Vercors").value("share_id").toString() + "/list?path=Photos")
                                .list().first().toObject().value("name").toString();
    const int file = download("Rando Vercors", "Photos/" + picture);
    const int folder = download("Rando Vercors", "Traces");
    auto t = f.waitTransfer(file, [](const QJsonObject &x) { return is(x, "done"); });
    auto d = f.waitTransfer(folder, [](const QJsonObject &x) { return is(x, "done"); });
    QVERIFY(is(t, "done") && is(d, "done"));
    QVERIFY(QFile::rename(t.value("local_path").toString(), f.home() + "/déplacé.jpg"));
    QVERIFY(QDir(d.value("local_path").toString()).removeRecursively());
    QCOMPARE(f.transfer(file).value("missing"), QJsonValue(true));
    QCOMPARE(f.transfer(folder).value("missing"), QJsonValue(true));
    QCOMPARE(f.get(QString("/api/transfers/%1/files").arg(folder)).list().first().toObject().value("missing"), QJsonValue(true));

    // Downloading again brings it back where it was.
    QCOMPARE(f.post(QString("/api/transfers/%1/retry").arg(file)).status, 200);
    QCOMPARE(f.post(QString("/api/transfers/%1/retry").arg(folder)).status, 200);
    t = f.waitTransfer(file, [](const QJsonObject &x) { return is(x, "done"); });
    d = f.waitTransfer(folder, [](const QJsonObject &x) { return is(x, "done"); });
    QCOMPARE(t.value("missing"), QJsonValue(false));
    QCOMPARE(d.value("missing"), QJsonValue(false));
    QCOMPARE(hash(t.value("local_path").toString()), hash(source("Rando Vercors", "Photos/" + picture)));
}

void TestDevagentTransfers::uploads_data()
{
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("file into a subfolder of a read and write share") << "Documents famille" << "Papiers" << false << 200 << "";
    QTest::newRow("folder into the root of a read and write share") << "Documents famille" << "" << true << 200 << "";
    QTest::newRow("file into a drop box") << "Boîte de dépôt" << "" << false << 200 << "";
    QTest::newRow("file into a read share") << "Photos vacances" << "" << false << 403 << "Tu n'as pas le droit d'écrire dans ce partage.";
    QTest::newRow("into a folder outside the share") << "Documents famille" << ".." << false << 400 << "Ce chemin n'est pas accepté dans un partage.";
    QTest::newRow("into a folder that does not exist") << "Documents famille" << "Nulle part" << false << 404 << "Ce fichier ou dossier n'existe pas.";
}

void TestDevagentTransfers::uploads()
{
    QFETCH(QString, share);
    QFETCH(QString, dir);
    QFETCH(bool, folder);
    QFETCH(int, status);
    QFETCH(QString, error);
    rate(64 << 20);
    QTemporaryDir local;
    const QString item = local.path() + (folder ? "/Rapport annuel" : "/note à envoyer.txt");
    QFile file(folder ? item + "/sous-dossier/contenu.txt" : item);
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(200000, 'z') + share.toUtf8());
    file.close();
    const auto a = upload(share, item, dir);
    QCOMPARE(a.value("status").toInt(), status);
    QCOMPARE(a.value("error").toString(), error);
    if (status != 200)
        return;
    const auto t = f.waitTransfer(a.value("id").toInt(), [](const QJsonObject &x) { return is(x, "done"); });
    QVERIFY(is(t, "done"));
    QCOMPARE(t.value("direction").toString(), QStringLiteral("upload"));
    const QString landed = f.shareRoot(share) + (dir.isEmpty() ? QString() : QString("/" + dir)) + "/" + QFileInfo(item).fileName();
    const QString rel = folder ? "/sous-dossier/contenu.txt" : "";
    QCOMPARE(hash(landed + rel), hash(item + rel));
    QCOMPARE(upload(share, local.path() + "/absent.txt", dir).value("status").toInt(), 404);
}

void TestDevagentTransfers::unreachableDevice()
{
    const QString device = f.remote("Films et vidéos").value("device_id").toString();
    QCOMPARE(f.post("/sim/device", {{"id", device}, {"online", false}}).status, 200);
    rate(1 << 20);
    const int id = download("Films et vidéos", big);
    QVERIFY(is(f.waitTransfer(id, [](const QJsonObject &x) { return is(x, "waiting"); }), "waiting"));
    QCOMPARE(f.post("/sim/device", {{"id", device}, {"online", true}}).status, 200);
    QVERIFY(is(f.waitTransfer(id, [](const QJsonObject &x) { return is(x, "running"); }), "running"));

    // A cut connection is retried by itself and goes on from where it was.
    const double before = f.transfer(id).value("done").toDouble();
    QCOMPARE(f.post(QString("/sim/transfers/%1/cut").arg(id)).status, 200);
    QVERIFY(is(f.transfer(id), "retrying"));
    auto back = f.waitTransfer(id, [](const QJsonObject &x) { return is(x, "running"); });
    QVERIFY(is(back, "running"));
    QVERIFY(back.value("done").toDouble() >= before);

    // The device going away in the middle fails the transfer with the reason.
    QCOMPARE(f.post("/sim/device", {{"id", device}, {"online", false}}).status, 200);
    auto t = f.waitTransfer(id, [](const QJsonObject &x) { return is(x, "failed"); });
    QVERIFY(is(t, "failed"));
    QCOMPARE(t.value("error").toString(), QStringLiteral("Cet appareil n'est pas joignable."));
    QCOMPARE(f.post("/sim/device", {{"id", device}, {"online", true}}).status, 200);
    rate(64 << 20);
    QCOMPARE(f.post(QString("/api/transfers/%1/retry").arg(id)).status, 200);
    t = f.waitTransfer(id, [](const QJsonObject &x) { return is(x, "done"); });
    QCOMPARE(hash(t.value("local_path").toString()), hash(source("Films et vidéos", big)));
}

void TestDevagentTransfers::scriptedFailureAndClear()
{
    rate(256 << 10);
    const int failing = download("Films et vidéos", big);
    const int running = download("Films et vidéos", big);
    QVERIFY(is(f.waitTransfer(failing, [](const QJsonObject &x) { return is(x, "running"); }), "running"));
    QCOMPARE(f.post(QString("/sim/transfers/%1/fail").arg(failing), {{"error", "Coupure réseau"}}).status, 200);
    const auto t = f.transfer(failing);
    QVERIFY(is(t, "failed"));
    QCOMPARE(t.value("error").toString(), QStringLiteral("Coupure réseau"));

    QCOMPARE(f.post("/api/transfers/clear").status, 200);
    bool hasRunning = false;
    for (const auto &v : f.get("/api/transfers").list()) {
        const auto x = v.toObject();
        QVERIFY2(!is(x, "done") && !is(x, "failed") && !is(x, "cancelled"), qPrintable(x.value("state").toString()));
        hasRunning = hasRunning || x.value("id").toInt() == running;
    }
    QVERIFY(hasRunning);
    QCOMPARE(f.post(QString("/api/transfers/%1/cancel").arg(running)).status, 200);
}

QTEST_GUILESS_MAIN(TestDevagentTransfers)
#include "tst_devagent_transfers.moc"

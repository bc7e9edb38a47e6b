#include "built_program.h"
#include "agent.h"
#include "agent_fixture.h"
#include "service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

namespace {
// The development agent is built beside the tests.
QString agentBinary()
{
    return builtProgram(QStringLiteral("fenu"));
}
} // namespace

// Conventions every endpoint shares: the token, the home files, the status, JSON errors
// for malformed requests, persistence, enrolment, shutdown and the command line.
class TestDevagentBasics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void authentication_data();
    void authentication();
    void homeFiles();
    void oneAgentPerHome();
    void usualPortNeverShared();
    void statusKeys();
    void malformedRequests_data();
    void malformedRequests();
    void parallelClients();
    void stateSurvivesRestart();
    void joinAndLeave_data();
    void joinAndLeave();
    void shutdownEndsTheProcess();
    void commandLine();
};

void TestDevagentBasics::authentication_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("status");
    QTest::newRow("no authorization header") << QByteArray() << 401;
    QTest::newRow("wrong token") << QByteArray("Bearer 0123") << 401;
    QTest::newRow("token without the Bearer word") << QByteArray("TOKEN") << 401;
    QTest::newRow("token with a trailing character") << QByteArray("Bearer TOKENx") << 401;
    QTest::newRow("exact bearer token") << QByteArray("Bearer TOKEN") << 200;
}

void TestDevagentBasics::authentication()
{
    QFETCH(QByteArray, header);
    QFETCH(int, status);
    static AgentFixture f;
    header.replace("TOKEN", f.token());
    for (const char *path : {"/api/status", "/api/remote", "/api/coord/v1/me", "/sim/state"}) {
        const auto a = f.raw("GET", path, {}, header.isEmpty() ? QByteArray() : header);
        QCOMPARE(a.status, status);
        if (status == 401)
            QCOMPARE(a.error(), QStringLiteral("Accès refusé : jeton de l'agent invalide."));
    }
}

void TestDevagentBasics::homeFiles()
{
    AgentFixture f;
    QFile token(f.home() + "/api.token");
    QVERIFY(token.open(QIODevice::ReadOnly));
    const QByteArray t = token.readAll();
    QCOMPARE(t, f.token());
    QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(QString::fromLatin1(t)).hasMatch());
#ifndef Q_OS_WIN // Windows keeps it private through the rights of the user's profile folder
    QCOMPARE(token.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
#endif
    QFile addr(f.home() + "/api.addr");
    QVERIFY(addr.open(QIODevice::ReadOnly));
    QCOMPARE(addr.readAll(), "127.0.0.1:" + QByteArray::number(f.port()));
}

void TestDevagentBasics::oneAgentPerHome()
{
    AgentFixture f;
    AgentService second(f.home(), 0, 0);
    QVERIFY(!second.start());
    QVERIFY(second.errorText().startsWith(QStringLiteral("Un agent tourne déjà pour le dossier")));
    QCOMPARE(f.get("/api/status").status, 200);
    f.stop();
    AgentService third(f.home(), 0, 0);
    QVERIFY(third.start());  // the home is free again once the first one stopped
}

void TestDevagentBasics::usualPortNeverShared()
{
    qputenv("FENU_DEMO_LARGE_MB", "1");
    QTemporaryDir one, two;
    AgentService a(one.path(), -1, 0), b(two.path(), -1, 0);
    QVERIFY(a.start());
    QVERIFY(b.start());
    QVERIFY(a.port() != b.port());
    a.serveInBackground();
    b.serveInBackground();
    QCOMPARE(AgentFixture::request(a.port(), "GET", "/api/status", {}, "Bearer " + a.token()).status, 200);
    QCOMPARE(AgentFixture::request(b.port(), "GET", "/api/status", {}, "Bearer " + b.token()).status, 200);
}

void TestDevagentBasics::statusKeys()
{
    AgentFixture f;
    const auto s = f.get("/api/status").object();
    QCOMPARE(s.value("enrolled"), QJsonValue(true));
    for (const char *key : {"network_name", "display_name", "device_name", "version", "download_dir", "coordinator", "relay", "home", "device_id"})
        QVERIFY2(s.value(key).isString() && !s.value(key).toString().isEmpty(), key);
    QVERIFY(s.value("active_transfers").isDouble());
    QVERIFY(s.value("portable").isBool());
    QVERIFY(!s.contains("coordinator_error"));
    QVERIFY(!s.contains("update"));
    QCOMPARE(QDir::fromNativeSeparators(s.value("home").toString()), f.home());

    QCOMPARE(f.post("/sim/coordinator", {{"error", "Le coordinateur ne répond pas."}}).status, 200);
    QCOMPARE(f.post("/sim/update", {{"latest", "0.2.0"}, {"required", true}}).status, 200);
    const auto later = f.get("/api/status").object();
    QCOMPARE(later.value("coordinator_error").toString(), QStringLiteral("Le coordinateur ne répond pas."));
    QCOMPARE(later.value("update").toObject().value("latest").toString(), QStringLiteral("0.2.0"));
    QCOMPARE(later.value("update").toObject().value("required"), QJsonValue(true));
    const auto coord = f.get("/api/coord/v1/me");
    QCOMPARE(coord.status, 502);
    QCOMPARE(coord.error(), QStringLiteral("Le coordinateur ne répond pas."));
}

void TestDevagentBasics::malformedRequests_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("body that is not JSON") << QByteArray("POST") << "/api/download" << QByteArray("{not json") << 400;
    QTest::newRow("body that is a list") << QByteArray("POST") << "/api/shares" << QByteArray("[1,2]") << 400;
    QTest::newRow("body that is a number") << QByteArray("PUT") << "/api/settings" << QByteArray("42") << 400;
    QTest::newRow("download without fields") << QByteArray("POST") << "/api/download" << QByteArray("{}") << 400;
    QTest::newRow("upload with a number for a path") << QByteArray("POST") << "/api/upload" << QByteArray(R"({"device":1,"share":"x","local":2})") << 400;
    QTest::newRow("settings with a list for a folder") << QByteArray("PUT") << "/api/settings" << QByteArray(R"({"download_dir":[]})") << 400;
    QTest::newRow("share with grants that are not a list") << QByteArray("POST") << "/api/shares" << QByteArray(R"({"path":"/tmp","grants":"all"})") << 400;
    QTest::newRow("share with unknown rights") << QByteArray("POST") << "/api/shares" << QByteArray(R"({"path":"/tmp","grants":[{"subject":{"kind":"user","name":"u-lea"},"rights":"all"}]})") << 400;
    QTest::newRow("agent manage without do") << QByteArray("POST") << "/api/agents/d-serveur/manage" << QByteArray("{}") << 400;
    QTest::newRow("code limits of the wrong kind") << QByteArray("POST") << "/api/coord/v1/admin/invites" << QByteArray(R"({"expires_in":"demain","max_uses":1})") << 400;
    QTest::newRow("unknown endpoint") << QByteArray("GET") << "/api/nothing/here" << QByteArray() << 404;
    QTest::newRow("unknown transfer action") << QByteArray("POST") << "/api/transfers/1/explode" << QByteArray("{}") << 404;
    QTest::newRow("control of a transfer that does not exist") << QByteArray("POST") << "/api/transfers/999/pause" << QByteArray("{}") << 404;
    QTest::newRow("body over the size limit") << QByteArray("POST") << "/api/shares" << QByteArray(2 << 20, 'x') << 413;
    QTest::newRow("bytes that are not UTF-8") << QByteArray("POST") << "/api/join" << QByteArray("{\"code\":\"\xff\xfe\"}") << 400;
    QTest::newRow("deeply nested JSON") << QByteArray("POST") << "/api/join" << QByteArray(5000, '[') << 400;
}

void TestDevagentBasics::malformedRequests()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    static AgentFixture f;
    const auto a = f.raw(method.constData(), path, body, "Bearer " + f.token());
    QCOMPARE(a.status, status);
    QVERIFY2(!a.error().isEmpty(), a.body.constData());
    QCOMPARE(f.get("/api/status").status, 200);  // still alive
}

void TestDevagentBasics::parallelClients()
{
    AgentFixture f;
    QCOMPARE(f.post("/sim/rate", {{"rate", 1 << 20}}).status, 200);
    const auto films = f.remote("Films et vidéos");
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 8; ++c)
        clients.emplace_back([&, c] {
            for (int i = 0; i < 30; ++i) {
                const char *paths[] = {"/api/status", "/api/transfers", "/api/remote", "/api/coord/v1/groups"};
                if (f.get(paths[(c + i) % 4]).status != 200)
                    ++failures;
                if (i % 10 == 0 && f.post("/api/download", {{"device", films.value("device_id")}, {"share", films.value("share_id")},
                                                            {"path", "Courts métrages"}}).status != 200)
                    ++failures;
            }
        });
    for (auto &t : clients)
        t.join();
    QCOMPARE(failures.load(), 0);
    QCOMPARE(f.get("/api/transfers").list().size(), 24);
}

void TestDevagentBasics::stateSurvivesRestart()
{
    AgentFixture f;
    const QString folder = f.home() + "/À partager";
    QVERIFY(QDir().mkpath(folder));
    const QJsonArray grants{QJsonObject{{"subject", QJsonObject{{"kind", "user"}, {"name", "u-lea"}, {"note", "gardé"}}}, {"rights", "read"}}};
    QCOMPARE(f.post("/api/shares", {{"path", folder}, {"name", "Vacances"}, {"grants", grants}}).status, 201);
    QCOMPARE(f.post("/api/coord/v1/circles", {{"name", "Voisins"}}).status, 201);
    QCOMPARE(f.call("PUT", "/api/settings", {{"download_dir", QString(f.home() + "/Ailleurs")}}).status, 200);
    const QString shares = QJsonDocument(f.get("/api/shares").list()).toJson();
    const auto oldToken = f.token();

    f.restart();
    QVERIFY(f.token() != oldToken);
    QCOMPARE(f.call("GET", "/api/status", {}, oldToken).status, 401);
    QCOMPARE(QString(QJsonDocument(f.get("/api/shares").list()).toJson()), shares);
    QVERIFY(shares.contains("gardé"));  // unknown grant keys come back untouched
    QCOMPARE(QDir::fromNativeSeparators(f.get("/api/status").object().value("download_dir").toString()), f.home() + "/Ailleurs");
    bool found = false;
    for (const auto &c : f.get("/api/coord/v1/circles").list())
        found = found || c.toObject().value("name") == "Voisins";
    QVERIFY(found);
}

void TestDevagentBasics::joinAndLeave_data()
{
    QTest::addColumn<QString>("coordinator");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty address") << "" << "DEMO-FENU-JOIN" << 400 << "Indique l'adresse du coordinateur.";
    QTest::newRow("empty code") << "coord:7443" << "" << 400 << "Indique le code d'invitation.";
    QTest::newRow("unknown code") << "coord:7443" << "ABCD-EFGH-IJKL" << 404 << "Ce code n'est pas valide.";
    QTest::newRow("expired code") << "coord:7443" << "VIEU-XCOD-EPAS" << 410 << "Ce code a expiré.";
    QTest::newRow("code used up") << "coord:7443" << "DEJA-SERV-IFIN" << 410 << "Ce code a déjà servi.";
    QTest::newRow("group code is no network code") << "coord:7443" << "FAMI-LLEM-ARTN" << 404 << "Ce code n'est pas valide.";
    QTest::newRow("demo code, typed in lower case") << "coord:7443" << " demo-fenu-join " << 200 << "";
    QTest::newRow("member invitation") << "coord:7443" << "BIEN-VENU-ECHO" << 200 << "";
}

void TestDevagentBasics::joinAndLeave()
{
    QFETCH(QString, coordinator);
    QFETCH(QString, code);
    QFETCH(int, status);
    QFETCH(QString, error);
    AgentFixture f(false);
    QCOMPARE(f.get("/api/status").object().value("enrolled"), QJsonValue(false));
    QCOMPARE(f.get("/api/coord/v1/me").status, 403);
    QCOMPARE(f.get("/api/remote").status, 403);
    const auto a = f.post("/api/join", {{"coordinator", coordinator}, {"code", code}, {"device_name", "PC du salon"}, {"display_name", QJsonValue()}});
    QCOMPARE(a.status, status);
    QCOMPARE(a.error(), error);
    const auto s = f.get("/api/status").object();
    QCOMPARE(s.value("enrolled").toBool(), status == 200);
    if (status != 200)
        return;
    QCOMPARE(s.value("device_name").toString(), QStringLiteral("PC du salon"));
    QCOMPARE(s.value("coordinator").toString(), coordinator);
    const auto me = f.get("/api/coord/v1/me").object();
    QCOMPARE(me.value("user").toObject().value("role").toString(), code.contains("DEMO", Qt::CaseInsensitive) ? "admin" : "member");
    QCOMPARE(f.post("/api/join", {{"coordinator", coordinator}, {"code", code}}).status, 409);

    QCOMPARE(f.post("/api/leave").status, 200);
    QCOMPARE(f.get("/api/status").object().value("enrolled"), QJsonValue(false));
    QCOMPARE(f.get("/api/remote").status, 403);
}

void TestDevagentBasics::shutdownEndsTheProcess()
{
    QTemporaryDir home;
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("FENU_HOME", home.path());
    env.insert("FENU_DEMO_LARGE_MB", "1");
    p.setProcessEnvironment(env);
    p.start(agentBinary(), {"serve", "--port", "0", "--rate", "123456"});
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.path() + "/api.addr"), 10000);
    QFile addr(home.path() + "/api.addr"), token(home.path() + "/api.token");
    QVERIFY(addr.open(QIODevice::ReadOnly) && token.open(QIODevice::ReadOnly));
    const int port = addr.readAll().split(':').last().toInt();
    const QByteArray auth = "Bearer " + token.readAll();
    QCOMPARE(AgentFixture::request(port, "GET", "/api/status", {}, auth).status, 200);
    QCOMPARE(AgentFixture::request(port, "GET", "/sim/state", {}, auth).json.toObject().value("rate").toInt(), 123456);
    QCOMPARE(AgentFixture::request(port, "POST", "/api/shutdown", "{}", auth).status, 200);
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(AgentFixture::request(port, "GET", "/api/status", {}, auth).status, 0);  // nobody listens any more
}

void TestDevagentBasics::commandLine()
{
    QProcess help;
    help.start(agentBinary(), {"--help"});
    QVERIFY(help.waitForFinished(5000));
    QCOMPARE(help.exitCode(), 0);
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    QVERIFY(text.contains("agent de développement"));
    QVERIFY(text.contains("fenu seed --demo"));

    QTemporaryDir home;
    const auto run = [&](const QStringList &args, const QString &where = {}) {
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("FENU_HOME", where.isEmpty() ? home.path() : where);
        env.insert("FENU_DEMO_LARGE_MB", "1");
        p.setProcessEnvironment(env);
        p.start(agentBinary(), args);
        p.waitForFinished(20000);
        return p.exitCode();
    };
    QCOMPARE(run({"join", "coord.test:7443", "ZZZZ-ZZZZ-ZZZZ"}), 1);
    QCOMPARE(run({"join", "coord.test:7443"}), 2);
    QCOMPARE(run({"join", "coord.test:7443", "DEMO-FENU-JOIN", "--name", "Serveur du garage"}), 0);
    Agent a(home.path());
    QVERIFY(a.load());
    QVERIFY(a.m.local.enrolled);
    QCOMPARE(a.m.local.deviceName, QStringLiteral("Serveur du garage"));
    QCOMPARE(a.m.local.coordinator, QStringLiteral("coord.test:7443"));

    QTemporaryDir demo;
    QCOMPARE(run({"seed"}, demo.path()), 2);
    QCOMPARE(run({"seed", "--demo"}, demo.path()), 0);
    Agent seeded(demo.path());
    QVERIFY(seeded.load());
    QVERIFY(seeded.m.local.enrolled);
    QVERIFY(!QFile::exists(demo.path() + "/api.token"));  // seeding does not serve
}

QTEST_GUILESS_MAIN(TestDevagentBasics)
#include "tst_devagent_basics.moc"

#include "api/agent.h"
#include "await_task.h"
#include "fake_agent.h"

#include <QFile>
#include <QJsonDocument>
#include <QtTest>

using namespace std::chrono_literals;

class TestAgent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsCarryHeadersAndBodies_data();
    void requestsCarryHeadersAndBodies();
    void failuresBecomeMessages_data();
    void failuresBecomeMessages();
    void refusedConnectionClearsToken();
    void slowReplyHeadTimesOutAndKeepsToken();
    void credentials_data();
    void credentials();
    void typedCallsRejectOtherKinds();
    void repliesBeyondTheirLimitAreRefused();
    void statusIsNotStarvedByOtherRequests();
    void longBodiesDecodeAsShortOnesDo_data();
    void longBodiesDecodeAsShortOnesDo();
    void utf8IsDecodedWhateverTheCharset();
    void earlyAnswersAreTakenOnce_data();
    void earlyAnswersAreTakenOnce();
};

void TestAgent::requestsCarryHeadersAndBodies_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("hasBody");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("get sends no body") << "get" << QByteArray("GET") << "/api/shares" << false << QByteArray();
    QTest::newRow("post without body sends {}") << "post" << QByteArray("POST") << "/api/transfers/clear" << true << QByteArray("{}");
    QTest::newRow("post with body") << "post-body" << QByteArray("POST") << "/api/download" << true
                                    << QByteArray(R"({"name":"Été à Brest"})");
    QTest::newRow("put with body") << "put" << QByteArray("PUT") << "/api/settings" << true << QByteArray(R"({"a":1})");
    QTest::newRow("delete sends no body") << "delete" << QByteArray("DELETE") << "/api/shares/7" << false << QByteArray();
    QTest::newRow("coord get sends no body") << "coord-get" << QByteArray("GET") << "/api/coord/v1/me" << false << QByteArray();
    QTest::newRow("coord post without body sends {}") << "coord-post" << QByteArray("POST") << "/api/coord/v1/friends/3/accept"
                                                      << true << QByteArray("{}");
    QTest::newRow("coord delete without body sends {}") << "coord-delete" << QByteArray("DELETE") << "/api/coord/v1/circles/2"
                                                        << true << QByteArray("{}");
}

void TestAgent::requestsCarryHeadersAndBodies()
{
    QFETCH(QString, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, target);
    QFETCH(bool, hasBody);
    QFETCH(QByteArray, body);

    FakeAgent fake;
    fake.setHandler([](const FakeAgent::Request &) { return FakeAgent::json(R"({"ok":true})"); });
    Agent client;
    client.setHome(fake.home());

    QCoro::Task<QJsonValue> task;
    if (call == QLatin1String("get"))
        task = client.get(target);
    else if (call == QLatin1String("post"))
        task = client.post(target);
    else if (call == QLatin1String("post-body"))
        task = client.post(target, QJsonObject{{QStringLiteral("name"), QStringLiteral("Été à Brest")}});
    else if (call == QLatin1String("put"))
        task = client.put(target, QJsonObject{{QStringLiteral("a"), 1}});
    else if (call == QLatin1String("delete"))
        task = client.del(target);
    else if (call == QLatin1String("coord-get"))
        task = client.coord("GET", QStringLiteral("/v1/me"));
    else if (call == QLatin1String("coord-post"))
        task = client.coord("POST", QStringLiteral("/v1/friends/3/accept"));
    else
        task = client.coord("DELETE", QStringLiteral("/v1/circles/2"));

    const auto outcome = awaitTask(std::move(task));
    QVERIFY2(outcome.value, qPrintable(outcome.error.value_or(QString())));
    QCOMPARE(outcome.value->toObject().value(QStringLiteral("ok")).toBool(), true);

    QCOMPARE(fake.requests().size(), 1);
    const FakeAgent::Request request = fake.requests().first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path(), target);
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer test-token"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(request.body, body);
    QCOMPARE(request.header("Content-Length").toInt() > 0, hasBody);
}

void TestAgent::failuresBecomeMessages_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("message");   // empty: success with an absent value
    QTest::addColumn<bool>("apiError");
    QTest::addColumn<bool>("tokenCleared");

    const QString noAnswer = QStringLiteral("L'agent Fenu ne répond pas.");
    QTest::newRow("204 empty body is absent") << 204 << QByteArray() << false << QString() << false << false;
    QTest::newRow("200 empty body is absent") << 200 << QByteArray() << false << QString() << false << false;
    QTest::newRow("500 empty body") << 500 << QByteArray() << false << "Erreur 500" << true << false;
    QTest::newRow("403 error text keeps token") << 403 << QByteArray(R"({"error":"Tu n'as pas le droit d'écrire dans ce partage."})")
                                                << false << "Tu n'as pas le droit d'écrire dans ce partage." << true << false;
    QTest::newRow("401 error text clears token") << 401 << QByteArray(R"({"error":"Jeton périmé"})") << false
                                                 << "Jeton périmé" << true << true;
    QTest::newRow("401 empty body clears token") << 401 << QByteArray() << false << "Erreur 401" << true << true;
    QTest::newRow("401 body not JSON clears token") << 401 << QByteArray("<html>") << false
                                                    << "Réponse de l'agent illisible (JSON invalide)." << false << true;
    QTest::newRow("404 object without error") << 404 << QByteArray(R"({"detail":"x"})") << false << "Erreur 404" << true << false;
    QTest::newRow("400 error null") << 400 << QByteArray(R"({"error":null})") << false << "Erreur 400" << true << false;
    QTest::newRow("409 list body") << 409 << QByteArray(R"(["x"])") << false << "Erreur 409" << true << false;
    QTest::newRow("dropped connection") << 200 << QByteArray() << true << noAnswer << true << true;
    QTest::newRow("200 not JSON is a format error") << 200 << QByteArray("<html>") << false
                                                    << "Réponse de l'agent illisible (JSON invalide)." << false << false;
    QTest::newRow("200 invalid UTF-8 is a format error") << 200 << QByteArray("\"\xC3\x28\"") << false
                                                         << "Réponse de l'agent illisible (UTF-8 invalide)." << false << false;
}

void TestAgent::failuresBecomeMessages()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);
    QFETCH(QString, message);
    QFETCH(bool, apiError);
    QFETCH(bool, tokenCleared);

    FakeAgent fake;
    FakeAgent::Reply reply = FakeAgent::json(body, status);
    reply.drop = drop;
    fake.on("GET", QStringLiteral("/api/thing"), reply);
    fake.onJson("GET", QStringLiteral("/api/next"), "{}");
    Agent client;
    client.setHome(fake.home());

    const auto outcome = awaitTask(client.get(QStringLiteral("/api/thing")));
    if (message.isEmpty()) {
        QVERIFY(outcome.value);
        QVERIFY(outcome.value->isUndefined());
    } else {
        QVERIFY(!outcome.value);
        QCOMPARE(outcome.error.value_or(QString()), message);
        QCOMPARE(outcome.apiError, apiError);
    }

    // A cleared token makes the next request read the token file again.
    fake.writeToken("fresh-token");
    QVERIFY(awaitTask(client.get(QStringLiteral("/api/next"))).value);
    QCOMPARE(fake.requestsTo(QStringLiteral("/api/next")).first().header("Authorization"),
             tokenCleared ? QByteArray("Bearer fresh-token") : QByteArray("Bearer test-token"));
}

void TestAgent::refusedConnectionClearsToken()
{
    FakeAgent fake;
    Agent client;
    client.setHome(fake.home());
    fake.stop();
    const auto outcome = awaitTask(client.get(QStringLiteral("/api/status")));
    QCOMPARE(outcome.error.value_or(QString()), QStringLiteral("L'agent Fenu ne répond pas."));
    QVERIFY(outcome.apiError);

    // The agent comes back elsewhere with a new token: the next call finds it.
    FakeAgent restarted;
    restarted.onJson("GET", QStringLiteral("/api/status"), R"({"enrolled":true})");
    QFile::remove(fake.home() + QStringLiteral("/api.addr"));
    QFile::copy(restarted.home() + QStringLiteral("/api.addr"), fake.home() + QStringLiteral("/api.addr"));
    fake.writeToken("second-token");
    QVERIFY(awaitTask(client.status()).value);
    QCOMPARE(restarted.requests().first().header("Authorization"), QByteArray("Bearer second-token"));
}

void TestAgent::slowReplyHeadTimesOutAndKeepsToken()
{
    FakeAgent fake;
    FakeAgent::Reply slow = FakeAgent::json("{}");
    slow.hang = true;
    fake.on("GET", QStringLiteral("/api/slow"), slow);
    fake.onJson("GET", QStringLiteral("/api/next"), "{}");
    Agent client;
    client.setHome(fake.home());
    client.setReplyHeadTimeout(200ms);

    const auto outcome = awaitTask(client.get(QStringLiteral("/api/slow")));
    QCOMPARE(outcome.error.value_or(QString()), QStringLiteral("L'agent Fenu met trop de temps à répondre."));
    QVERIFY(outcome.apiError);

    fake.writeToken("fresh-token");
    QVERIFY(awaitTask(client.get(QStringLiteral("/api/next"))).value);
    QCOMPARE(fake.requestsTo(QStringLiteral("/api/next")).first().header("Authorization"), QByteArray("Bearer test-token"));
}

void TestAgent::credentials_data()
{
    QTest::addColumn<QByteArray>("token");     // "-" for no file
    QTest::addColumn<QByteArray>("addr");      // "-" for no file, "=" for the server's address
    QTest::addColumn<QString>("error");        // expected failure, empty when the call succeeds
    QTest::addColumn<QByteArray>("sentToken");
    QTest::addColumn<QString>("thumbBase");    // base of thumbUrl, "=" for the server's address

    const QString never = QStringLiteral("L'agent Fenu n'a jamais été démarré sur cette machine.");
    QTest::newRow("no token file") << QByteArray("-") << QByteArray("=") << never << QByteArray() << QString();
    QTest::newRow("empty token file") << QByteArray("  \n") << QByteArray("=") << never << QByteArray() << "=";
    QTest::newRow("token and address with line breaks") << QByteArray("abc\r\n") << QByteArray("=\n") << QString()
                                                        << QByteArray("Bearer abc") << "=";
    // The token goes to this machine only.
    QTest::newRow("address naming another host") << QByteArray("abc") << QByteArray("192.0.2.7:53530") << never
                                                 << QByteArray() << QString();
    QTest::newRow("user part making another host the host") << QByteArray("abc") << QByteArray("=@192.0.2.7")
                                                            << never << QByteArray() << QString();
    QTest::newRow("a path after the address") << QByteArray("abc") << QByteArray("=/elsewhere") << never
                                              << QByteArray() << QString();
    QTest::newRow("no address file uses the default port") << QByteArray("abc") << QByteArray("-")
                                                            << QString() << QByteArray() << "http://127.0.0.1:53530";
}

void TestAgent::credentials()
{
    QFETCH(QByteArray, token);
    QFETCH(QByteArray, addr);
    QFETCH(QString, error);
    QFETCH(QByteArray, sentToken);
    QFETCH(QString, thumbBase);

    FakeAgent fake;
    fake.onJson("GET", QStringLiteral("/api/status"), "{}");
    if (token == "-")
        fake.removeFile(QStringLiteral("api.token"));
    else
        fake.writeToken(token);
    if (addr == "-")
        fake.removeFile(QStringLiteral("api.addr"));
    else
        fake.writeAddr(QByteArray(addr).replace("=", fake.address().toUtf8()));

    Agent client;
    client.setHome(fake.home());
    client.setReplyHeadTimeout(2000ms);
    const QString base = thumbBase == QLatin1String("=") ? QStringLiteral("http://") + fake.address() : thumbBase;
    QCOMPARE(client.thumbUrl(QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("a")),
             base.isEmpty() ? QString() : base + QStringLiteral("/api/remote/d/s/thumb?path=a"));

    if (addr == "-")
        return;  // the default port belongs to whatever runs there; the address is what matters
    const auto outcome = awaitTask(client.status());
    if (error.isEmpty()) {
        QVERIFY2(outcome.value, qPrintable(outcome.error.value_or(QString())));
        QCOMPARE(fake.requests().constLast().header("Authorization"), sentToken);
    } else {
        QCOMPARE(outcome.error.value_or(QString()), error);
        QVERIFY(fake.requests().isEmpty());
    }
}

// A status is small and refused beyond its limit; a long folder listing still passes.
void TestAgent::repliesBeyondTheirLimitAreRefused()
{
    FakeAgent fake;
    const auto statusOf = [](qsizetype bytes) -> QByteArray {
        return "{\"enrolled\":true,\"pad\":\"" + QByteArray(bytes, 'x') + "\"}";
    };
    QByteArray listing = "[";
    for (int i = 0; i < 100000; ++i)
        listing += QByteArray(i ? "," : "") + R"({"name":"fichier numéro )" + QByteArray::number(i) + R"(.jpg","dir":false,"size":123456,"mtime":1765000000})";
    listing += "]";
    QVERIFY(listing.size() > 7 << 20);   // a long listing: far beyond a status, well within its own limit
    fake.onJson("GET", QStringLiteral("/api/remote/d/s/list"), listing);
    Agent client;
    client.setHome(fake.home());
    client.setReplyHeadTimeout(5000ms);

    fake.onJson("GET", QStringLiteral("/api/status"), statusOf(500 * 1024));
    QVERIFY(awaitTask(client.status()).value);
    fake.onJson("GET", QStringLiteral("/api/status"), statusOf(2 << 20));
    const auto big = awaitTask(client.status());
    QCOMPARE(big.error.value_or(QString()), QStringLiteral("Réponse de l'agent trop volumineuse (plus de 1 Mo)."));
    const auto list = awaitTask(client.listReply(QStringLiteral("d"), QStringLiteral("s"), QString()));
    QVERIFY2(list.value, qPrintable(list.error.value_or(QString())));
    QCOMPARE(list.value->size(), listing.size());
}

namespace {
QCoro::Task<> pollTransfers(Agent &client, int &ended)
{
    try {
        co_await client.transfers();
    } catch (const std::exception &) {
    }
    ++ended;
}
} // namespace

// A slow agent keeps every connection of the screens busy (eight transfers polls waiting); the
// status poll still goes out at once and is answered within the head limit.
void TestAgent::statusIsNotStarvedByOtherRequests()
{
    FakeAgent fake;
    FakeAgent::Reply hang;
    hang.hang = true;
    fake.on("GET", QStringLiteral("/api/transfers"), hang);
    fake.onJson("GET", QStringLiteral("/api/status"), R"({"enrolled":true})");
    Agent client;
    client.setHome(fake.home());
    client.setReplyHeadTimeout(1500ms);
    int ended = 0;
    for (int i = 0; i < 8; ++i)
        pollTransfers(client, ended);
    QTRY_VERIFY(fake.count(QStringLiteral("/api/transfers")) >= 6);
    const auto status = awaitTask(client.status());
    QVERIFY2(status.value, qPrintable(status.error.value_or(QString())));
    // The waiting polls end (their connections closed) while the client still exists.
    fake.stop();
    QTRY_COMPARE(ended, 8);
}

// Long bodies are decoded on a worker thread: same value, same errors as short ones.
void TestAgent::longBodiesDecodeAsShortOnesDo_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    const QByteArray pad(Agent::decodeAsideFrom, ' ');
    QTest::newRow("short array") << QByteArray(R"([{"id":1}])") << QString();
    QTest::newRow("long array") << QByteArray(R"([{"id":1}])") + pad << QString();
    QTest::newRow("short, not JSON") << QByteArray("<html>") << QStringLiteral("Réponse de l'agent illisible (JSON invalide).");
    QTest::newRow("long, not JSON") << QByteArray("<html>") + pad << QStringLiteral("Réponse de l'agent illisible (JSON invalide).");
    QTest::newRow("long, of another kind") << QByteArray(R"({"a":1})") + pad
                                          << QStringLiteral("Réponse inattendue de l'agent : liste attendue pour /api/shares");
    // Read in place, without a copy through UTF-16: what that copy refused is still refused.
    QTest::newRow("long, byte order mark first") << QByteArray("\xEF\xBB\xBF[{\"id\":1}]") + pad << QString();
    QTest::newRow("long, invalid UTF-8") << QByteArray("[{\"id\":1,\"n\":\"\xC3\x28\"}]") + pad
                                         << QStringLiteral("Réponse de l'agent illisible (UTF-8 invalide).");
    QTest::newRow("long, encoded surrogate") << QByteArray("[{\"id\":1,\"n\":\"\xED\xA0\x80\"}]") + pad
                                             << QStringLiteral("Réponse de l'agent illisible (UTF-8 invalide).");
    QTest::newRow("long, a second value after the list") << QByteArray(R"([{"id":1}] [2])") + pad
                                                         << QStringLiteral("Réponse de l'agent illisible (JSON invalide).");
}

void TestAgent::longBodiesDecodeAsShortOnesDo()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    FakeAgent fake;
    fake.onJson("GET", QStringLiteral("/api/shares"), body);
    Agent client;
    client.setHome(fake.home());
    const auto outcome = awaitTask(client.shares());
    if (error.isEmpty()) {
        QVERIFY2(outcome.value, qPrintable(outcome.error.value_or(QString())));
        QCOMPARE(outcome.value->first().toObject().value("id").toInt(), 1);
    } else {
        QVERIFY(!outcome.value);
        QCOMPARE(outcome.error.value_or(QString()).left(error.size()), error);
    }
}

void TestAgent::typedCallsRejectOtherKinds()
{
    FakeAgent fake;
    fake.onJson("GET", QStringLiteral("/api/status"), "[]");
    fake.onJson("GET", QStringLiteral("/api/remote"), R"({"a":1})");
    fake.onJson("GET", QStringLiteral("/api/coord/v1/me"), R"("text")");
    fake.onJson("GET", QStringLiteral("/api/transfers"), "");
    Agent client;
    client.setHome(fake.home());

    const auto status = awaitTask(client.status());
    QVERIFY(!status.value && status.error && !status.apiError);
    const auto remote = awaitTask(client.remote());
    QVERIFY(!remote.value && remote.error && !remote.apiError);
    const auto me = awaitTask(client.me());
    QVERIFY(!me.value && me.error && !me.apiError);
    const auto transfers = awaitTask(client.transfers());
    QVERIFY(!transfers.value && transfers.error && !transfers.apiError);
}

// The answers asked for at start-up stand in for the first request of their path, once; one
// that failed is asked again.
void TestAgent::earlyAnswersAreTakenOnce_data()
{
    QTest::addColumn<int>("earlyStatus");        // what the agent answers the early request
    QTest::addColumn<int>("requestsForFirst");   // requests the agent has seen once the first call is answered

    QTest::newRow("an early answer stands in for the first call") << 200 << 1;
    QTest::newRow("an early failure is asked again") << 503 << 2;
}

void TestAgent::earlyAnswersAreTakenOnce()
{
    QFETCH(int, earlyStatus);
    QFETCH(int, requestsForFirst);
    FakeAgent fake;
    int seen = 0;
    fake.setHandler([&seen, earlyStatus](const FakeAgent::Request &request) {
        if (request.path() != QLatin1String("/api/status"))
            return FakeAgent::json("[]");
        ++seen;
        return FakeAgent::json(QByteArray(R"({"enrolled":true,"n":)") + QByteArray::number(seen) + "}",
                               seen == 1 ? earlyStatus : 200);
    });
    Agent client;
    client.setHome(fake.home());
    client.askEarly({QStringLiteral("/api/status")});
    QTRY_COMPARE(fake.count(QStringLiteral("/api/status")), 1);

    // Each answer says which request of the agent's it was.
    const auto first = awaitTask(client.status());
    QVERIFY2(first.value, qPrintable(first.error.value_or(QString())));
    QCOMPARE(first.value->value(QLatin1String("n")).toInt(), requestsForFirst);
    QCOMPARE(fake.count(QStringLiteral("/api/status")), requestsForFirst);
    const auto next = awaitTask(client.status());
    QVERIFY(next.value);
    QCOMPARE(next.value->value(QLatin1String("n")).toInt(), requestsForFirst + 1);
}

void TestAgent::utf8IsDecodedWhateverTheCharset()
{
    FakeAgent fake;
    FakeAgent::Reply reply = FakeAgent::json(R"({"network_name":"Réseau d'Élise"})");
    reply.contentType = "application/json; charset=iso-8859-1";
    fake.on("GET", QStringLiteral("/api/status"), reply);
    Agent client;
    client.setHome(fake.home());
    const auto outcome = awaitTask(client.status());
    QVERIFY(outcome.value);
    QCOMPARE(outcome.value->value(QStringLiteral("network_name")).toString(), QStringLiteral("Réseau d'Élise"));
}

QTEST_GUILESS_MAIN(TestAgent)
#include "tst_agent.moc"

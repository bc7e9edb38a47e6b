#include "models/agents.h"
#include "models/my_shares.h"
#include "theme/format.h"

#include <QJsonDocument>
#include <QtTest>

namespace {
QJsonValue parse(const QByteArray &json)
{
    const QJsonDocument d = QJsonDocument::fromJson(json);
    return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
}

std::optional<qint64> opt(qint64 v) { return v < 0 ? std::nullopt : std::optional<qint64>(v); }
} // namespace

Q_DECLARE_METATYPE(Tone)

class TestAgents : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUnixClock([] { return qint64(1'000'000); }); }
    void cleanupTestCase() { setUnixClock({}); }
    void agentsOfTheRecord();
    void selectionFollowsTheList();
    void usedBar_data();
    void usedBar();
    void space_data();
    void space();
    void info_data();
    void info();
    void defaultNames_data();
    void defaultNames();
    void listing_data();
    void listing();
    void pickerView_data();
    void pickerView();
};

void TestAgents::agentsOfTheRecord()
{
    const QJsonObject me = parse(R"({"devices":[
        {"id":"d-pc","name":"PC","agent":false,"online":true},
        {"id":"d-srv","name":"Serveur","agent":true,"online":true,"last_seen":999999.7},
        {"id":"d-box","name":"Boîtier","agent":true,"online":false,"last_seen":996400},
        {"id":"d-odd","name":"Bizarre","agent":"yes"},
        {"id":"d-new","agent":true}]})").toObject();
    const QList<AgentDevice> agents = agentsOf(me);
    QCOMPARE(agents.size(), 3);
    QCOMPARE(agents.at(0), (AgentDevice{"d-srv", "Serveur", true, 999999}));
    QCOMPARE(presenceText(agents.at(0)), QStringLiteral("En ligne"));
    QCOMPARE(presenceText(agents.at(1)), QStringLiteral("vu il y a 1 h"));
    // Missing name and last_seen: empty name, never seen.
    QCOMPARE(agents.at(2).name, QString());
    QCOMPARE(presenceText(agents.at(2)), QStringLiteral("jamais vu"));

    QVERIFY(agentsOf(std::nullopt).isEmpty());
    QVERIFY(agentsOf(QJsonObject{}).isEmpty());
    QVERIFY(agentsOf(parse(R"({"devices":{"id":"d-srv","agent":true}})").toObject()).isEmpty());
    QVERIFY(agentsOf(parse(R"({"devices":[{"id":"d-pc","agent":false}]})").toObject()).isEmpty());
}

void TestAgents::selectionFollowsTheList()
{
    const AgentDevice opened{"d-srv", "Serveur", true, 10};
    const AgentDevice renamed{"d-srv", "Serveur maison", false, 20};
    const AgentDevice other{"d-box", "Boîtier", true, 30};
    QCOMPARE(followSelection({other, renamed}, opened), renamed);
    // Revoked from another client: the last known data stay.
    QCOMPARE(followSelection({other}, opened), opened);
    QCOMPARE(followSelection({}, opened), opened);
}

void TestAgents::usedBar_data()
{
    QTest::addColumn<qint64>("free");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("used");   // negative: no bar
    QTest::addColumn<Tone>("tone");
    QTest::newRow("exactly 0.9 used is warn, not danger") << qint64(10) << qint64(100) << 0.9 << Tone::warn;
    QTest::newRow("just above 0.9 is danger") << qint64(9) << qint64(100) << 0.91 << Tone::danger;
    QTest::newRow("exactly 0.75 used is accent") << qint64(25) << qint64(100) << 0.75 << Tone::accent;
    QTest::newRow("just above 0.75 is warn") << qint64(24) << qint64(100) << 0.76 << Tone::warn;
    QTest::newRow("empty volume") << qint64(100) << qint64(100) << 0.0 << Tone::accent;
    QTest::newRow("full volume") << qint64(0) << qint64(100) << 1.0 << Tone::danger;
    QTest::newRow("more free than total stays at empty") << qint64(150) << qint64(100) << 0.0 << Tone::accent;
    QTest::newRow("no total: no bar") << qint64(10) << qint64(-1) << -1.0 << Tone::accent;
    QTest::newRow("no free: no bar") << qint64(-1) << qint64(100) << -1.0 << Tone::accent;
    QTest::newRow("total 0: no bar") << qint64(0) << qint64(0) << -1.0 << Tone::accent;
}

void TestAgents::usedBar()
{
    QFETCH(qint64, free);
    QFETCH(qint64, total);
    QFETCH(double, used);
    QFETCH(Tone, tone);
    const std::optional<double> u = usedFraction({"/srv", opt(free), opt(total)});
    if (used < 0) {
        QVERIFY(!u);
        return;
    }
    QVERIFY(u);
    QVERIFY2(qAbs(*u - used) < 1e-9, qPrintable(QString::number(*u)));
    QCOMPARE(usedTone(*u), tone);
}

void TestAgents::space_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bar");
    QTest::newRow("free and total") << QByteArray(R"({"path":"/srv","free":1073741824,"total":10737418240})")
                                    << "1,0 Go libres sur 10,0 Go" << true;
    QTest::newRow("free without total") << QByteArray(R"({"path":"/srv","free":1536})") << "1,5 Ko libres" << false;
    QTest::newRow("total without free") << QByteArray(R"({"path":"/srv","total":1536})") << "" << false;
    QTest::newRow("negative free is absent") << QByteArray(R"({"path":"/srv","free":-5,"total":100})") << "" << false;
    QTest::newRow("negative total is absent") << QByteArray(R"({"path":"/srv","free":5,"total":-100})") << "5 o libres" << false;
    QTest::newRow("sizes as texts are absent") << QByteArray(R"({"path":"/srv","free":"5","total":"100"})") << "" << false;
}

void TestAgents::space()
{
    QFETCH(QByteArray, root);
    QFETCH(QString, text);
    QFETCH(bool, bar);
    const QJsonObject answer{{"roots", QJsonArray{parse(root)}}};
    const auto info = readAgentInfo(answer);
    QVERIFY(std::holds_alternative<AgentInfo>(info));
    const AgentRoot &r = std::get<AgentInfo>(info).roots.at(0);
    QCOMPARE(r.path, QStringLiteral("/srv"));
    QCOMPARE(spaceText(r), text);
    QCOMPARE(usedFraction(r).has_value(), bar);
}

void TestAgents::info_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("error");   // empty: read
    QTest::addColumn<QString>("mark");
    QTest::addColumn<int>("roots");
    QTest::addColumn<int>("shares");
    QTest::newRow("full answer") << QByteArray(R"({"version":"1.4.2","roots":[{"path":"/a"},{"path":"/b"}],
        "shares":[{"id":"s1","name":"A","path":"/a","grants":[]}]})") << "" << "Agent · v1.4.2" << 2 << 1;
    QTest::newRow("nothing but an object") << QByteArray("{}") << "" << "Agent" << 0 << 0;
    QTest::newRow("a version that is a number") << QByteArray(R"({"version":2})") << "" << "Agent · v2" << 0 << 0;
    QTest::newRow("null lists are none") << QByteArray(R"({"roots":null,"shares":null})") << "" << "Agent" << 0 << 0;
    QTest::newRow("roots not a list") << QByteArray(R"({"roots":"/srv"})")
                                      << "Réponse inattendue de l'agent : liste attendue pour roots" << "" << 0 << 0;
    QTest::newRow("shares not a list") << QByteArray(R"({"roots":[],"shares":{"id":"s1"}})")
                                       << "Réponse inattendue de l'agent : liste attendue pour shares" << "" << 0 << 0;
    QTest::newRow("not an object") << QByteArray(R"([1,2])") << "Réponse inattendue de l'agent : objet attendu pour info" << "" << 0 << 0;
    QTest::newRow("shares that are not objects are skipped")
        << QByteArray(R"({"shares":[3,{"id":7,"name":"Sept"}]})") << "" << "Agent" << 0 << 1;
}

void TestAgents::info()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, error);
    QFETCH(QString, mark);
    QFETCH(int, roots);
    QFETCH(int, shares);
    const auto read = readAgentInfoReply(answer);
    if (!error.isEmpty()) {
        QCOMPARE(std::get<QString>(read), error);
        return;
    }
    const AgentInfo &info = std::get<AgentInfo>(read);
    QCOMPARE(agentMarkLabel(&info), mark);
    QCOMPARE(info.roots.size(), roots);
    QCOMPARE(info.shares.size(), shares);
}

void TestAgents::defaultNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("a drive folder with a final backslash") << "D:\\Photos\\" << "Photos";
    QTest::newRow("a folder of the agent's disk") << "/partages/Films/2023" << "2023";
    QTest::newRow("separators only") << "\\/\\" << "Partage";
    QTest::newRow("nothing") << "" << "Partage";
}

void TestAgents::defaultNames()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(defaultShareName(path), name);
}

void TestAgents::listing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<int>("others");
    QTest::newRow("folders and files")
        << QByteArray(R"({"path":"/srv/a","parent":"/srv","entries":[{"name":"b","path":"/srv/a/b","dir":true},
            {"name":"x.txt","path":"/srv/a/x.txt","dir":false},{"name":"y","path":"/srv/a/y"},5]})")
        << "" << QStringList{"b"} << 3;
    QTest::newRow("no entries list") << QByteArray(R"({"path":"/srv"})")
                                     << "Réponse inattendue de l'agent : liste attendue pour entries" << QStringList{} << 0;
    QTest::newRow("entries not a list") << QByteArray(R"({"entries":{"name":"b"}})")
                                        << "Réponse inattendue de l'agent : liste attendue pour entries" << QStringList{} << 0;
    QTest::newRow("not JSON") << QByteArray("<html>") << "Réponse de l'agent illisible (JSON invalide)." << QStringList{} << 0;
}

void TestAgents::listing()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QStringList, folders);
    QFETCH(int, others);
    const auto read = readFolderListing(body);
    if (!error.isEmpty()) {
        QCOMPARE(std::get<QString>(read), error);
        return;
    }
    const FolderListing &l = std::get<FolderListing>(read);
    QStringList names;
    for (const AgentFolder &e : l.folders)
        names << e.name;
    QCOMPARE(names, folders);
    QCOMPARE(l.others, others);
    QCOMPARE(l.folders.at(0).path, QStringLiteral("/srv/a/b"));
    QCOMPARE(l.parent, QStringLiteral("/srv"));
}

void TestAgents::pickerView_data()
{
    using Body = FolderPickerView::Body;
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("pathText");
    QTest::addColumn<int>("body");
    QTest::addColumn<QString>("bodyText");
    QTest::addColumn<QString>("filesLine");
    QTest::addColumn<bool>("below");   // parent and confirm work
    QTest::newRow("top level without allowed folders") << "" << 0 << 0 << "" << "Dossiers autorisés" << int(Body::empty)
                                                       << "Aucun dossier autorisé." << "" << false;
    QTest::newRow("top level files are never counted") << "" << 2 << 4 << "" << "Dossiers autorisés" << int(Body::folders)
                                                       << "" << "" << false;
    QTest::newRow("three files and no sub-folder") << "/srv/a" << 0 << 3 << "" << "/srv/a" << int(Body::empty)
                                                   << "Pas de sous-dossier." << "et 3 fichiers dans ce dossier" << true;
    QTest::newRow("exactly one file") << "/srv/a" << 1 << 1 << "" << "/srv/a" << int(Body::folders) << ""
                                      << "et 1 fichier dans ce dossier" << true;
    QTest::newRow("folders only: no file line") << "/srv/a" << 2 << 0 << "" << "/srv/a" << int(Body::folders) << "" << "" << true;
    QTest::newRow("a failure keeps the folder shown") << "/srv/a" << 2 << 0 << "Cet appareil n'est pas joignable."
                                                      << "/srv/a" << int(Body::error) << "Cet appareil n'est pas joignable."
                                                      << "" << true;
    QTest::newRow("a failure at the top level") << "" << 0 << 0 << "Erreur 500" << "Dossiers autorisés" << int(Body::error)
                                                << "Erreur 500" << "" << false;
}

void TestAgents::pickerView()
{
    QFETCH(QString, path);
    QFETCH(int, folders);
    QFETCH(int, files);
    QFETCH(QString, error);
    QFETCH(QString, pathText);
    QFETCH(int, body);
    QFETCH(QString, bodyText);
    QFETCH(QString, filesLine);
    QFETCH(bool, below);
    FolderPickerState state;
    state.listing.path = path;
    for (int i = 0; i < folders; ++i)
        state.listing.folders.append({QStringLiteral("f%1").arg(i), path + QStringLiteral("/f%1").arg(i)});
    state.listing.others = files;
    if (!error.isEmpty())
        state.error = error;
    state.loading = false;
    const FolderPickerView view = folderPickerView(state);
    QCOMPARE(view.pathText, pathText);
    QCOMPARE(int(view.body), body);
    QCOMPARE(view.bodyText, bodyText);
    QCOMPARE(view.filesLine, filesLine);
    QCOMPARE(view.canGoUp, below);
    QCOMPARE(view.canConfirm, below);
    QCOMPARE(view.rowIcon, path.isEmpty() ? QStringLiteral("hard-drive") : QStringLiteral("folder"));
}

QTEST_APPLESS_MAIN(TestAgents)
#include "tst_agents.moc"

#include "models/admin.h"

#include "api/api_exception.h"
#include "api/reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <ctime>

namespace {
QJsonValue parse(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

AdminMember member(const QString &id, const QString &role, bool prot = false, bool agents = false)
{
    AdminMember m;
    m.id = id;
    m.name = QStringLiteral("Léa Dubois");
    m.role = role;
    m.prot = prot;
    m.agents = agents;
    return m;
}

// 14/11/2023 22:13 UTC.
constexpr qint64 kNov14 = 1700000000;
} // namespace

class TestAdmin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        tzset();
    }
    void rights_data();
    void rights();
    void manageEntries_data();
    void manageEntries();
    void requests_data();
    void requests();
    void roleLabelsAndPills_data();
    void roleLabelsAndPills();
    void deviceCount_data();
    void deviceCount();
    void memberTexts();
    void deviceSubtitle_data();
    void deviceSubtitle();
    void inviteSubtitle_data();
    void inviteSubtitle();
    void createdInviteNamesTheAnsweredRole();
    void offeredRoles();
    void auditSpans_data();
    void auditSpans();
    void compactAuditGivesBackEveryLine();
    void auditReadInChunksAsWhole_data();
    void auditReadInChunksAsWhole();
    void membersReadInChunksAsWhole();
    void readersRefuseWrongShapesAndSkipBadElements();
    void pageLoadFailsOnAnyWrongAnswer();
    void confirmations();
};

void TestAdmin::rights_data()
{
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("prot");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("devices");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("ban");
    // An administrator reaches every other row, but never bans an administrator.
    QTest::newRow("admin over an administrator") << "admin" << "admin" << false << "u-x" << true << true << false;
    QTest::newRow("admin over a moderator") << "admin" << "moderator" << false << "u-x" << true << true << true;
    QTest::newRow("admin over a member") << "admin" << "member" << false << "u-x" << true << true << true;
    QTest::newRow("admin over a protected member") << "admin" << "member" << true << "u-x" << true << true << true;
    QTest::newRow("admin over his own row") << "admin" << "admin" << true << "u-me" << false << false << false;
    // A moderator: only unprotected plain members other than himself, and never the menu.
    QTest::newRow("moderator over an administrator") << "moderator" << "admin" << false << "u-x" << false << false << false;
    QTest::newRow("moderator over a moderator") << "moderator" << "moderator" << false << "u-x" << false << false << false;
    QTest::newRow("moderator over a member") << "moderator" << "member" << false << "u-x" << true << false << true;
    QTest::newRow("moderator over a protected member") << "moderator" << "member" << true << "u-x" << false << false << false;
    QTest::newRow("moderator over his own row") << "moderator" << "moderator" << false << "u-me" << false << false << false;
    QTest::newRow("moderator over an unknown role") << "moderator" << "owner" << false << "u-x" << false << false << false;
}

void TestAdmin::rights()
{
    QFETCH(QString, viewer);
    QFETCH(QString, role);
    QFETCH(bool, prot);
    QFETCH(QString, id);
    QFETCH(bool, devices);
    QFETCH(bool, manage);
    QFETCH(bool, ban);
    QCOMPARE(memberRights(member(id, role, prot), viewer, QStringLiteral("u-me")), (MemberRights{devices, manage, ban}));
}

void TestAdmin::manageEntries_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("prot");
    QTest::addColumn<bool>("agents");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("plain member") << "member" << false << false
                                  << QStringList{"Nommer modérateur", "Permettre d'utiliser des agents", "Protéger ce compte"};
    QTest::newRow("protected member with agents") << "member" << true << true
                                                  << QStringList{"Nommer modérateur", "Retirer le droit d'utiliser des agents", "Ne plus protéger"};
    QTest::newRow("moderator") << "moderator" << false << false
                               << QStringList{"Retirer le rôle de modérateur", "Permettre d'utiliser des agents", "Protéger ce compte"};
    QTest::newRow("administrator with agents: protection only") << "admin" << true << true << QStringList{"Ne plus protéger"};
    QTest::newRow("unknown role: no role entry") << "owner" << false << false
                                                 << QStringList{"Permettre d'utiliser des agents", "Protéger ce compte"};
}

void TestAdmin::manageEntries()
{
    QFETCH(QString, role);
    QFETCH(bool, prot);
    QFETCH(bool, agents);
    QFETCH(QStringList, labels);
    QStringList shown;
    for (const ManageEntry &e : ::manageEntries(member(QStringLiteral("u-x"), role, prot, agents)))
        shown << e.label;
    QCOMPARE(shown, labels);
}

void TestAdmin::requests_data()
{
    QTest::addColumn<int>("action");   // -1: ban
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("promote") << int(ManageAction::promote) << "u-lea" << QByteArray("POST") << "/v1/admin/users/u-lea/role"
                             << QByteArray(R"({"role":"moderator"})") << "Léa Dubois est modérateur";
    QTest::newRow("demote") << int(ManageAction::demote) << "u-lea" << QByteArray("POST") << "/v1/admin/users/u-lea/role"
                            << QByteArray(R"({"role":"member"})") << "Léa Dubois redevient membre";
    QTest::newRow("grant agents") << int(ManageAction::grantAgents) << "u-lea" << QByteArray("POST") << "/v1/admin/users/u-lea/agents"
                                  << QByteArray(R"({"agents":true})") << "Léa Dubois peut utiliser des agents";
    QTest::newRow("withdraw agents") << int(ManageAction::withdrawAgents) << "u-lea" << QByteArray("POST") << "/v1/admin/users/u-lea/agents"
                                     << QByteArray(R"({"agents":false})") << "Léa Dubois ne peut plus utiliser d'agents";
    QTest::newRow("protect, no message") << int(ManageAction::protect) << "u-lea" << QByteArray("POST") << "/v1/admin/users/u-lea/protect"
                                         << QByteArray(R"({"protected":true})") << "";
    QTest::newRow("unprotect, no message") << int(ManageAction::unprotect) << "u-lea" << QByteArray("POST") << "/v1/admin/users/u-lea/protect"
                                           << QByteArray(R"({"protected":false})") << "";
    QTest::newRow("ban sends no body") << -1 << "u-lea" << QByteArray("POST") << "/v1/admin/users/u-lea/ban" << QByteArray() << "Léa Dubois est banni";
    // An id cannot climb to another endpoint.
    QTest::newRow("id holding a slash stays one segment") << -1 << "../devices/x" << QByteArray("POST")
                                                          << "/v1/admin/users/..%2Fdevices%2Fx/ban" << QByteArray() << "Léa Dubois est banni";
}

void TestAdmin::requests()
{
    QFETCH(int, action);
    QFETCH(QString, id);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    const AdminMember m = member(id, QStringLiteral("member"));
    const AdminRequest r = action < 0 ? banRequest(m) : manageRequest(m, ManageAction(action));
    QCOMPARE(r.method, method);
    QCOMPARE(r.path, path);
    QCOMPARE(r.body.has_value(), !body.isEmpty());
    if (r.body)
        QCOMPARE(QJsonDocument(r.body->toObject()).toJson(QJsonDocument::Compact), body);
    QCOMPARE(r.message, message);
}

void TestAdmin::roleLabelsAndPills_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("tone");   // -1: no pill
    QTest::newRow("admin") << "admin" << "Administrateur" << int(Tone::warn);
    QTest::newRow("moderator") << "moderator" << "Modérateur" << int(Tone::accent);
    QTest::newRow("member: no pill") << "member" << "Membre" << -1;
    QTest::newRow("unknown role: Membre in accent") << "owner" << "Membre" << int(Tone::accent);
}

void TestAdmin::roleLabelsAndPills()
{
    QFETCH(QString, role);
    QFETCH(QString, label);
    QFETCH(int, tone);
    QCOMPARE(roleLabel(role), label);
    const std::optional<Tone> pill = rolePillTone(role);
    QCOMPARE(pill ? int(*pill) : -1, tone);
}

void TestAdmin::deviceCount_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none takes the plural") << qint64(0) << "0 appareils";
    QTest::newRow("one") << qint64(1) << "1 appareil";
    QTest::newRow("two") << qint64(2) << "2 appareils";
}

void TestAdmin::deviceCount()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(deviceCountText(count), text);
}

void TestAdmin::memberTexts()
{
    const auto members = std::get<0>(readMembers(parse(R"([
        {"account":{"id":"u-lea","display_name":"Léa Dubois","role":"member","protected":false,"agents":true,"friend_code":"LEAD-8842"},
         "devices":1,"created_at":1700000000},
        {"account":{"id":"u-hugo","display_name":"Hugo"},"devices":3}])")));
    QCOMPARE(members.size(), 2);
    QCOMPARE(memberSubtitle(members[0]), QStringLiteral("LEAD-8842 · 1 appareil · depuis le 14/11/2023"));
    QCOMPARE(memberTitle(members[0], QStringLiteral("u-lea")), QStringLiteral("Léa Dubois  (moi)"));
    QCOMPARE(memberTitle(members[0], QStringLiteral("u-x")), QStringLiteral("Léa Dubois"));
    // Missing keys: plain member, no code, no day.
    QCOMPARE(members[1].role, QStringLiteral("member"));
    QVERIFY(!members[1].prot && !members[1].agents);
    QCOMPARE(memberSubtitle(members[1]), QStringLiteral("3 appareils"));
}

void TestAdmin::deviceSubtitle_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("agent online with its day") << QByteArray(R"({"id":"d1","name":"Serveur","agent":true,"online":true,"created_at":1700000000})")
                                               << "Agent · en ligne · ajouté le 14/11/2023";
    QTest::newRow("device offline without created_at") << QByteArray(R"({"id":"d2","name":"Téléphone","online":false})") << "hors ligne";
}

void TestAdmin::deviceSubtitle()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    const std::optional<AdminDevice> d = AdminDevice::fromJson(parse(json));
    QVERIFY(d);
    QCOMPARE(::deviceSubtitle(*d), text);
}

void TestAdmin::inviteSubtitle_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("without note, no guillemets")
        << QByteArray(R"({"code":"A","role":"moderator","expires_at":null,"max_uses":null,"created_by":"Camille Martin","note":null})")
        << "Modérateur · sans limite de durée · 0 utilisation · par Camille Martin";
    QTest::newRow("with a note, last between guillemets")
        << QByteArray(R"({"code":"A","expires_at":null,"max_uses":5,"uses":3,"created_by":"Manon","note":"Pour Paul"})")
        << "Membre · sans limite de durée · 3 / 5 utilisations · par Manon · « Pour Paul »";
    QTest::newRow("empty note shows nothing")
        << QByteArray(R"({"code":"A","role":"admin","expires_at":null,"max_uses":null,"created_by":"X","note":""})")
        << "Administrateur · sans limite de durée · 0 utilisation · par X";
}

void TestAdmin::inviteSubtitle()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    const std::optional<NetworkInvite> invite = NetworkInvite::fromJson(parse(json));
    QVERIFY(invite);
    QCOMPARE(::inviteSubtitle(*invite), text);
}

void TestAdmin::createdInviteNamesTheAnsweredRole()
{
    QCOMPARE(createdInviteText(QStringLiteral("moderator")),
             QStringLiteral("À donner avec l'adresse du coordinateur. Rôle : Modérateur."));
    QCOMPARE(createdInviteText(QStringLiteral("member")), QStringLiteral("À donner avec l'adresse du coordinateur. Rôle : Membre."));
}

void TestAdmin::offeredRoles()
{
    const QList<CodeRole> admin = ::offeredRoles(true);
    QCOMPARE(admin.size(), 2);
    QCOMPARE(admin[0].value, QStringLiteral("member"));
    QCOMPARE(admin[0].label, QStringLiteral("Membre"));
    QCOMPARE(admin[1].value, QStringLiteral("moderator"));
    QCOMPARE(admin[1].label, QStringLiteral("Modérateur"));
    const QList<CodeRole> moderator = ::offeredRoles(false);
    QCOMPARE(moderator.size(), 1);
    QCOMPARE(moderator[0].value, QStringLiteral("member"));
    QCOMPARE(moderator[0].label, QStringLiteral("Membre"));
}

void TestAdmin::auditSpans_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("weights");
    QTest::newRow("whole line") << QByteArray(R"({"at":1700000000,"actor":"Camille","action":"a banni","target":"Nathan"})")
                                << "Camille a banni Nathan" << QList<int>{800, 400, 400, 400, 700};
    QTest::newRow("no actor") << QByteArray(R"({"at":1,"actor":null,"action":"a expiré","target":"ABCD"})")
                              << "a expiré ABCD" << QList<int>{400, 400, 700};
    QTest::newRow("no target") << QByteArray(R"({"at":1,"actor":"Camille","action":"a tout revu","target":null})")
                               << "Camille a tout revu" << QList<int>{800, 400, 400};
    QTest::newRow("action alone, date missing") << QByteArray(R"({"action":"redémarrage"})") << "redémarrage" << QList<int>{400};
}

void TestAdmin::auditSpans()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    QFETCH(QList<int>, weights);
    const std::optional<AuditLine> line = AuditLine::fromJson(parse(json));
    QVERIFY(line);
    QCOMPARE(auditText(*line), text);
    QList<int> shown;
    for (const AuditSpan &s : ::auditSpans(*line))
        shown << s.weight;
    QCOMPARE(shown, weights);
}

// The log keeps all lines' words in one text: each line must come back with its own words,
// empty ones and the last line's included, and its moment or the lack of one.
void TestAdmin::compactAuditGivesBackEveryLine()
{
    const QJsonValue answer = parse(R"([
        {"at":1700000000,"actor":"Zoé","action":"a banni","target":"Léa 🙂"},
        {"action":"redémarrage"},
        {"at":0,"actor":"","action":"","target":""},
        {"at":1700000060,"actor":"Bo","action":"a créé l'invitation","target":"X-1"}])");
    const AuditLines lines = std::get<0>(readAudit(answer));
    const QJsonArray elements = answer.toArray();
    QCOMPARE(lines.size(), elements.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(lines.at(i), *AuditLine::fromJson(elements.at(i)));
    QVERIFY(!lines.at(1).at);
    QCOMPARE(lines.at(2).at, std::optional<qint64>(0));
}

// The log's body is parsed a thousand lines at a time: the lines, and the error of a body that
// is not a plain list, are those of reading it whole.
void TestAdmin::auditReadInChunksAsWhole_data()
{
    QTest::addColumn<QByteArray>("body");
    QByteArray many = "[";
    for (int i = 0; i < 2500; ++i)
        many += (i ? "," : "") + QStringLiteral(R"( {"at":%1,"actor":"A\"%1","action":"a [fait] {x}","target":"é%1"})").arg(i).toUtf8();
    QTest::newRow("over several chunks") << many + "]\n";
    QTest::newRow("bad elements skipped") << QByteArray(R"([{"action":"a"}, "x", 3, null, {"actor":"b"}])");
    QTest::newRow("empty list") << QByteArray("[]");
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + many + "]";
    QTest::newRow("not a list") << QByteArray(R"({"lines":[]})");
    QTest::newRow("second value after the list") << many + "] []";
    // Spaces to Qt's trim but not to JSON.
    QTest::newRow("vertical tab after the list") << many + "]\v";
    QTest::newRow("form feed before its end") << many + "\f]";
    QTest::newRow("a comma with nothing after it") << many + ",]";
    QTest::newRow("broken in a later chunk") << many + ", {\"at\":}]";
    QTest::newRow("invalid UTF-8") << many + R"(, {"actor":")" + "\xC3\x28" + "\"}]";
    QTest::newRow("empty body") << QByteArray();
}

void TestAdmin::auditReadInChunksAsWhole()
{
    QFETCH(QByteArray, body);
    std::variant<AuditLines, QString> whole;
    try {
        whole = readAudit(decodeReply(body));
    } catch (const std::exception &error) {
        whole = errorText(error);
    }
    const std::variant<AuditLines, QString> chunked = readAuditReply(body);
    if (const auto *error = std::get_if<QString>(&whole)) {
        QCOMPARE(std::get<QString>(chunked), *error);
        return;
    }
    QCOMPARE(std::get<AuditLines>(chunked).size(), std::get<AuditLines>(whole).size());
    QVERIFY(std::get<AuditLines>(chunked) == std::get<AuditLines>(whole));
}

// A repeated id is skipped across chunks too, and a list broken past the first chunk gives the
// whole reading's error, not the members read so far.
void TestAdmin::membersReadInChunksAsWhole()
{
    QByteArray body = "[";
    for (int i = 0; i < 1500; ++i)
        body += (i ? "," : "") + QStringLiteral(R"({"account":{"id":"u-%1","display_name":"N%2"}})").arg(i == 1200 ? 5 : i).arg(i).toUtf8();
    const QList<AdminMember> chunked = std::get<0>(readMembersReply(body + "]"));
    QCOMPARE(chunked, std::get<0>(readMembers(decodeReply(body + "]"))));
    QCOMPARE(chunked.size(), 1499);
    QCOMPARE(chunked.at(5).name, QStringLiteral("N5"));
    QCOMPARE(std::get<QString>(readMembersReply(body + ",{]")), QStringLiteral("Réponse de l'agent illisible (JSON invalide)."));
}

void TestAdmin::readersRefuseWrongShapesAndSkipBadElements()
{
    const auto wrong = readMembers(parse(R"({"users":[]})"));
    QCOMPARE(std::get<QString>(wrong), QStringLiteral("Réponse inattendue de l'agent : liste attendue pour /v1/admin/users"));
    QVERIFY(std::holds_alternative<QString>(readInvites(QJsonValue(3))));
    QVERIFY(std::holds_alternative<QString>(readAudit(QJsonValue(QStringLiteral("rien")))));
    QVERIFY(std::holds_alternative<QString>(readDevices(QJsonValue())));

    // Members without an account or an id are skipped, and a repeated id shows once.
    const auto members = std::get<0>(readMembers(parse(R"([7, {"devices":2}, {"account":{"id":5}},
        {"account":{"id":"u-a","display_name":"A"}}, {"account":{"id":"u-a","display_name":"A bis"}},
        {"account":{"id":"u-b","display_name":"B","role":"admin"},"devices":"beaucoup"}])")));
    QCOMPARE(members.size(), 2);
    QCOMPARE(members[0].name, QStringLiteral("A"));
    QCOMPARE(members[1].devices, 0);
    const auto invites = std::get<0>(readInvites(parse(R"([{"role":"member"},{"code":"X-1"},{"code":"X-1"}])")));
    QCOMPARE(invites.size(), 1);
    QCOMPARE(invites[0].role, QStringLiteral("member"));
    // The same words twice are two events.
    const auto audit = std::get<0>(readAudit(parse(R"([{"action":"a"},{"action":"a"},"x"])")));
    QCOMPARE(audit.size(), 2);
}

void TestAdmin::pageLoadFailsOnAnyWrongAnswer()
{
    const QByteArray users(R"([{"account":{"id":"u-a"}}])"), invites("[]"), audit("[]");
    const auto moderator = std::get<AdminLists>(readAdminLists(users, invites, std::nullopt));
    QCOMPARE(moderator.members.size(), 1);
    QVERIFY(!moderator.audit);
    QVERIFY(std::get<AdminLists>(readAdminLists(users, invites, audit)).audit);
    QCOMPARE(std::get<QString>(readAdminLists(users, invites, QByteArray("{}"))),
             QStringLiteral("Réponse inattendue de l'agent : liste attendue pour /v1/admin/audit"));
    QVERIFY(std::holds_alternative<QString>(readAdminLists(users, "{}", audit)));
    QCOMPARE(std::get<QString>(readAdminLists("[", invites, audit)), QStringLiteral("Réponse de l'agent illisible (JSON invalide)."));
}

void TestAdmin::confirmations()
{
    const Confirmation ban = banConfirmation(member(QStringLiteral("u-lea"), QStringLiteral("member")));
    QCOMPARE(ban.title, QStringLiteral("Bannir Léa Dubois ?"));
    QCOMPARE(ban.action, QStringLiteral("Bannir définitivement"));
    QVERIFY(ban.text.startsWith(QStringLiteral("Son compte est supprimé : amis, groupes, cercles et appareils.")));
    QVERIFY(ban.text.endsWith(QStringLiteral("il repartira de zéro. C'est définitif.")));
    const AdminDevice phone{QStringLiteral("d-1"), QStringLiteral("Téléphone"), false, true, std::nullopt};
    const Confirmation revoke = revokeConfirmation(phone, QStringLiteral("Léa Dubois"));
    QCOMPARE(revoke.title, QStringLiteral("Révoquer « Téléphone » de Léa Dubois ?"));
    QCOMPARE(revoke.text, QStringLiteral("L'appareil est coupé tout de suite et ses partages disparaissent. Léa Dubois est "
                                         "prévenu sur ses autres appareils ; pour le remettre, il lui faudra un nouveau code."));
    QCOMPARE(revoke.action, QStringLiteral("Révoquer"));
    const AdminRequest request = revokeRequest(phone);
    QCOMPARE(request.method, QByteArray("DELETE"));
    QCOMPARE(request.path, QStringLiteral("/v1/admin/devices/d-1"));
    QCOMPARE(request.message, QStringLiteral("« Téléphone » est révoqué"));
    const AdminRequest withdraw = withdrawInviteRequest(*NetworkInvite::fromJson(parse(R"({"code":"BIEN-VENU-ECHO"})")));
    QCOMPARE(withdraw.path, QStringLiteral("/v1/admin/invites/BIEN-VENU-ECHO"));
    QCOMPARE(withdraw.method, QByteArray("DELETE"));
}

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"

#include "agent.h"
#include "agent_fixture.h"

#include <QDir>
#include <QTest>

// The user's own shares, agents, and the simulated coordinator: people, groups and their
// roles, circles, codes that expire or run out, administration with its audit log.
class TestDevagentCoordinator : public QObject
{
    Q_OBJECT

    static QStringList ids(const QJsonArray &list, const char *key = "id")
    {
        QStringList out;
        for (const auto &v : list)
            out << v.toObject().value(key).toString();
        return out;
    }
    static QJsonArray grants(const char *kind, const char *name, const char *rights)
    {
        return {QJsonObject{{"subject", QJsonObject{{"kind", kind}, {"name", name}}}, {"rights", rights}}};
    }
    static void setMyRole(AgentFixture &f, const QString &role)
    {
        f.edit([&](Agent &a) { a.account(a.m.local.me)->role = role; });
    }
    static QJsonObject group(AgentFixture &f, const QString &id)
    {
        for (const auto &g : f.get("/api/coord/v1/groups").object().value("groups").toArray())
            if (g.toObject().value("id") == id)
                return g.toObject();
        return {};
    }

private Q_SLOTS:
    void myShares();
    void meSettingsAndDevices();
    void agentManagement();
    void friends();
    void groupRoles_data();
    void groupRoles();
    void groupCodesAndInvitations();
    void circles();
    void administration();
    void moderatorLimits();
    void simulatedEvents();
};

void TestDevagentCoordinator::myShares()
{
    AgentFixture f;
    const auto seeded = f.get("/api/shares").list();
    QCOMPARE(seeded.size(), 1);
    const auto first = seeded.first().toObject();
    QCOMPARE(first.value("name").toString(), QStringLiteral("Mon dossier partagé"));
    QCOMPARE(first.value("grants").toArray().size(), 3);
    QVERIFY(QDir(first.value("path").toString()).exists());

    const QString folder = f.home() + "/Projets photo";
    QVERIFY(QDir().mkpath(folder));
    const auto created = f.post("/api/shares", {{"path", folder}, {"name", "  "}, {"grants", grants("circle", "c-proches", "read_write")}});
    QCOMPARE(created.status, 201);
    QCOMPARE(created.object().value("name").toString(), QStringLiteral("Projets photo"));  // the folder's name by default
    const QString id = created.object().value("id").toString();
    QCOMPARE(f.post("/api/shares", {{"path", folder}, {"grants", QJsonArray()}}).error(), QStringLiteral("Ce dossier est déjà partagé."));
    QCOMPARE(f.post("/api/shares", {{"path", QString(f.home() + "/absent")}, {"grants", QJsonArray()}}).status, 404);
    QCOMPARE(f.post("/api/shares", {{"path", "relatif"}, {"grants", QJsonArray()}}).status, 404);

    QCOMPARE(f.call("PUT", "/api/shares/" + id, {{"name", "Photos du club"}, {"grants", grants("group", "g-rando", "drop")}}).status, 200);
    const auto changed = f.get("/api/shares").list().last().toObject();
    QCOMPARE(changed.value("name").toString(), QStringLiteral("Photos du club"));
    QCOMPARE(changed.value("grants"), QJsonValue(grants("group", "g-rando", "drop")));
    QCOMPARE(f.call("DELETE", "/api/shares/" + id).status, 200);
    QCOMPARE(f.get("/api/shares").list().size(), 1);
    QCOMPARE(f.call("DELETE", "/api/shares/" + id).status, 404);
    QVERIFY(QDir(folder).exists());  // stopping a share never touches the folder
}

void TestDevagentCoordinator::meSettingsAndDevices()
{
    AgentFixture f;
    const auto me = f.get("/api/me").object();
    const QString local = f.get("/api/status").object().value("device_id").toString();
    QVERIFY(ids(me.value("devices").toArray()).contains(local));
    for (const auto &v : me.value("devices").toArray()) {
        const auto d = v.toObject();
        QVERIFY(d.value("name").isString() && d.value("agent").isBool() && d.value("online").isBool());
    }
    QCOMPARE(me.value("notices").toArray().size(), 1);
    QVERIFY(me.value("notices").toArray().first().toObject().value("at").isDouble());

    const auto coordMe = f.get("/api/coord/v1/me").object();
    QCOMPARE(coordMe.value("user").toObject().value("role").toString(), QStringLiteral("admin"));
    QCOMPARE(coordMe.value("user").toObject().value("agents"), QJsonValue(true));
    QCOMPARE(coordMe.value("devices"), me.value("devices"));
    QCOMPARE(f.call("PUT", "/api/coord/v1/me", {{"name", "  Camille M.  "}}).status, 200);
    QCOMPARE(f.get("/api/status").object().value("display_name").toString(), QStringLiteral("Camille M."));
    QCOMPARE(f.call("PUT", "/api/coord/v1/me", {{"name", " "}}).status, 400);

    QCOMPARE(f.call("PUT", "/api/settings", {{"download_dir", "relatif/dossier"}}).status, 400);
    const QString dir = f.home() + "/Nouveaux reçus";
    QCOMPARE(f.call("PUT", "/api/settings", {{"download_dir", dir}}).status, 200);
    QCOMPARE(QDir::fromNativeSeparators(f.get("/api/status").object().value("download_dir").toString()), dir);

    const auto code = f.post("/api/invite-device").object().value("code").toString();
    QVERIFY(QRegularExpression("^[A-Z]{4}-[A-Z]{4}-[A-Z]{4}$").match(code).hasMatch());

    // Revoking one of the user's devices removes it; this device cannot revoke itself.
    QCOMPARE(f.call("DELETE", "/api/coord/v1/me/devices/d-camille-portable").status, 200);
    QVERIFY(!ids(f.get("/api/me").object().value("devices").toArray()).contains("d-camille-portable"));
    QCOMPARE(f.call("DELETE", "/api/coord/v1/me/devices/" + local).status, 400);
    QCOMPARE(f.call("DELETE", "/api/coord/v1/me/devices/d-lea-pc").status, 404);
}

void TestDevagentCoordinator::agentManagement()
{
    AgentFixture f;
    const auto manage = [&](const QString &agent, QJsonObject body) { return f.post("/api/agents/" + agent + "/manage", body); };
    const auto info = manage("d-serveur", {{"do", "info"}});
    QCOMPARE(info.status, 200);
    QCOMPARE(info.object().value("roots").toArray().size(), 2);
    const auto root = info.object().value("roots").toArray().first().toObject();
    QVERIFY(root.value("free").toDouble() > 0 && root.value("total").toDouble() >= root.value("free").toDouble());
    QCOMPARE(ids(info.object().value("shares").toArray(), "name"), QStringList{"Sauvegardes"});
    QVERIFY(info.object().value("version").isString());

    const auto top = manage("d-serveur", {{"do", "browse"}, {"path", ""}}).object();
    QCOMPARE(top.value("path").toString(), QString());
    QCOMPARE(ids(top.value("entries").toArray(), "name"), (QStringList{"Données", "Médias"}));
    const QString rootPath = top.value("entries").toArray().first().toObject().value("path").toString();
    const auto inside = manage("d-serveur", {{"do", "browse"}, {"path", rootPath}}).object();
    QCOMPARE(inside.value("path").toString(), rootPath);
    QCOMPARE(inside.value("parent").toString(), QString());
    QCOMPARE(ids(inside.value("entries").toArray(), "name"), (QStringList{"Archives", "Lisez-moi.txt"}));
    const QString archives = inside.value("entries").toArray().first().toObject().value("path").toString();
    QCOMPARE(manage("d-serveur", {{"do", "browse"}, {"path", archives}}).object().value("parent").toString(), rootPath);
    QCOMPARE(manage("d-serveur", {{"do", "browse"}, {"path", f.home()}}).status, 403);
    QCOMPARE(manage("d-serveur", {{"do", "browse"}, {"path", QString(rootPath + "/../..")}}).status, 400);

    const QString year = archives + "/2023";
    QCOMPARE(manage("d-serveur", {{"do", "add_share"}, {"path", year}, {"name", "Archives 2023"}, {"grants", grants("user", "u-lea", "read")}}).status, 200);
    QCOMPARE(manage("d-serveur", {{"do", "add_share"}, {"path", f.home()}, {"name", "Tout"}, {"grants", QJsonArray()}}).status, 403);
    auto shares = manage("d-serveur", {{"do", "info"}}).object().value("shares").toArray();
    QCOMPARE(shares.size(), 2);
    const QString id = shares.last().toObject().value("id").toString();
    QCOMPARE(manage("d-serveur", {{"do", "update_share"}, {"id", id}, {"name", "Archives"}, {"grants", grants("group", "g-famille", "read")}}).status, 200);
    QCOMPARE(manage("d-serveur", {{"do", "info"}}).object().value("shares").toArray().last().toObject().value("name").toString(), QStringLiteral("Archives"));
    QCOMPARE(manage("d-serveur", {{"do", "remove_share"}, {"id", id}}).status, 200);
    QCOMPARE(manage("d-serveur", {{"do", "remove_share"}, {"id", id}}).status, 404);
    QCOMPARE(manage("d-serveur", {{"do", "reboot"}}).status, 400);

    QCOMPARE(manage("d-lea-pc", {{"do", "info"}}).status, 404);  // not an agent
    QCOMPARE(f.post("/sim/device", {{"id", "d-boitier"}, {"online", false}}).status, 200);
    QCOMPARE(manage("d-boitier", {{"do", "info"}}).error(), QStringLiteral("Cet appareil n'est pas joignable."));
    f.edit([](Agent &a) { a.device("d-boitier")->owner = "u-sarah"; });
    QCOMPARE(manage("d-boitier", {{"do", "info"}}).status, 403);

    QVERIFY(!f.post("/api/coord/v1/me/agent-invite").object().value("code").toString().isEmpty());
    // Revoking an agent takes its shares with it.
    QCOMPARE(f.call("DELETE", "/api/coord/v1/me/devices/d-serveur").status, 200);
    QCOMPARE(manage("d-serveur", {{"do", "info"}}).status, 404);
    f.edit([](Agent &a) { QVERIFY(!a.share("sh-sauvegardes")); });
}

void TestDevagentCoordinator::friends()
{
    AgentFixture f;
    auto fr = f.get("/api/coord/v1/friends").object();
    QCOMPARE(ids(fr.value("incoming").toArray()), QStringList{"u-ines"});
    QCOMPARE(ids(fr.value("outgoing").toArray()), QStringList{"u-julien"});
    QCOMPARE(fr.value("friends").toArray().size(), 4);
    QVERIFY(fr.value("incoming").toArray().first().toObject().value("friend_code").isString());

    const auto asked = f.post("/api/coord/v1/friends", {{"friend_code", " theo-4486 "}});
    QCOMPARE(asked.status, 200);
    QCOMPARE(asked.object().value("message").toString(), QStringLiteral("Demande envoyée à Théo Fontaine"));
    QCOMPARE(f.post("/api/coord/v1/friends", {{"friend_code", "THEO-4486"}}).status, 409);
    QCOMPARE(f.post("/api/coord/v1/friends", {{"friend_code", "KQ7M-4TZP"}}).error(), QStringLiteral("C'est ton propre code ami."));
    QCOMPARE(f.post("/api/coord/v1/friends", {{"friend_code", "XXXX-0000"}}).status, 404);
    QCOMPARE(f.post("/api/coord/v1/friends", {{"user", "u-lea"}}).status, 409);
    // Asking someone who already asked makes friends at once.
    QCOMPARE(f.post("/api/coord/v1/friends", {{"user", "u-ines"}}).object().value("message").toString(), QStringLiteral("Inès Lefèvre est ton ami"));

    QCOMPARE(f.post("/api/coord/v1/friends/u-julien/accept").status, 404);  // one cannot accept one's own request
    QCOMPARE(f.call("DELETE", "/api/coord/v1/friends/u-julien").status, 200);
    QCOMPARE(f.call("DELETE", "/api/coord/v1/friends/u-hugo").status, 200);
    fr = f.get("/api/coord/v1/friends").object();
    QVERIFY(ids(fr.value("friends").toArray()).contains("u-ines"));
    QVERIFY(!ids(fr.value("friends").toArray()).contains("u-hugo"));
    QCOMPARE(fr.value("outgoing").toArray().size(), 1);
    // A former friend leaves the user's circles.
    for (const auto &c : f.get("/api/coord/v1/circles").list())
        QVERIFY(!ids(c.toObject().value("members").toArray()).contains("u-hugo"));
    QCOMPARE(f.call("DELETE", "/api/coord/v1/friends/u-hugo").status, 404);
}

void TestDevagentCoordinator::groupRoles_data()
{
    QTest::addColumn<QString>("myRole");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    // In "Famille Martin": Léa is manager, Hugo and Chloé members.
    QTest::newRow("owner renames") << "owner" << "PUT" << "" << QJsonObject{{"name", "Les Martin"}} << 200;
    QTest::newRow("manager renames") << "manager" << "PUT" << "" << QJsonObject{{"name", "Les Martin"}} << 200;
    QTest::newRow("member cannot rename") << "member" << "PUT" << "" << QJsonObject{{"name", "Les Martin"}} << 403;
    QTest::newRow("empty name refused") << "owner" << "PUT" << "" << QJsonObject{{"name", "  "}} << 400;
    QTest::newRow("owner deletes the group") << "owner" << "DELETE" << "" << QJsonObject{} << 200;
    QTest::newRow("manager cannot delete the group") << "manager" << "DELETE" << "" << QJsonObject{} << 403;
    QTest::newRow("owner names a manager") << "owner" << "POST" << "/members/u-hugo/role" << QJsonObject{{"role", "manager"}} << 200;
    QTest::newRow("manager cannot change roles") << "manager" << "POST" << "/members/u-hugo/role" << QJsonObject{{"role", "manager"}} << 403;
    QTest::newRow("unknown role") << "owner" << "POST" << "/members/u-hugo/role" << QJsonObject{{"role", "chef"}} << 400;
    QTest::newRow("owner removes a manager") << "owner" << "DELETE" << "/members/u-lea" << QJsonObject{} << 200;
    QTest::newRow("manager removes a member") << "manager" << "DELETE" << "/members/u-hugo" << QJsonObject{} << 200;
    QTest::newRow("member cannot remove a member") << "member" << "DELETE" << "/members/u-hugo" << QJsonObject{} << 403;
    QTest::newRow("nobody removes himself") << "owner" << "DELETE" << "/members/u-camille" << QJsonObject{} << 400;
    QTest::newRow("manager creates a code") << "manager" << "POST" << "/codes" << QJsonObject{{"expires_in", 3600}, {"max_uses", 5}} << 201;
    QTest::newRow("member cannot create a code") << "member" << "POST" << "/codes" << QJsonObject{{"expires_in", QJsonValue()}, {"max_uses", QJsonValue()}} << 403;
    QTest::newRow("member invites a friend") << "member" << "POST" << "/invite" << QJsonObject{{"user", "u-nathan"}} << 200;
    QTest::newRow("nobody invites a stranger") << "owner" << "POST" << "/invite" << QJsonObject{{"user", "u-theo"}} << 403;
    QTest::newRow("nobody invites a member") << "owner" << "POST" << "/invite" << QJsonObject{{"user", "u-hugo"}} << 409;
}

void TestDevagentCoordinator::groupRoles()
{
    QFETCH(QString, myRole);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    AgentFixture f;
    f.edit([&](Agent &a) {
        auto &members = a.group("g-famille")->members;
        for (Member &m : members)
            if (m.user == "u-camille")
                m.role = myRole;
        if (myRole != "owner")
            members[1].role = "owner";  // Léa takes the lead
        if (myRole == "member")
            members[2].role = "manager";
    });
    const auto a = f.call(method.toLatin1().constData(), "/api/coord/v1/groups/g-famille" + path, body);
    QCOMPARE(a.status, status);
    if (status >= 400)
        QVERIFY(!a.error().isEmpty());
    const auto g = group(f, "g-famille");
    QCOMPARE(g.value("my_role").toString(), myRole == "owner" && method == "DELETE" && path.isEmpty() && status == 200 ? QString() : myRole);
    // Only those who manage see the group's codes.
    if (!g.isEmpty())
        QCOMPARE(g.value("codes").toArray().isEmpty(), myRole == "member");
}

void TestDevagentCoordinator::groupCodesAndInvitations()
{
    AgentFixture f;
    // The only owner cannot step down or leave while others remain.
    QCOMPARE(f.post("/api/coord/v1/groups/g-famille/members/u-camille/role", {{"role", "member"}}).status, 409);
    QCOMPARE(f.post("/api/coord/v1/groups/g-famille/leave").status, 409);

    const auto code = f.post("/api/coord/v1/groups/g-famille/codes", {{"expires_in", 3600}, {"max_uses", 1}});
    QCOMPARE(code.status, 201);
    const QString c = code.object().value("code").toString();
    auto listed = group(f, "g-famille").value("codes").toArray();
    QVERIFY(ids(listed, "code").contains(c));
    for (const auto &v : listed)
        if (v.toObject().value("code") == c) {
            QCOMPARE(v.toObject().value("max_uses").toInt(), 1);
            QVERIFY(qAbs(v.toObject().value("expires_at").toDouble() - (QDateTime::currentSecsSinceEpoch() + 3600)) < 5);
            QCOMPARE(v.toObject().value("uses").toInt(), 0);
        }
    QCOMPARE(f.call("DELETE", "/api/coord/v1/groups/g-famille/codes/" + c).status, 200);
    QVERIFY(!ids(group(f, "g-famille").value("codes").toArray(), "code").contains(c));

    // Leaving, then coming back with a code; an expired or used-up code is refused.
    QCOMPARE(f.post("/api/coord/v1/groups/g-rando/leave").status, 200);
    QVERIFY(group(f, "g-rando").isEmpty());
    f.edit([](Agent &a) {
        a.m.codes.append(Code{"PERI-MEPE-RIME", "group", "g-rando", {}, {}, {}, Agent::now() - 10, {}, 0});
        a.m.codes.append(Code{"UNEF-OISE-ULEM", "group", "g-rando", {}, {}, {}, {}, 1, 1});
    });
    QCOMPARE(f.post("/api/coord/v1/groups/join", {{"code", "PERI-MEPE-RIME"}}).error(), QStringLiteral("Ce code a expiré."));
    QCOMPARE(f.post("/api/coord/v1/groups/join", {{"code", "UNEF-OISE-ULEM"}}).error(), QStringLiteral("Ce code a déjà servi."));
    QCOMPARE(f.post("/api/coord/v1/groups/join", {{"code", "DEMO-FENU-JOIN"}}).status, 404);  // a network code is not a group code
    const auto joined = f.post("/api/coord/v1/groups/join", {{"code", "rand-over-cors"}});
    QCOMPARE(joined.status, 200);
    QCOMPARE(joined.object().value("group_name").toString(), QStringLiteral("Randonnée Vercors"));
    QCOMPARE(group(f, "g-rando").value("my_role").toString(), QStringLiteral("member"));
    QCOMPARE(f.post("/api/coord/v1/groups/join", {{"code", "RAND-OVER-CORS"}}).status, 409);

    // The waiting invitation, accepted; a new one from the simulation, declined.
    auto inv = f.get("/api/coord/v1/groups").object().value("invitations").toArray();
    QCOMPARE(inv.size(), 1);
    QCOMPARE(inv.first().toObject().value("group_name").toString(), QStringLiteral("Atelier photo"));
    QCOMPARE(inv.first().toObject().value("from").toObject().value("display_name").toString(), QStringLiteral("Manon Girard"));
    QCOMPARE(f.post("/api/coord/v1/groups/g-photo/accept").status, 200);
    QCOMPARE(group(f, "g-photo").value("members").toArray().size(), 3);
    const QString other = f.post("/sim/group-invitation", {{"name", "Chorale"}}).object().value("group").toString();
    QCOMPARE(f.post("/api/coord/v1/groups/" + other + "/decline").status, 200);
    QCOMPARE(f.get("/api/coord/v1/groups").object().value("invitations").toArray().size(), 0);
    QCOMPARE(f.post("/api/coord/v1/groups/" + other + "/accept").status, 404);

    const auto created = f.post("/api/coord/v1/groups", {{"name", "Colocation"}});
    QCOMPARE(created.status, 201);
    const auto mine = group(f, created.object().value("id").toString());
    QCOMPARE(mine.value("my_role").toString(), QStringLiteral("owner"));
    QCOMPARE(mine.value("members").toArray().first().toObject().value("user").toObject().value("display_name").toString(), QStringLiteral("Camille Martin"));
    // The last member leaving ends the group.
    QCOMPARE(f.post("/api/coord/v1/groups/" + mine.value("id").toString() + "/leave").status, 200);
    QVERIFY(group(f, mine.value("id").toString()).isEmpty());
}

void TestDevagentCoordinator::circles()
{
    AgentFixture f;
    auto list = f.get("/api/coord/v1/circles").list();
    QCOMPARE(ids(list, "name"), QStringList{"Proches"});  // other people's circles stay private
    const auto created = f.post("/api/coord/v1/circles", {{"name", "Voisins"}});
    QCOMPARE(created.status, 201);
    const QString id = created.object().value("id").toString();
    QCOMPARE(f.call("PUT", "/api/coord/v1/circles/" + id, {{"name", "Voisins"}, {"members", QJsonArray{"u-lea", "u-theo"}}}).error(),
             QStringLiteral("Un cercle ne peut contenir que tes amis."));
    QCOMPARE(f.call("PUT", "/api/coord/v1/circles/" + id, {{"name", ""}, {"members", QJsonArray{}}}).status, 400);
    QCOMPARE(f.call("PUT", "/api/coord/v1/circles/" + id, {{"name", "Voisins du 3e"}, {"members", QJsonArray{"u-nathan", "u-chloe"}}}).status, 200);
    list = f.get("/api/coord/v1/circles").list();
    const auto circle = list.last().toObject();
    QCOMPARE(circle.value("name").toString(), QStringLiteral("Voisins du 3e"));
    QCOMPARE(ids(circle.value("members").toArray()), (QStringList{"u-nathan", "u-chloe"}));
    QCOMPARE(circle.value("members").toArray().first().toObject().value("display_name").toString(), QStringLiteral("Nathan Moreau"));
    QCOMPARE(f.call("DELETE", "/api/coord/v1/circles/" + id).status, 200);
    QCOMPARE(f.call("DELETE", "/api/coord/v1/circles/c-chloe").status, 404);  // Chloé's, not the user's
}

void TestDevagentCoordinator::administration()
{
    AgentFixture f;
    const auto users = f.get("/api/coord/v1/admin/users").list();
    QCOMPARE(users.size(), 10);
    const auto entry = users.first().toObject();
    for (const char *key : {"id", "display_name", "role", "friend_code"})
        QVERIFY2(entry.value("account").toObject().value(key).isString(), key);
    QVERIFY(entry.value("account").toObject().value("protected").isBool());
    QVERIFY(entry.value("devices").isDouble() && entry.value("created_at").isDouble());
    const int auditBefore = f.get("/api/coord/v1/admin/audit").list().size();

    QCOMPARE(f.post("/api/coord/v1/admin/users/u-theo/role", {{"role", "moderator"}}).status, 200);
    QCOMPARE(f.post("/api/coord/v1/admin/users/u-theo/role", {{"role", "admin"}}).status, 400);
    QCOMPARE(f.post("/api/coord/v1/admin/users/u-camille/role", {{"role", "member"}}).status, 400);
    QCOMPARE(f.post("/api/coord/v1/admin/users/u-theo/agents", {{"agents", true}}).status, 200);
    QCOMPARE(f.post("/api/coord/v1/admin/users/u-theo/protect", {{"protected", true}}).status, 200);
    const auto devices = f.get("/api/coord/v1/admin/users/u-lea/devices").list();
    QCOMPARE(ids(devices), (QStringList{"d-lea-pc", "d-lea-portable"}));
    QCOMPARE(f.call("DELETE", "/api/coord/v1/admin/devices/d-lea-portable").status, 200);
    QCOMPARE(f.get("/api/coord/v1/admin/users/u-lea/devices").list().size(), 1);
    QVERIFY(f.remote("Musique").isEmpty());  // the revoked device's shares are gone

    const auto invite = f.post("/api/coord/v1/admin/invites", {{"expires_in", 86400}, {"max_uses", QJsonValue()}, {"role", "moderator"}, {"note", "Pour Bertrand"}});
    QCOMPARE(invite.status, 201);
    QCOMPARE(invite.object().value("role").toString(), QStringLiteral("moderator"));
    const QString code = invite.object().value("code").toString();
    const auto invites = f.get("/api/coord/v1/admin/invites").list();
    QVERIFY(ids(invites, "code").contains(code));
    QVERIFY(!ids(invites, "code").contains("VIEU-XCOD-EPAS"));  // expired codes are not listed
    QVERIFY(!ids(invites, "code").contains("DEJA-SERV-IFIN"));  // neither are used-up ones
    for (const auto &v : invites)
        if (v.toObject().value("code") == code) {
            QCOMPARE(v.toObject().value("note").toString(), QStringLiteral("Pour Bertrand"));
            QCOMPARE(v.toObject().value("created_by").toString(), QStringLiteral("Camille Martin"));
            QVERIFY(v.toObject().value("max_uses").isNull());
        }
    QCOMPARE(f.call("DELETE", "/api/coord/v1/admin/invites/" + code).status, 200);
    QCOMPARE(f.call("DELETE", "/api/coord/v1/admin/invites/" + code).status, 404);

    // A ban removes the account and everything hanging on it.
    QCOMPARE(f.post("/api/coord/v1/admin/users/u-nathan/ban").status, 200);
    bool nathanSeen = false;
    for (const auto &u : f.get("/api/coord/v1/admin/users").list())
        nathanSeen = nathanSeen || u.toObject().value("account").toObject().value("id") == "u-nathan";
    QVERIFY(!nathanSeen);
    QVERIFY(f.remote("Rando Vercors").isEmpty());
    QVERIFY(!ids(f.get("/api/coord/v1/friends").object().value("friends").toArray()).contains("u-nathan"));
    const auto rando = group(f, "g-rando");
    QCOMPARE(rando.value("members").toArray().size(), 3);
    bool hasOwner = false;
    for (const auto &m : rando.value("members").toArray())
        hasOwner = hasOwner || m.toObject().value("role") == "owner";
    QVERIFY(hasOwner);  // the group gets a new owner
    QCOMPARE(f.post("/api/coord/v1/admin/users/u-nathan/ban").status, 404);

    // Every one of those actions left its line in the audit log, newest first.
    const auto audit = f.get("/api/coord/v1/admin/audit").list();
    QCOMPARE(audit.size(), auditBefore + 7);
    const auto last = audit.first().toObject();
    QCOMPARE(last.value("action").toString(), QStringLiteral("a banni"));
    QCOMPARE(last.value("target").toString(), QStringLiteral("Nathan Moreau"));
    QCOMPARE(last.value("actor").toString(), QStringLiteral("Camille Martin"));
    QVERIFY(last.value("at").toDouble() >= QDateTime::currentSecsSinceEpoch() - 5);
}

void TestDevagentCoordinator::moderatorLimits()
{
    AgentFixture f;
    setMyRole(f, "moderator");
    QCOMPARE(f.get("/api/coord/v1/admin/users").status, 200);
    QCOMPARE(f.get("/api/coord/v1/admin/audit").status, 403);
    QCOMPARE(f.post("/api/coord/v1/admin/users/u-theo/role", {{"role", "moderator"}}).status, 403);
    QCOMPARE(f.post("/api/coord/v1/admin/invites", {{"expires_in", 3600}, {"max_uses", 1}, {"role", "moderator"}}).error(),
             QStringLiteral("Seul un administrateur peut inviter un modérateur."));
    const auto invite = f.post("/api/coord/v1/admin/invites", {{"expires_in", 3600}, {"max_uses", 1}});
    QCOMPARE(invite.status, 201);
    QCOMPARE(invite.object().value("role").toString(), QStringLiteral("member"));
    QCOMPARE(f.post("/api/coord/v1/admin/users/u-manon/ban").status, 403);  // a protected moderator
    QCOMPARE(f.get("/api/coord/v1/admin/users/u-manon/devices").status, 403);
    QCOMPARE(f.call("DELETE", "/api/coord/v1/admin/devices/d-manon-pc").status, 403);
    QCOMPARE(f.post("/api/coord/v1/admin/users/u-theo/ban").status, 200);
    setMyRole(f, "member");
    QCOMPARE(f.get("/api/coord/v1/admin/users").status, 403);
    QCOMPARE(f.get("/api/coord/v1/admin/invites").status, 403);
}

void TestDevagentCoordinator::simulatedEvents()
{
    AgentFixture f;
    const QString from = f.post("/sim/friend-request").object().value("from").toString();
    QVERIFY(!from.isEmpty());
    QCOMPARE(f.get("/api/coord/v1/friends").object().value("incoming").toArray().size(), 2);
    QCOMPARE(f.post("/sim/notice", {{"text", "Connexion depuis un nouvel appareil."}}).status, 200);
    const auto notices = f.get("/api/coord/v1/me").object().value("notices").toArray();
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices.first().toObject().value("text").toString(), QStringLiteral("Connexion depuis un nouvel appareil."));
    QCOMPARE(f.post("/sim/device", {{"id", "d-inconnu"}, {"online", true}}).status, 404);
    QCOMPARE(f.post("/sim/rate", {{"rate", 0}}).status, 400);
}

QTEST_GUILESS_MAIN(TestDevagentCoordinator)
#include "tst_devagent_coordinator.moc"

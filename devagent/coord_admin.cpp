/*
 * Serves the requests of admins and moderators about accounts, devices, network invitations and
 * the audit log. Each handler first checks the role of this device's own account through staff or
 * adminOnly, then looks up its target, and only then reads or changes the lists in a.m. A refusal
 * leaves through fail before anything has changed, and each change ends with an audit entry.
 * coordAdminRoutes ties the handlers to their paths, whose captured parts arrive in q.args.
 */
#include "agent.h"
#include "codes.h"
#include "routes.h"
#include "views.h"

namespace {

// These strings are what accounts store and also what requests send, so changing one breaks the
// comparison with roles already stored. joinNetwork writes the same "member" text by itself.
const QString admin = QStringLiteral("admin"), moderator = QStringLiteral("moderator"), member = QStringLiteral("member");

Account &staff(Agent &a)
{
    Account &me = a.meAccount();
    if (me.role != admin && me.role != moderator)
        fail(403, QStringLiteral("Réservé aux administrateurs et modérateurs du réseau."));
    return me;
}

Account &adminOnly(Agent &a)
{
    Account &me = a.meAccount();
    if (me.role != admin)
        fail(403, QStringLiteral("Réservé aux administrateurs du réseau."));
    return me;
}

// Finds the target of an action on someone else. An unknown id gives 404 and the caller's own id
// gives 400, so nobody can demote, ban or unprotect themselves through the routes that use it.
Account &other(Agent &a, const Account &me, const QString &id)
{
    Account *x = a.account(id);
    if (!x)
        fail(404, QStringLiteral("Ce compte n'existe pas."));
    if (x->id == me.id)
        fail(400, QStringLiteral("Tu ne peux pas faire cela sur ton propre compte."));
    return *x;
}

// A moderator acts only on plain members that nobody protected.
void mayTouch(const Account &me, const Account &x)
{
    // The whole test applies to moderators: for an admin the first part is false and nothing is
    // refused. A caller that must also spare admins from admins has to check that itself, as ban
    // does.
    if (me.role != admin && (x.role != member || x.prot))
        fail(403, QStringLiteral("Ce compte est protégé : seul un administrateur peut faire cela."));
}

int deviceCount(Agent &a, const QString &user)
{
    return int(std::count_if(a.m.devices.begin(), a.m.devices.end(), [&](const Device &d) { return d.owner == user; }));
}

QJsonArray usersJson(Agent &a)
{
    QJsonArray out;
    for (const Account &x : a.m.accounts)
        out.append(QJsonObject{{"account", QJsonObject{{"id", x.id}, {"display_name", x.name}, {"role", x.role},
                                                       {"protected", x.prot}, {"agents", x.agents}, {"friend_code", x.friendCode}}},
                               {"devices", deviceCount(a, x.id)}, {"created_at", double(x.createdAt)}});
    return out;
}

QJsonArray invitesJson(Agent &a)
{
    QJsonArray out;
    for (const Code &c : a.m.codes) {
        // A missing expiry or use limit passes its half of the test. With maxUses 1 and uses 1, 1
        // < 1 is false, so a spent code is left out of the answer although it stays in a.m.codes.
        const bool valid = (!c.expiresAt || *c.expiresAt >= Agent::now()) && (!c.maxUses || c.uses < *c.maxUses);
        if (c.kind == u"network" && valid)
            out.append(codeJson(c));
    }
    return out;
}

Reply setRole(Agent &a, Request &q)
{
    const Account &me = adminOnly(a);
    Account &x = other(a, me, q.args[0]);
    const QString role = q.text("role");
    if (role != moderator && role != member)
        fail(400, QStringLiteral("Rôle inconnu : %1.").arg(role));
    // Admin can be neither given (the check above) nor taken away here, so this route leaves the
    // set of admins as it is.
    if (x.role == admin)
        fail(403, QStringLiteral("Le rôle d'un administrateur ne se change pas ici."));
    x.role = role;
    a.audit(role == moderator ? QStringLiteral("a nommé modérateur") : QStringLiteral("a retiré le rôle de modérateur à"), x.name);
    return Reply();
}

Reply ban(Agent &a, Request &q)
{
    const Account &me = staff(a);
    const Account &x = other(a, me, q.args[0]);
    // Needed besides mayTouch, which lets an admin through whatever the target's role is.
    if (x.role == admin)
        fail(403, QStringLiteral("Un administrateur ne peut pas être banni."));
    mayTouch(me, x);
    // Copied because x refers to the account about to be removed, while the audit entry still
    // needs the name afterwards.
    const QString name = x.name;
    a.removeAccount(x.id);
    a.audit(QStringLiteral("a banni"), name);
    return Reply();
}

Reply revoke(Agent &a, Request &q)
{
    const Account &me = staff(a);
    const Device *d = a.device(q.args[0]);
    if (!d)
        fail(404, QStringLiteral("Cet appareil n'existe pas."));
    // The device this agent runs on must leave through its own settings, so its entry is not
    // dropped from here.
    if (d->id == a.m.local.deviceId)
        fail(400, QStringLiteral("Pour retirer cet appareil, quitte le réseau depuis ses réglages."));
    // Callers may revoke their own devices: without the id test a moderator would be refused,
    // since mayTouch accepts only plain members as targets. A device whose owner no longer exists
    // skips the check.
    if (const Account *owner = a.account(d->owner); owner && owner->id != me.id)
        mayTouch(me, *owner);
    // Both values are copied and the owner is notified before removeDevice, because d points to
    // the entry that goes away.
    const QString name = d->name, owner = d->owner;
    a.notify(owner, QStringLiteral("L'appareil « %1 » a été révoqué par l'équipe du réseau.").arg(name));
    a.removeDevice(d->id);
    a.audit(QStringLiteral("a révoqué l'appareil"), name);
    return Reply();
}

Reply createInvite(Agent &a, Request &q)
{
    const Account &me = staff(a);
    const QString role = q.has("role") ? q.text("role") : member;
    if (role != member && role != moderator)
        fail(400, QStringLiteral("Rôle inconnu : %1.").arg(role));
    // Without this a moderator could create further moderators by invitation, which setRole
    // reserves to admins.
    if (role == moderator && me.role != admin)
        fail(403, QStringLiteral("Seul un administrateur peut inviter un modérateur."));
    // The empty target marks a code tied to no account or group. joinNetwork later copies the role
    // set below onto the joining account.
    Code c = newCode(a, q, QStringLiteral("network"), {});
    c.role = role;
    c.note = q.optText("note").trimmed();
    a.m.codes.append(c);
    a.audit(QStringLiteral("a créé l'invitation"), c.code);
    return Reply(QJsonObject{{"code", c.code}, {"role", c.role}}, 201);
}

} // namespace

// The handlers keep a reference to the agent, so it must outlive the returned routes.
Routes coordAdminRoutes(Agent &a)
{
    const QString user = QStringLiteral("/v1/admin/users/([^/]+)");
    return {
        {"GET", "/v1/admin/users", [&](Request &) { staff(a); return Reply(usersJson(a)); }},
        {"POST", user + "/role", [&](Request &q) { return setRole(a, q); }},
        {"POST", user + "/agents", [&](Request &q) {
             Account &x = other(a, adminOnly(a), q.args[0]);
             x.agents = q.flag("agents");
             a.audit(x.agents ? QStringLiteral("a permis les agents à") : QStringLiteral("a retiré les agents à"), x.name);
             return Reply();
         }},
        {"POST", user + "/protect", [&](Request &q) {
             Account &x = other(a, adminOnly(a), q.args[0]);
             x.prot = q.flag("protected");
             a.audit(x.prot ? QStringLiteral("a protégé le compte de") : QStringLiteral("ne protège plus le compte de"), x.name);
             return Reply();
         }},
        {"POST", user + "/ban", [&](Request &q) { return ban(a, q); }},
        {"GET", user + "/devices", [&](Request &q) {
             const Account &me = staff(a);
             Account *x = a.account(q.args[0]);
             if (!x)
                 fail(404, QStringLiteral("Ce compte n'existe pas."));
             // Moderators can list their own devices, but for other accounts the same limits hold
             // as for a ban.
             if (x->id != me.id)
                 mayTouch(me, *x);
             QJsonArray out;
             for (const Device &d : a.m.devices)
                 if (d.owner == x->id)
                     out.append(deviceJson(d));
             return Reply(out);
         }},
        {"DELETE", "/v1/admin/devices/([^/]+)", [&](Request &q) { return revoke(a, q); }},
        {"GET", "/v1/admin/invites", [&](Request &) { staff(a); return Reply(invitesJson(a)); }},
        {"POST", "/v1/admin/invites", [&](Request &q) { return createInvite(a, q); }},
        {"DELETE", "/v1/admin/invites/([^/]+)", [&](Request &q) {
             staff(a);
             // removeIf answers the number removed, so zero becomes the 404. The kind test keeps
             // group and agent codes out of reach, while expired invitations can still be deleted.
             if (!a.m.codes.removeIf([&](const Code &c) { return c.kind == u"network" && c.code == q.args[0]; }))
                 fail(404, QStringLiteral("Cette invitation n'existe pas."));
             a.audit(QStringLiteral("a supprimé l'invitation"), q.args[0]);
             return Reply();
         }},
        {"GET", "/v1/admin/audit", [&](Request &) {
             adminOnly(a);
             QJsonArray out;
             // Entries go out in stored order. An empty actor or target becomes JSON null instead
             // of an empty string.
             for (const AuditEntry &e : a.m.audit)
                 out.append(QJsonObject{{"at", double(e.at)}, {"actor", e.actor.isEmpty() ? QJsonValue() : QJsonValue(e.actor)},
                                        {"action", e.action}, {"target", e.target.isEmpty() ? QJsonValue() : QJsonValue(e.target)}});
             return Reply(out);
         }},
    };
}

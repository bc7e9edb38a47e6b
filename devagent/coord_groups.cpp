/*
 * Serves the requests around groups: creating, joining, inviting, roles, removal and join codes.
 * Routes that act inside a group start with mine, which finds the group together with the caller's
 * own membership, and then check rights with needManager, needOwner or a test of their own.
 * Joining by code and accepting an invitation both end in join, so membership is added in one
 * place. The routes that change roles or let members leave keep at least one owner in a group that
 * still has members.
 */
#include "agent.h"
#include "codes.h"
#include "routes.h"
#include "views.h"

namespace {

const QString owner = QStringLiteral("owner"), manager = QStringLiteral("manager"), member = QStringLiteral("member");

// Answers a pointer into the group's own list, so callers can change the role through it. It is
// null when the user is not a member, and it must not be used after members are added or removed.
Member *memberOf(Group &g, const QString &user)
{
    for (Member &x : g.members)
        if (x.user == user)
            return &x;
    return nullptr;
}

// Holds references, not copies: writing through group or me changes the stored data. Removing
// members can make me refer to another entry or to none.
struct Mine {
    Group &group;
    Member &me;
    bool manages() const { return me.role == owner || me.role == manager; }
};

Mine mine(Agent &a, const QString &id)
{
    const QString me = a.meAccount().id;
    Group *g = a.group(id);
    Member *m = g ? memberOf(*g, me) : nullptr;
    // An unknown group and a group the caller is not in give the same 404, so the answer does not
    // tell the two apart.
    if (!m)
        fail(404, QStringLiteral("Tu ne fais pas partie de ce groupe."));
    return {*g, *m};
}

void needManager(const Mine &x)
{
    if (!x.manages())
        fail(403, QStringLiteral("Seuls les responsables et gestionnaires du groupe peuvent faire cela."));
}

void needOwner(const Mine &x)
{
    if (x.me.role != owner)
        fail(403, QStringLiteral("Seul un responsable du groupe peut faire cela."));
}

// Used before an owner leaves or is demoted: a result of 1 means that person is the last one.
int owners(const Group &g)
{
    return int(std::count_if(g.members.begin(), g.members.end(), [](const Member &x) { return x.role == owner; }));
}

QJsonObject groupsJson(Agent &a)
{
    const QString me = a.meAccount().id;
    QJsonArray groups, invitations;
    for (Group &g : a.m.groups) {
        // Invitations are collected before the membership test below, because an invited user is
        // normally not yet a member and the continue would skip them.
        for (const Invitation &inv : g.invitations)
            if (inv.user == me) {
                // The inviter's account may be gone by now. The invitation is still listed, with
                // an empty name.
                const Account *from = a.account(inv.from);
                invitations.append(QJsonObject{{"group", g.id}, {"group_name", g.name},
                                               {"from", QJsonObject{{"display_name", from ? from->name : QString()}}}});
            }
        const Member *self = memberOf(g, me);
        if (!self)
            continue;
        QJsonArray members, codes;
        for (const Member &x : g.members)
            if (const Account *acc = a.account(x.user))
                members.append(QJsonObject{{"user", QJsonObject{{"id", acc->id}, {"display_name", acc->name}}}, {"role", x.role}});
        // Plain members get an empty codes array. Owners and managers see the codes that are
        // neither expired nor used up, and only those made for this group.
        const bool manages = self->role == owner || self->role == manager;
        for (const Code &c : a.m.codes) {
            const bool valid = (!c.expiresAt || *c.expiresAt >= Agent::now()) && (!c.maxUses || c.uses < *c.maxUses);
            if (manages && c.kind == u"group" && c.target == g.id && valid)
                codes.append(codeJson(c));
        }
        groups.append(QJsonObject{{"id", g.id}, {"name", g.name}, {"my_role", self->role}, {"members", members}, {"codes", codes}});
    }
    return {{"groups", groups}, {"invitations", invitations}};
}

// Trims before testing, so a name made only of spaces is refused and a stored name has no spaces
// around it.
QString groupName(const Request &q)
{
    const QString name = q.text("name").trimmed();
    if (name.isEmpty())
        fail(400, QStringLiteral("Le nom du groupe ne peut pas être vide."));
    return name;
}

void join(Group &g, const QString &user)
{
    // Keeps one entry per user, which memberOf relies on as it stops at the first match.
    if (memberOf(g, user))
        fail(409, QStringLiteral("Tu es déjà dans « %1 ».").arg(g.name));
    g.members.append(Member{user, member});
    // Someone who joins by code may also have been invited. Clearing the invitation here keeps it
    // from being offered to a member.
    g.invitations.removeIf([&](const Invitation &x) { return x.user == user; });
}

} // namespace

Routes coordGroupRoutes(Agent &a)
{
    const QString g = QStringLiteral("/v1/groups/([^/]+)");
    return {
        {"GET", "/v1/groups", [&](Request &) { return Reply(groupsJson(a)); }},
        {"POST", "/v1/groups", [&](Request &q) {
             // The creator becomes the first owner, so a new group starts with someone who can
             // manage it.
             Group grp{Agent::randomId(QStringLiteral("g-"), 4), groupName(q), {Member{a.meAccount().id, owner}}, {}};
             a.m.groups.append(grp);
             return Reply(QJsonObject{{"id", grp.id}, {"name", grp.name}}, 201);
         }},
        {"POST", "/v1/groups/join", [&](Request &q) {
             const QString me = a.meAccount().id;
             Code &c = useCode(a, q.text("code"), {QStringLiteral("group")});
             // A code can outlive its group, for example when the last member has left, so the
             // target is looked up again and may be null.
             Group *grp = a.group(c.target);
             if (!grp)
                 fail(410, QStringLiteral("Ce groupe n'existe plus."));
             join(*grp, me);
             return Reply(QJsonObject{{"group_name", grp->name}});
         }},
        {"POST", g + "/accept", [&](Request &q) {
             const QString me = a.meAccount().id;
             Group *grp = a.group(q.args[0]);
             // The invitation itself is the right to enter: without this test anyone knowing a
             // group id could join it.
             if (!grp || !std::any_of(grp->invitations.begin(), grp->invitations.end(), [&](const Invitation &x) { return x.user == me; }))
                 fail(404, QStringLiteral("Cette invitation n'existe plus."));
             join(*grp, me);
             return Reply(QJsonObject{{"group_name", grp->name}});
         }},
        {"POST", g + "/decline", [&](Request &q) {
             const QString me = a.meAccount().id;
             Group *grp = a.group(q.args[0]);
             // For a known group, removeIf does the search and the removal in one step, and zero
             // removed means there was no invitation.
             if (!grp || !grp->invitations.removeIf([&](const Invitation &x) { return x.user == me; }))
                 fail(404, QStringLiteral("Cette invitation n'existe plus."));
             return Reply();
         }},
        {"PUT", g, [&](Request &q) {
             Mine x = mine(a, q.args[0]);
             needManager(x);
             x.group.name = groupName(q);
             return Reply();
         }},
        {"DELETE", g, [&](Request &q) {
             // The owner check must come first, since the two removals below go by id alone.
             needOwner(mine(a, q.args[0]));
             a.m.groups.removeIf([&](const Group &grp) { return grp.id == q.args[0]; });
             // Codes live in one shared list, so those of the deleted group have to be removed
             // separately. Both kind and target are compared to leave other codes alone.
             a.m.codes.removeIf([&](const Code &c) { return c.kind == u"group" && c.target == q.args[0]; });
             return Reply();
         }},
        {"POST", g + "/leave", [&](Request &q) {
             Mine x = mine(a, q.args[0]);
             // The last owner of a group of three gets a 409, but alone in the group they may
             // leave, and the group then disappears below.
             if (x.me.role == owner && owners(x.group) == 1 && x.group.members.size() > 1)
                 fail(409, QStringLiteral("Nomme d'abord un autre responsable : le groupe ne peut pas rester sans responsable."));
             // Copied because removeIf shifts the entries of the very list that x.me refers into.
             const QString me = x.me.user;
             x.group.members.removeIf([&](const Member &mm) { return mm.user == me; });
             a.m.groups.removeIf([](const Group &grp) { return grp.members.isEmpty(); });
             return Reply();
         }},
        {"POST", g + "/invite", [&](Request &q) {
             // Membership is enough to invite, there is no manager check. The invited person must
             // be a friend, not yet a member and not yet invited, so a user has at most one
             // invitation per group.
             Mine x = mine(a, q.args[0]);
             const QString user = q.text("user");
             if (!a.areFriends(x.me.user, user))
                 fail(403, QStringLiteral("Tu ne peux inviter que tes amis."));
             if (memberOf(x.group, user))
                 fail(409, QStringLiteral("Cette personne est déjà dans le groupe."));
             if (std::any_of(x.group.invitations.begin(), x.group.invitations.end(), [&](const Invitation &i) { return i.user == user; }))
                 fail(409, QStringLiteral("Cette personne est déjà invitée."));
             x.group.invitations.append(Invitation{user, x.me.user});
             return Reply();
         }},
        {"POST", g + "/members/([^/]+)/role", [&](Request &q) {
             Mine x = mine(a, q.args[0]);
             needOwner(x);
             const QString role = q.text("role");
             if (role != owner && role != manager && role != member)
                 fail(400, QStringLiteral("Rôle inconnu : %1.").arg(role));
             Member *target = memberOf(x.group, q.args[1]);
             if (!target)
                 fail(404, QStringLiteral("Cette personne n'est pas dans le groupe."));
             // Concerns only taking the owner role away. With two owners one can be demoted, even
             // by themselves; with one, giving them the owner role again passes and changes
             // nothing.
             if (target->role == owner && role != owner && owners(x.group) == 1)
                 fail(409, QStringLiteral("Le groupe doit garder au moins un responsable."));
             target->role = role;
             return Reply();
         }},
        {"DELETE", g + "/members/([^/]+)", [&](Request &q) {
             Mine x = mine(a, q.args[0]);
             Member *target = memberOf(x.group, q.args[1]);
             if (!target)
                 fail(404, QStringLiteral("Cette personne n'est pas dans le groupe."));
             if (target->user == x.me.user)
                 fail(400, QStringLiteral("Pour partir, quitte le groupe."));
             // Owners may remove anyone else, managers only plain members. As the caller cannot be
             // the target, an owner who removes another owner still remains, so no count of owners
             // is needed.
             const bool may = x.me.role == owner || (x.me.role == manager && target->role == member);
             if (!may)
                 fail(403, QStringLiteral("Tu n'as pas le droit de retirer cette personne du groupe."));
             // A copy again, since target points into the list being changed.
             const QString user = target->user;
             x.group.members.removeIf([&](const Member &mm) { return mm.user == user; });
             return Reply();
         }},
        {"POST", g + "/codes", [&](Request &q) {
             Mine x = mine(a, q.args[0]);
             needManager(x);
             const Code c = newCode(a, q, QStringLiteral("group"), x.group.id);
             a.m.codes.append(c);
             return Reply(codeJson(c), 201);
         }},
        {"DELETE", g + "/codes/([^/]+)", [&](Request &q) {
             Mine x = mine(a, q.args[0]);
             needManager(x);
             // Comparing the target keeps a manager of one group from deleting the code of
             // another.
             if (!a.m.codes.removeIf([&](const Code &c) { return c.kind == u"group" && c.target == x.group.id && c.code == q.args[1]; }))
                 fail(404, QStringLiteral("Ce code n'existe pas."));
             return Reply();
         }},
    };
}

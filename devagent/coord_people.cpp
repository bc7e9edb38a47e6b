/*
 * Serves what a user does with their own profile, devices, friends and circles. The handlers act
 * for a.meAccount() and change the lists in a.m directly. A friend request is an ordered pair of
 * sender and receiver, and it turns into a friendship when the receiver accepts or asks back.
 * Circles belong to one user and take in only that user's friends, so ending a friendship also
 * takes the person out of the caller's circles.
 */
#include "agent.h"
#include "routes.h"
#include "views.h"

namespace {

QJsonObject meJson(Agent &a)
{
    const Account &me = a.meAccount();
    return {{"user", QJsonObject{{"id", me.id}, {"display_name", me.name}, {"friend_code", me.friendCode},
                                 {"role", me.role}, {"agents", me.agents}}},
            {"notices", myNoticesJson(a)}, {"devices", myDevicesJson(a)}};
}

QJsonObject friendsJson(Agent &a)
{
    const QString me = a.meAccount().id;
    QJsonArray incoming, outgoing, friends;
    // The pair {A, B} shows up as incoming for B and as outgoing for A. Ids whose account no
    // longer exists are passed over, here and in the friends list below.
    for (const auto &[from, to] : a.m.requests) {
        if (to == me && a.account(from))
            incoming.append(personJson(*a.account(from)));
        if (from == me && a.account(to))
            outgoing.append(personJson(*a.account(to)));
    }
    for (const QString &id : a.friendsOf(me))
        if (a.account(id))
            friends.append(personJson(*a.account(id)));
    return {{"incoming", incoming}, {"outgoing", outgoing}, {"friends", friends}};
}

Reply askFriend(Agent &a, Request &q)
{
    const QString me = a.meAccount().id;
    Account *other = nullptr;
    if (q.has("friend_code")) {
        // Both sides are put in upper case, so the code may be typed in any case and with spaces
        // around it.
        const QString code = q.text("friend_code").trimmed().toUpper();
        for (Account &x : a.m.accounts)
            if (x.friendCode.toUpper() == code)
                other = &x;
        // The empty test matters if an account has no friend code: an empty input would otherwise
        // match it.
        if (!other || code.isEmpty())
            fail(404, QStringLiteral("Aucun compte ne correspond à ce code ami."));
    } else {
        other = a.account(q.text("user"));
        if (!other)
            fail(404, QStringLiteral("Ce compte n'existe pas."));
    }
    if (other->id == me)
        fail(400, QStringLiteral("C'est ton propre code ami."));
    if (a.areFriends(me, other->id))
        fail(409, QStringLiteral("%1 est déjà ton ami.").arg(other->name));
    // The reverse request is looked for before the caller's own. If B had asked A and A now asks
    // B, the pair {B, A} is replaced by a friendship and no second request is stored.
    if (a.m.requests.contains({other->id, me})) {
        // Both asked: the request becomes a friendship at once.
        a.m.requests.removeAll({other->id, me});
        a.m.friendships.append(QPair<QString, QString>{me, other->id});
        return Reply(QJsonObject{{"message", QStringLiteral("%1 est ton ami").arg(other->name)}});
    }
    if (a.m.requests.contains({me, other->id}))
        fail(409, QStringLiteral("Tu as déjà envoyé une demande à %1.").arg(other->name));
    a.m.requests.append(QPair<QString, QString>{me, other->id});
    return Reply(QJsonObject{{"message", QStringLiteral("Demande envoyée à %1").arg(other->name)}});
}

// Ends any link with the other person, whichever side began it: it drops a friendship, withdraws a
// sent request or declines a received one.
Reply forget(Agent &a, const QString &other)
{
    const QString me = a.meAccount().id;
    // The sum of both sizes shows whether anything was removed. With 2 requests and 5 friendships
    // it is 7; if it is still 7 afterwards, there was no link and the answer is 404.
    const auto before = a.m.requests.size() + a.m.friendships.size();
    a.m.requests.removeAll({me, other});
    a.m.requests.removeAll({other, me});
    a.m.friendships.removeAll({me, other});
    a.m.friendships.removeAll({other, me});
    if (before == a.m.requests.size() + a.m.friendships.size())
        fail(404, QStringLiteral("Cette personne n'est ni ton amie ni en attente."));
    // A former friend leaves every circle of the user.
    for (Circle &c : a.m.circles)
        if (c.owner == me)
            c.members.removeAll(other);
    return Reply();
}

QJsonArray circlesJson(Agent &a)
{
    const QString me = a.meAccount().id;
    QJsonArray out;
    for (const Circle &c : a.m.circles) {
        if (c.owner != me)
            continue;
        QJsonArray members;
        for (const QString &id : c.members)
            if (const Account *x = a.account(id))
                members.append(QJsonObject{{"id", x->id}, {"display_name", x->name}});
        out.append(QJsonObject{{"id", c.id}, {"name", c.name}, {"members", members}});
    }
    return out;
}

// Gives the same 404 for a missing circle and for one owned by someone else, so callers can change
// the result without a further owner check.
Circle &myCircle(Agent &a, const QString &id)
{
    Circle *c = a.circle(id);
    if (!c || c->owner != a.meAccount().id)
        fail(404, QStringLiteral("Ce cercle n'existe pas."));
    return *c;
}

// Answers the trimmed name or fails with the caller's own message, so the stored text is never
// blank.
QString nonEmpty(const QString &name, const QString &error)
{
    if (name.trimmed().isEmpty())
        fail(400, error);
    return name.trimmed();
}

} // namespace

Routes coordPeopleRoutes(Agent &a)
{
    return {
        {"GET", "/v1/me", [&](Request &) { return Reply(meJson(a)); }},
        {"PUT", "/v1/me", [&](Request &q) {
             // A blank name fails before the assignment, which leaves the old name in place.
             a.meAccount().name = nonEmpty(q.text("name"), QStringLiteral("Ton nom ne peut pas être vide."));
             return Reply();
         }},
        {"POST", "/v1/me/agent-invite", [&](Request &) {
             const Account &me = a.meAccount();
             // This right is switched by an admin through the agents route in coord_admin.cpp.
             if (!me.agents)
                 fail(403, QStringLiteral("Ton compte n'a pas le droit d'utiliser des agents."));
             // Valid a week and once, as the client's enrolment dialog tells the user.
             Code c{Agent::randomCode(), QStringLiteral("agent"), me.id, {}, {}, me.name, Agent::now() + 7 * 86400, 1, 0};
             // The code carries the user's id as its target, and joinNetwork puts the new device
             // under that account and marks it as an agent.
             a.m.codes.append(c);
             return Reply(QJsonObject{{"code", c.code}});
         }},
        {"DELETE", "/v1/me/devices/([^/]+)", [&](Request &q) {
             const Account &me = a.meAccount();
             const Device *d = a.device(q.args[0]);
             // A device of another user is reported just like an unknown one.
             if (!d || d->owner != me.id)
                 fail(404, QStringLiteral("Cet appareil n'est pas à toi."));
             if (d->id == a.m.local.deviceId)
                 fail(400, QStringLiteral("Pour retirer cet appareil, quitte le réseau depuis ses réglages."));
             // The message needs the name, so it is sent while d still points to an existing
             // entry.
             a.notify(me.id, QStringLiteral("L'appareil « %1 » a été révoqué.").arg(d->name));
             a.removeDevice(q.args[0]);
             return Reply();
         }},
        {"GET", "/v1/friends", [&](Request &) { return Reply(friendsJson(a)); }},
        {"POST", "/v1/friends", [&](Request &q) { return askFriend(a, q); }},
        {"POST", "/v1/friends/([^/]+)/accept", [&](Request &q) {
             const QString me = a.meAccount().id, other = q.args[0];
             // Only a request sent by the other person counts. The reverse pair is the caller's
             // own request, which they cannot accept themselves.
             if (!a.m.requests.contains({other, me}))
                 fail(404, QStringLiteral("Aucune demande de cette personne."));
             a.m.requests.removeAll({other, me});
             a.m.friendships.append(QPair<QString, QString>{me, other});
             return Reply();
         }},
        {"DELETE", "/v1/friends/([^/]+)", [&](Request &q) { return forget(a, q.args[0]); }},
        {"GET", "/v1/circles", [&](Request &) { return Reply(circlesJson(a)); }},
        {"POST", "/v1/circles", [&](Request &q) {
             Circle c{Agent::randomId(QStringLiteral("c-"), 4), a.meAccount().id,
                      nonEmpty(q.text("name"), QStringLiteral("Le nom du cercle ne peut pas être vide.")), {}};
             a.m.circles.append(c);
             return Reply(QJsonObject{{"id", c.id}, {"name", c.name}, {"members", QJsonArray()}}, 201);
         }},
        {"PUT", "/v1/circles/([^/]+)", [&](Request &q) {
             Circle &c = myCircle(a, q.args[0]);
             const QString name = nonEmpty(q.text("name"), QStringLiteral("Le nom du cercle ne peut pas être vide."));
             // The new list is built in full before the circle is touched, so one entry that is
             // not a friend refuses the whole change. It replaces the old members instead of
             // adding to them.
             QStringList members;
             for (const auto &v : q.list("members")) {
                 if (!v.isString() || !a.areFriends(c.owner, v.toString()))
                     fail(400, QStringLiteral("Un cercle ne peut contenir que tes amis."));
                 // Keeps the first of repeated ids: u1, u2, u1 is stored as u1, u2.
                 if (!members.contains(v.toString()))
                     members << v.toString();
             }
             c.name = name;
             c.members = members;
             return Reply();
         }},
        {"DELETE", "/v1/circles/([^/]+)", [&](Request &q) {
             // Called for its check alone, as the removal below compares only the id and not the
             // owner.
             myCircle(a, q.args[0]);
             a.m.circles.removeIf([&](const Circle &c) { return c.id == q.args[0]; });
             return Reply();
         }},
    };
}

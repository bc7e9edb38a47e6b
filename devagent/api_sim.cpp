/*
 * Lets a test or a demonstration trigger what other people, devices and the network would normally
 * cause. The handlers change the same model and transfer engine that the ordinary routes read, so
 * an event shows up in the next ordinary answer. They check their input and answer with the same
 * errors as the other handlers, and /sim/state returns the model for inspection.
 */
#include "agent.h"
#include "routes.h"
#include "transfer_engine.h"

#include <QJsonArray>

// Scripted events for tests and demonstrations, behind the same token as the rest.
Routes simRoutes(Agent &a, TransferEngine &engine)
{
    return {
        {"GET", "/sim/?", [](Request &) {
             // The question mark in the pattern makes the last slash optional, so /sim and /sim/
             // both give this list.
             return Reply(QJsonObject{{"events", QJsonArray{
                 "POST /sim/device {\"id\", \"online\"}",
                 "POST /sim/friend-request {\"from\"?}",
                 "POST /sim/group-invitation {\"group\"? | \"name\"?}",
                 "POST /sim/notice {\"text\"}",
                 "POST /sim/coordinator {\"error\": texte ou null}",
                 "POST /sim/update {\"latest\", \"required\", \"download\"} ou {} pour l'enlever",
                 "POST /sim/transfers/{id}/fail {\"error\"?}",
                 "POST /sim/transfers/{id}/cut",
                 "POST /sim/rate {\"rate\": octets par seconde}",
                 "GET /sim/state"}}});
         }},
        {"GET", "/sim/state", [&](Request &) { return Reply(modelToJson(a.m)); }},
        {"POST", "/sim/device", [&](Request &q) {
             Device *d = a.device(q.text("id"));
             if (!d)
                 fail(404, QStringLiteral("Cet appareil n'existe pas dans le réseau."));
             const bool online = q.flag("online");
             // The time is noted just when the device goes from online to offline, so repeating
             // "offline" does not move it. This has to come before the new state is stored, or the
             // change could not be seen.
             if (d->online && !online)
                 d->lastSeen = Agent::now();
             d->online = online;
             return Reply();
         }},
        {"POST", "/sim/friend-request", [&](Request &q) {
             const QString me = a.meAccount().id;
             QString from = q.optText("from");
             // Without a sender, the first account in the list that is not this one, not a friend
             // and has no request pending in either direction is taken. With this account, a
             // friend A and a stranger B, B is chosen.
             if (from.isEmpty())
                 for (const Account &x : a.m.accounts)
                     if (x.id != me && !a.areFriends(me, x.id) && !a.m.requests.contains({x.id, me}) && !a.m.requests.contains({me, x.id})) {
                         from = x.id;
                         break;
                     }
             // Checked again here because the sender may come from the client, or the search may
             // have found nobody and left it empty.
             if (!a.account(from) || from == me || a.areFriends(me, from) || a.m.requests.contains({from, me}))
                 fail(409, QStringLiteral("Aucune personne ne peut envoyer de demande."));
             a.m.requests.append(QPair<QString, QString>{from, me});
             return Reply(QJsonObject{{"from", from}});
         }},
        {"POST", "/sim/group-invitation", [&](Request &q) {
             const QString me = a.meAccount().id;
             Group *g = a.group(q.optText("group"));
             // A missing or unknown group leads to a new one. Its sole member is the last other
             // account in the list, with the role of owner, so the membership test below passes.
             if (!g) {
                 QString host;
                 for (const Account &x : a.m.accounts)
                     if (x.id != me)
                         host = x.id;
                 a.m.groups.append(Group{Agent::randomId(QStringLiteral("g-"), 4), q.optText("name").isEmpty() ? QStringLiteral("Club lecture") : q.optText("name"),
                                         {Member{host, QStringLiteral("owner")}}, {}});
                 // Taken after the append, which may move the groups in memory.
                 g = &a.m.groups.last();
             }
             if (std::any_of(g->members.begin(), g->members.end(), [&](const Member &x) { return x.user == me; }))
                 fail(409, QStringLiteral("Tu es déjà dans ce groupe."));
             // The invitation is made in the name of the group's first member, which is the host
             // for a group created above.
             g->invitations.append(Invitation{me, g->members.first().user});
             return Reply(QJsonObject{{"group", g->id}});
         }},
        {"POST", "/sim/notice", [&](Request &q) {
             a.notify(a.meAccount().id, q.text("text"));
             return Reply();
         }},
        {"POST", "/sim/coordinator", [&](Request &q) {
             // A null or missing "error" gives an empty text, which makes coordinator_error vanish
             // from /api/status.
             a.m.local.coordError = q.optText("error");
             return Reply();
         }},
        {"POST", "/sim/update", [&](Request &q) {
             // Without "latest" the stored value becomes null, and /api/status then leaves the
             // update out. With it, a missing or non-boolean "required" counts as false.
             a.m.local.update = q.has("latest") ? QJsonValue(QJsonObject{{"required", q.body.value("required").toBool()},
                                                                        {"latest", q.text("latest")},
                                                                        {"download", q.body.value("download")}})
                                                : QJsonValue();
             return Reply();
         }},
        {"POST", "/sim/transfers/([0-9]+)/fail", [&](Request &q) {
             const QString error = q.optText("error");
             // An empty or missing text falls back to the message for an unreachable device.
             engine.failTransfer(q.args[0].toInt(), error.isEmpty() ? QStringLiteral("Cet appareil n'est pas joignable.") : error);
             return Reply();
         }},
        {"POST", "/sim/transfers/([0-9]+)/cut", [&](Request &q) {
             engine.cutTransfer(q.args[0].toInt());
             return Reply();
         }},
        {"POST", "/sim/rate", [&](Request &q) {
             const double rate = q.body.value("rate").toDouble();
             if (rate < 1)
                 fail(400, QStringLiteral("Requête incomplète : le champ « rate » manque ou n'a pas le bon type."));
             engine.setRate(qint64(rate));
             return Reply();
         }},
    };
}

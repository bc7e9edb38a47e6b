/*
 * Lists, creates, changes and removes the shares of this device. Each handler asks local() for the
 * device id at the time of the request and passes it on or filters with it, which limits these
 * routes to the local device's shares.
 */
#include "agent.h"
#include "routes.h"
#include "share_ops.h"
#include "views.h"

Routes shareRoutes(Agent &a)
{
    // The handlers capture this lambda by copy, because it is a local variable that is gone once
    // shareRoutes returns; the agent it refers to must live on.
    const auto local = [&a] {
        a.meAccount();
        return a.m.local.deviceId;
    };
    return {
        {"GET", "/api/shares", [&a, local](Request &) {
             const QString device = local();
             QJsonArray out;
             for (const Share &s : a.m.shares)
                 if (s.device == device)
                     out.append(shareJson(s));
             return Reply(out);
         }},
        {"POST", "/api/shares", [&a, local](Request &q) {
             return Reply(shareJson(addShare(a, local(), q.text("path"), q.optText("name"), q.body.value("grants"))), 201);
         }},
        {"PUT", "/api/shares/([^/]+)", [&a, local](Request &q) {
             Share &s = shareOf(a, local(), q.args[0]);
             updateShare(s, q.optText("name"), q.body.value("grants"));
             return Reply(shareJson(s));
         }},
        {"DELETE", "/api/shares/([^/]+)", [&a, local](Request &q) {
             removeShare(a, local(), q.args[0]);
             return Reply();
         }},
    };
}

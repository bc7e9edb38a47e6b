/*
 * Answers for this device itself: its status, settings, enrolment, invitation codes and shutdown.
 * The handlers read and write a.m.local directly, and status turns that state into the JSON that
 * both /api/status and /api/join return. The lambdas hold references to the agent and the transfer
 * engine, so both must outlive the returned routes.
 */
#include "agent.h"
#include "enrolment.h"
#include "routes.h"
#include "transfer_engine.h"
#include "views.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char *const version = "0.1.0-dev";

QJsonObject status(Agent &a, TransferEngine &engine)
{
    const auto &l = a.m.local;
    // Stays null before enrolment, and display_name is then left out of the answer.
    const Account *me = l.enrolled ? a.account(l.me) : nullptr;
    QJsonObject o{{"enrolled", l.enrolled}, {"active_transfers", engine.activeCount()},
                  {"device_name", l.deviceName}, {"version", QLatin1String(version)},
                  {"download_dir", QDir::toNativeSeparators(l.downloadDir)}, {"portable", qEnvironmentVariable("FENU_PORTABLE") == QLatin1String("1")},
                  {"home", QDir::toNativeSeparators(a.home)}, {"device_id", l.deviceId}};
    if (l.enrolled) {
        o["network_name"] = l.networkName;
        o["coordinator"] = l.coordinator;
        if (!l.relay.isEmpty())
            o["relay"] = l.relay;
    }
    if (me)
        o["display_name"] = me->name;
    // Optional keys appear when there is something to tell, so a client has to test for their
    // presence.
    if (!l.coordError.isEmpty())
        o["coordinator_error"] = l.coordError;
    if (l.update.isObject())
        o["update"] = l.update;
    return o;
}

} // namespace

Routes localRoutes(Agent &a, TransferEngine &engine)
{
    return {
        {"GET", "/api/status", [&](Request &) { return Reply(status(a, engine)); }},
        {"POST", "/api/shutdown", [&](Request &) {
             // The callback may be unset; the answer is the same either way.
             if (a.requestShutdown)
                 a.requestShutdown();
             return Reply(QJsonObject{{"ok", true}});
         }},
        {"GET", "/api/me", [&](Request &) {
             a.meAccount();
             return Reply(QJsonObject{{"devices", myDevicesJson(a)}, {"notices", myNoticesJson(a)}});
         }},
        {"PUT", "/api/settings", [&](Request &q) {
             const QString dir = q.text("download_dir");
             if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
                 fail(400, QStringLiteral("Choisis un dossier complet pour la réception."));
             // mkpath also succeeds on a folder that already exists. It has to run before the
             // write test, since a folder that is not there yet is not writable.
             if (!QDir().mkpath(dir) || !QFileInfo(dir).isWritable())
                 fail(400, QStringLiteral("Impossible d'écrire dans ce dossier."));
             a.m.local.downloadDir = QDir::cleanPath(dir);
             return Reply();
         }},
        {"POST", "/api/invite-device", [&](Request &) {
             const Account &me = a.meAccount();
             // The code works once and for seven days: 7 * 86400 is 604800 seconds from now.
             Code c{Agent::randomCode(), QStringLiteral("device"), me.id, {}, {}, me.name, Agent::now() + 7 * 86400, 1, 0};
             a.m.codes.append(c);
             return Reply(QJsonObject{{"code", c.code}});
         }},
        {"POST", "/api/leave", [&](Request &) {
             a.meAccount();
             // The shares of this device stay on disk and in its list; nobody reaches them any more.
             a.m.devices.removeIf([&](const Device &d) { return d.id == a.m.local.deviceId; });
             // The device id, name and download folder stay in a.m.local, so /api/status still
             // reports them, while the network fields disappear with this flag.
             a.m.local.enrolled = false;
             return Reply();
         }},
        {"POST", "/api/join", [&](Request &q) {
             joinNetwork(a, q.optText("coordinator"), q.optText("code"), q.optText("device_name"), q.optText("display_name"));
             return Reply(status(a, engine));
         }},
    };
}

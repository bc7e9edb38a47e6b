/*
 * Turns the agent's records into the JSON objects and arrays sent to clients, without changing
 * them. Most fields are copied straight across, while progress counts, the rate and the missing
 * flag are worked out on each call. The two list functions keep only what belongs to the local
 * user.
 */
#include "views.h"

#include "agent.h"

#include <QFileInfo>
#include <algorithm>

QJsonObject personJson(const Account &a)
{
    return {{"id", a.id}, {"display_name", a.name}, {"friend_code", a.friendCode}};
}

QJsonObject deviceJson(const Device &d)
{
    // An online device is shown as seen right now; the stored time is used only when it is
    // offline. Times are passed as double, which is exact for whole numbers up to 2^53.
    return {{"id", d.id}, {"name", d.name}, {"agent", d.agent}, {"online", d.online},
            {"last_seen", double(d.online ? Agent::now() : d.lastSeen)}, {"created_at", double(d.createdAt)}};
}

QJsonObject codeJson(const Code &c)
{
    // An absent expiry or limit becomes null rather than 0, so clients can tell "no limit" from a
    // real number.
    QJsonObject o{{"code", c.code}, {"expires_at", c.expiresAt ? QJsonValue(double(*c.expiresAt)) : QJsonValue()},
                  {"max_uses", c.maxUses ? QJsonValue(*c.maxUses) : QJsonValue()}, {"uses", c.uses}};
    if (c.kind == QLatin1String("network")) {
        o["role"] = c.role;
        o["created_by"] = c.createdBy;
        o["note"] = c.note.isEmpty() ? QJsonValue() : QJsonValue(c.note);
    }
    return o;
}

QJsonObject shareJson(const Share &s)
{
    return {{"id", s.id}, {"name", s.name}, {"path", s.path}, {"grants", s.grants}};
}

static bool finished(const QString &s) { return s == QLatin1String("done"); }

QJsonObject transferJson(const Transfer &t, const QList<Transfer> &all, qint64 rate)
{
    QJsonObject o{{"id", t.id}, {"direction", t.direction}, {"kind", t.kind}, {"name", t.name},
                  {"size", double(t.size)}, {"done", double(t.done)}, {"state", t.state},
                  {"device_name", t.deviceName}, {"remote_path", t.remotePath}, {"local_path", t.localPath},
                  {"error", t.error.isEmpty() ? QJsonValue() : QJsonValue(t.error)}, {"verified", t.verified}};
    const bool running = t.state == QLatin1String("running");
    // This is the configured rate, not a measured speed, and it drops to 0 in any state but
    // running.
    o["rate"] = running ? double(rate) : 0.0;
    int files = 0, filesDone = 0;
    // Children are found by scanning the full list, so the caller must pass all transfers and not
    // just the top-level ones.
    for (const Transfer &c : all)
        if (c.parent == t.id) {
            ++files;
            filesDone += finished(c.state) ? 1 : 0;
        }
    // A folder of five files with three done and one failed shows 5 and 3. A single file counts as
    // 1, with 0 or 1 done.
    o["files"] = t.kind == QLatin1String("folder") ? files : 1;
    o["files_done"] = t.kind == QLatin1String("folder") ? filesDone : (finished(t.state) ? 1 : 0);
    // A finished download that is no longer where it landed was moved or deleted since.
    o["missing"] = t.direction == QLatin1String("download") && finished(t.state) && !QFileInfo::exists(t.localPath);
    return o;
}

QJsonArray myDevicesJson(Agent &agent)
{
    QJsonArray out;
    for (const Device &d : agent.m.devices)
        if (d.owner == agent.m.local.me)
            out.append(deviceJson(d));
    return out;
}

QJsonArray myNoticesJson(Agent &agent)
{
    QList<Notice> mine;
    for (const Notice &n : agent.m.notices)
        if (n.user == agent.m.local.me)
            mine << n;
    // Newest first; the stable sort keeps notices with the same time in their stored order.
    std::stable_sort(mine.begin(), mine.end(), [](const Notice &a, const Notice &b) { return a.at > b.at; });
    QJsonArray out;
    for (const Notice &n : mine)
        out.append(QJsonObject{{"at", double(n.at)}, {"text", n.text}});
    return out;
}

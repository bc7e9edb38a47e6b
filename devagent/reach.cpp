/*
 * Works out what the enrolled user may do with another account's share by keeping the strongest
 * grant that applies. reachOf() reports empty rights when none does, while reachable() and
 * reachableOnline() build on it and fail with an API error instead.
 */
#include "reach.h"

#include "agent.h"
#include "api.h"

namespace {

int rank(const QString &r)
{
    return r == u"read_write" ? 3 : r == u"read" ? 2 : r == u"drop" ? 1 : 0;
}

} // namespace

Reach reachOf(Agent &a, Share &share)
{
    Reach r;
    r.share = &share;
    r.device = a.device(share.device);
    const QString me = a.m.local.me;
    // The user's own shares get empty rights, so reachable() answers 404 for them.
    if (!r.device || r.device->owner == me)
        return r;
    for (const auto &gv : share.grants) {
        const QJsonObject subject = gv.toObject().value("subject").toObject();
        const QString kind = subject.value("kind").toString(), name = subject.value("name").toString();
        const QString rights = gv.toObject().value("rights").toString();
        bool reaches = false;
        if (kind == u"user" && name == me) {
            reaches = r.direct = true;
        } else if (kind == u"group") {
            const Group *g = a.group(name);
            if (g && std::any_of(g->members.begin(), g->members.end(), [&](const Member &x) { return x.user == me; })) {
                reaches = true;
                r.groups.append(QJsonObject{{"id", g->id}, {"name", g->name}});
            }
        } else if (kind == u"circle") {
            // A circle counts only if the device's owner owns it and is still friends with the
            // user.
            const Circle *c = a.circle(name);
            reaches = c && c->owner == r.device->owner && c->members.contains(me) && a.areFriends(c->owner, me);
        }
        // Read from one grant and read_write from another give read_write; an unknown right ranks
        // 0 and is never taken.
        if (reaches && rank(rights) > rank(r.rights))
            r.rights = rights;
    }
    return r;
}

Reach reachable(Agent &a, const QString &deviceId, const QString &shareId)
{
    a.meAccount();
    if (!a.device(deviceId))
        fail(404, QStringLiteral("Cet appareil n'existe pas dans le réseau."));
    for (Share &s : a.m.shares) {
        if (s.device != deviceId || s.id != shareId)
            continue;
        Reach r = reachOf(a, s);
        if (!r.rights.isEmpty())
            return r;
    }
    fail(404, QStringLiteral("Ce partage n'existe pas ou ne t'est plus accessible."));
}

Reach reachableOnline(Agent &a, const QString &deviceId, const QString &shareId)
{
    Reach r = reachable(a, deviceId, shareId);
    if (!r.device->online)
        fail(503, QStringLiteral("Cet appareil n'est pas joignable."));
    return r;
}

/*
 * Lets the owner of an agent device look through its folders and manage its shares, over one POST
 * route whose "do" field picks the action. manage first gets the device from myAgent, which ends
 * the request unless it is an agent, belongs to the caller and is online. Folder paths sent by the
 * client then go through allowed before they are listed or shared, so browse and add_share accept
 * the same set of paths.
 */
#include "agent.h"
#include "confine.h"
#include "routes.h"
#include "share_ops.h"
#include "views.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// The order of the checks decides the answer: someone else's agent gives 403 even while it is
// offline, and a device that is not an agent gives the same 404 as an unknown id.
Device &myAgent(Agent &a, const QString &id)
{
    const Account &me = a.meAccount();
    Device *d = a.device(id);
    if (!d || !d->agent)
        fail(404, QStringLiteral("Cet agent n'existe pas."));
    if (d->owner != me.id)
        fail(403, QStringLiteral("Cet agent n'obéit qu'à son propriétaire."));
    if (!d->online)
        fail(503, QStringLiteral("Cet appareil n'est pas joignable."));
    return *d;
}

QJsonObject info(Agent &a, const Device &d)
{
    QJsonArray roots, shares;
    for (const QString &r : d.roots) {
        const QStorageInfo st(r);
        roots.append(QJsonObject{{"path", QDir::toNativeSeparators(r)}, {"free", double(st.bytesAvailable())}, {"total", double(st.bytesTotal())}});
    }
    for (const Share &s : a.m.shares)
        if (s.device == d.id)
            shares.append(shareJson(s));
    return {{"version", "0.1.0-dev"}, {"roots", roots}, {"shares", shares}};
}

// The folder an agent may share: one of its allowed roots or a folder below one.
QString allowed(const Device &d, const QString &path)
{
    // The roots are compared with forward slashes and resolveInside refuses backslashes, so native
    // separators have to be converted first.
    const QString clean = QDir::fromNativeSeparators(path);
    for (const QString &root : d.roots) {
        const QString r = QDir::cleanPath(root);
        if (clean == r)
            return QFileInfo(r).canonicalFilePath();
        // The added slash keeps a sibling out: with root /srv/data, /srv/data2 does not match,
        // while /srv/data/music/live is passed on as music/live.
        if (clean.startsWith(r + u'/'))
            return resolveInside(r, clean.mid(r.size() + 1), true);
    }
    fail(403, QStringLiteral("Ce dossier n'est pas dans les dossiers autorisés de l'agent."));
}

QJsonObject browse(const Device &d, const QString &path)
{
    QJsonArray entries;
    // No path means the level above the roots, so the roots themselves are the entries.
    if (path.isEmpty()) {
        for (const QString &r : d.roots)
            entries.append(QJsonObject{{"name", QFileInfo(r).fileName()}, {"path", QDir::toNativeSeparators(r)}, {"dir", true}});
        return {{"path", ""}, {"parent", ""}, {"entries", entries}};
    }
    const QString dir = allowed(d, path);
    if (!QFileInfo(dir).isDir())
        fail(400, QStringLiteral("Ce chemin n'est pas un dossier."));
    // Entry paths are built from the path as asked, not from the resolved dir. If a root is itself
    // a link, they still begin with that root and are accepted when the client sends them back.
    const QString shown = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const auto list = QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsFirst);
    for (const QFileInfo &fi : list)
        entries.append(QJsonObject{{"name", fi.fileName()}, {"path", QDir::toNativeSeparators(shown + u'/' + fi.fileName())}, {"dir", fi.isDir()}});
    const bool isRoot = std::any_of(d.roots.begin(), d.roots.end(), [&](const QString &r) { return QDir::cleanPath(r) == shown; });
    // An empty parent at a root takes the client back to the list of roots instead of above it.
    const QString parent = isRoot ? QString() : QDir::toNativeSeparators(QFileInfo(shown).path());
    return {{"path", QDir::toNativeSeparators(shown)}, {"parent", parent}, {"entries", entries}};
}

Reply manage(Agent &a, Request &q)
{
    Device &d = myAgent(a, q.args[0]);
    const QString what = q.text("do");
    if (what == u"info")
        return Reply(info(a, d));
    if (what == u"browse")
        return Reply(browse(d, q.optText("path")));
    if (what == u"add_share") {
        const QString dir = allowed(d, q.text("path"));
        return Reply(shareJson(addShare(a, d.id, dir, q.optText("name"), q.body.value("grants"))));
    }
    if (what == u"update_share") {
        updateShare(shareOf(a, d.id, q.text("id")), q.optText("name"), q.body.value("grants"));
        return Reply();
    }
    if (what == u"remove_share") {
        removeShare(a, d.id, q.text("id"));
        return Reply();
    }
    fail(400, QStringLiteral("Action inconnue pour un agent : %1.").arg(what));
}

} // namespace

Routes agentManageRoutes(Agent &a)
{
    return {{"POST", "/api/agents/([^/]+)/manage", [&](Request &q) { return manage(a, q); }}};
}

/*
 * Serves the shares this account can reach: their list, their folders, thumbnails, and the create,
 * delete and rename actions. A request on one share first gets a Reach from reachableOnline, then
 * has its rights tested by needList or needModify, and then has its paths turned into real ones by
 * resolveInside. That order matters, because the disk is touched with the resolved path and after
 * the rights are known.
 */
#include "agent.h"
#include "confine.h"
#include "reach.h"
#include "routes.h"
#include "thumbnail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Captures one path segment without a slash. Used twice in a pattern, it fills q.args[0] and
// q.args[1], and the action name of the last route lands in q.args[2].
const QString seg = QStringLiteral("([^/]+)");

QJsonObject remoteJson(Agent &a, const Reach &r)
{
    const Account *owner = a.account(r.device->owner);
    // last_seen has three cases: the current time for an online device, the stored time for an
    // offline one, and null when no time is stored. An owner without an account gives an empty
    // owner_name.
    return {{"device_id", r.device->id}, {"share_id", r.share->id}, {"share_name", r.share->name},
            {"owner", r.device->owner}, {"owner_name", owner ? owner->name : QString()},
            {"device_name", r.device->name}, {"online", r.device->online},
            {"last_seen", r.device->online ? QJsonValue(double(Agent::now())) : r.device->lastSeen ? QJsonValue(double(r.device->lastSeen)) : QJsonValue()},
            {"rights", r.rights}, {"groups", r.groups}, {"direct", r.direct}};
}

QJsonArray listFolder(const QString &root, const QString &dir)
{
    QJsonArray out;
    // Hidden and System bring in dot files and, on Unix, broken links; the loop below then drops
    // links that do not resolve inside the share.
    const auto entries = QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &fi : entries) {
        // Unfinished uploads and links that lead out of the share are not part of it.
        if (fi.fileName().endsWith(QLatin1String(".fenu-part")) || (fi.isSymLink() && !staysInside(root, fi.absoluteFilePath())))
            continue;
        const bool isDir = fi.isDir();
        // A folder has a null size rather than 0, which keeps it apart from an empty file. The
        // time is in seconds since the epoch.
        out.append(QJsonObject{{"name", fi.fileName()}, {"dir", isDir},
                               {"size", isDir ? QJsonValue() : QJsonValue(double(fi.size()))},
                               {"modified", double(fi.lastModified().toSecsSinceEpoch())}});
    }
    return out;
}

// "read" and "read_write" pass; a deposit-only share hides its content from both the listing and
// the thumbnails.
void needList(const Reach &r)
{
    if (r.rights == u"drop")
        fail(403, QStringLiteral("Ce partage est en dépôt seul : tu ne peux pas en voir le contenu."));
}

// Stricter than an upload: "drop" lets a file be sent but does not allow creating, renaming or
// deleting here.
void needModify(const Reach &r)
{
    if (r.rights != u"read_write")
        fail(403, QStringLiteral("Tu n'as pas le droit d'écrire dans ce partage."));
}

Reply act(Agent &a, Request &q)
{
    const Reach r = reachableOnline(a, q.args[0], q.args[1]);
    const QString action = q.args[2];
    needModify(r);
    const QString root = r.share->path;
    if (action == u"mkdir") {
        const QString path = resolveInside(root, q.text("path"), false);
        // mkpath reports success on an existing folder, so without this test a duplicate name
        // would go unnoticed. For 2024/june/raw it also creates the missing parents.
        if (QFileInfo::exists(path))
            fail(409, QStringLiteral("Un élément de ce nom existe déjà."));
        if (!QDir().mkpath(path))
            fail(500, QStringLiteral("Impossible de créer ce dossier."));
        return Reply();
    }
    if (action == u"delete") {
        const QString path = resolveInside(root, q.text("path"), true);
        // resolveInside returns the canonical root followed by the segments, so an empty path
        // comes out equal to the root and is caught here.
        if (path == QFileInfo(root).canonicalFilePath())
            fail(400, QStringLiteral("La racine du partage ne peut pas être supprimée."));
        const QFileInfo fi(path);
        // isDir follows links, hence the second test: a link to a folder is removed as a single
        // file, and the folder it points to keeps its content.
        const bool ok = fi.isDir() && !fi.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
        if (!ok)
            fail(500, QStringLiteral("Impossible de supprimer cet élément."));
        return Reply();
    }
    if (action == u"rename") {
        const QString from = resolveInside(root, q.text("from"), true);
        const QString to = resolveInside(root, q.text("to"), false);
        if (from == QFileInfo(root).canonicalFilePath())
            fail(400, QStringLiteral("La racine du partage ne peut pas être renommée."));
        // An existing target is refused, so a rename does not replace another element.
        if (QFileInfo::exists(to))
            fail(409, QStringLiteral("Un élément de ce nom existe déjà."));
        // Unlike mkdir, a rename creates no parent folders, so the destination folder must already
        // be there.
        if (!QFileInfo(QFileInfo(to).absolutePath()).isDir())
            fail(404, QStringLiteral("Le dossier de destination n'existe pas."));
        if (!QDir().rename(from, to))
            fail(500, QStringLiteral("Impossible de renommer cet élément."));
        return Reply();
    }
    fail(404, QStringLiteral("Action inconnue : %1.").arg(action));
}

} // namespace

Routes remoteRoutes(Agent &a)
{
    return {
        {"GET", "/api/remote", [&](Request &) {
             a.meAccount();
             QJsonArray out;
             for (Share &s : a.m.shares) {
                 const Reach r = reachOf(a, s);
                 // Empty rights mean the share offers this account nothing, so it is left out. The
                 // online state is not tested, since remoteJson reports it.
                 if (!r.rights.isEmpty())
                     out.append(remoteJson(a, r));
             }
             return Reply(out);
         }},
        {"GET", "/api/remote/" + seg + "/" + seg + "/list", [&](Request &q) {
             const Reach r = reachableOnline(a, q.args[0], q.args[1]);
             needList(r);
             // A missing "path" reads as an empty string, which resolves to the root of the share.
             const QString dir = resolveInside(r.share->path, q.query.value("path"), true);
             if (!QFileInfo(dir).isDir())
                 fail(400, QStringLiteral("Ce chemin n'est pas un dossier."));
             return Reply(listFolder(r.share->path, dir));
         }},
        {"GET", "/api/remote/" + seg + "/" + seg + "/thumb", [&](Request &q) {
             const Reach r = reachableOnline(a, q.args[0], q.args[1]);
             needList(r);
             const QString file = resolveInside(r.share->path, q.query.value("path"), true);
             QByteArray type;
             const QByteArray data = thumbnail(file, &type);
             if (data.isEmpty())
                 fail(415, QStringLiteral("Pas d'aperçu pour ce fichier."));
             return Reply::bytes(data, type);
         }},
        {"POST", "/api/remote/" + seg + "/" + seg + "/(rename|delete|mkdir)", [&](Request &q) { return act(a, q); }},
    };
}

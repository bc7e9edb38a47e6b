/*
 * Starts downloads and uploads between this device and a share, then lists and controls them.
 * download and upload check the rights and resolve the share side with resolveInside before
 * anything is handed to the transfer engine, which returns the id the client uses from then on.
 * The lists are read from a.m.transfers, where a parent of 0 marks a transfer of its own and
 * another value names the transfer it belongs to.
 */
#include "agent.h"
#include "confine.h"
#include "reach.h"
#include "routes.h"
#include "transfer_engine.h"
#include "views.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The route lets through digits of any length, so a number such as 99999999999 can exceed an int.
// It then gets the same 404 as an unknown transfer.
int transferId(const QString &text)
{
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!ok)
        fail(404, QStringLiteral("Ce transfert n'existe pas."));
    return id;
}

Reply download(Agent &a, TransferEngine &engine, Request &q)
{
    const Reach r = reachable(a, q.text("device"), q.text("share"));
    // The mirror of the test in upload: "drop" may send but not fetch, "read" may fetch but not
    // send, and "read_write" passes both.
    if (r.rights == u"drop")
        fail(403, QStringLiteral("Ce partage est en dépôt seul : tu ne peux pas en télécharger le contenu."));
    const QString rel = q.text("path");
    const QString source = resolveInside(r.share->path, rel, true);
    const QString dest = a.m.local.downloadDir;
    // The folder may have been removed since it was set, so it is created again if needed.
    if (!QDir().mkpath(dest))
        fail(500, QStringLiteral("Le dossier de réception n'est pas accessible."));
    const int id = engine.add(QStringLiteral("download"), source, dest, r.device->id, r.device->name, r.share->id, rel);
    // An empty path means the whole share. It holds no file name to show, so the transfer takes
    // the name of the share.
    if (rel.isEmpty())
        a.transfer(id)->name = r.share->name;
    return Reply(QJsonObject{{"dest", QDir::toNativeSeparators(dest)}, {"id", id}});
}

Reply upload(Agent &a, TransferEngine &engine, Request &q)
{
    const Reach r = reachable(a, q.text("device"), q.text("share"));
    if (r.rights == u"read")
        fail(403, QStringLiteral("Tu n'as pas le droit d'écrire dans ce partage."));
    const QString local = q.text("local");
    const QFileInfo fi(local);
    // The path must be absolute, since a relative one would depend on the agent's working
    // directory.
    if (!fi.isAbsolute() || !fi.exists())
        fail(404, QStringLiteral("Ce fichier ou dossier n'existe pas sur cet appareil."));
    const QString remoteDir = q.optText("remote_dir");
    const QString destDir = resolveInside(r.share->path, remoteDir, true);
    if (!QFileInfo(destDir).isDir())
        fail(400, QStringLiteral("Ce chemin n'est pas un dossier."));
    // With remote_dir photos/2024 and a local file a.jpg this gives photos/2024/a.jpg. At the root
    // of the share the name stands alone, because a leading slash would not be a valid share path.
    const QString remotePath = remoteDir.isEmpty() ? fi.fileName() : remoteDir + u'/' + fi.fileName();
    const int id = engine.add(QStringLiteral("upload"), fi.absoluteFilePath(), destDir, r.device->id, r.device->name, r.share->id, remotePath);
    return Reply(QJsonObject{{"id", id}});
}

} // namespace

Routes transferRoutes(Agent &a, TransferEngine &engine)
{
    return {
        {"POST", "/api/download", [&](Request &q) { return download(a, engine, q); }},
        {"POST", "/api/upload", [&](Request &q) { return upload(a, engine, q); }},
        {"GET", "/api/transfers", [&](Request &) {
             QJsonArray out;
             for (const Transfer &t : a.m.transfers)
                 if (t.parent == 0)
                     out.append(transferJson(t, a.m.transfers, engine.rate()));
             return Reply(out);
         }},
        {"GET", "/api/transfers/([0-9]+)/files", [&](Request &q) {
             const int id = transferId(q.args[0]);
             // Tells an unknown transfer, which is a 404, from one without files, which gives an
             // empty list.
             if (!a.transfer(id))
                 fail(404, QStringLiteral("Ce transfert n'existe pas."));
             QJsonArray out;
             for (const Transfer &t : a.m.transfers)
                 if (t.parent == id)
                     out.append(transferJson(t, a.m.transfers, engine.rate()));
             return Reply(out);
         }},
        {"POST", "/api/transfers/clear", [&](Request &) {
             // This path cannot be mistaken for a transfer id, since the patterns with an id
             // accept digits alone.
             engine.clearFinished();
             return Reply();
         }},
        {"POST", "/api/transfers/([0-9]+)/(pause|resume|retry|cancel)", [&](Request &q) {
             // The pattern limits the action to the four words it lists, so no other text gets
             // here.
             engine.control(transferId(q.args[0]), q.args[1]);
             return Reply();
         }},
    };
}

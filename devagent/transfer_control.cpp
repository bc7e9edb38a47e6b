/*
 * Creates transfer records and changes their states on request; the bytes themselves are moved
 * later by the engine's worker. A folder is one top-level record plus one child record per file,
 * tied to it by the parent id, and a folder action also updates the children it affects. The
 * worker walks the same list, so callers hold the agent's lock. An unknown transfer gives 404, and
 * an action its state doesn't allow gives 409.
 */
#include "transfer_engine.h"

#include "agent.h"
#include "api.h"
#include "file_ops.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// Queuing transfers and the user's controls over them.

int TransferEngine::add(const QString &direction, const QString &source, const QString &destDir,
                        const QString &deviceId, const QString &deviceName, const QString &shareId,
                        const QString &remotePath)
{
    const QFileInfo src(source);
    Transfer t;
    t.id = a.m.nextTransferId++;
    t.direction = direction;
    t.name = src.fileName();
    t.device = deviceId;
    t.deviceName = deviceName;
    t.share = shareId;
    t.remotePath = remotePath;
    t.source = src.absoluteFilePath();
    t.dest = uniquePath(destDir, t.name);
    t.localPath = direction == u"download" ? t.dest : t.source;
    QList<Transfer> files;
    if (src.isDir()) {
        t.kind = QStringLiteral("folder");
        // Hidden files are copied too, but symbolic links are skipped, so the walk stays inside
        // the folder. Subfolders that hold no file get no record.
        QDirIterator it(t.source, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            // The relative path rebuilds the tree at the other end: with source /a/photos, the
            // file /a/photos/lake/x.jpg goes to lake/x.jpg under the folder's destination.
            const QString rel = QDir(t.source).relativeFilePath(f.absoluteFilePath());
            Transfer c;
            c.id = a.m.nextTransferId++;
            c.parent = t.id;
            c.direction = direction;
            c.kind = QStringLiteral("file");
            c.name = f.fileName();
            c.device = deviceId;
            c.deviceName = deviceName;
            c.share = shareId;
            c.remotePath = remotePath.isEmpty() ? rel : remotePath + u'/' + rel;
            c.source = f.absoluteFilePath();
            c.dest = t.dest + u'/' + rel;
            c.localPath = direction == u"download" ? c.dest : c.source;
            c.size = f.size();
            c.state = QStringLiteral("queued");
            t.size += c.size;
            files << c;
        }
        QDir().mkpath(t.dest);  // reserves the name; an empty folder arrives as an empty folder
    } else {
        t.kind = QStringLiteral("file");
        t.size = src.size();
    }
    setState(t, "queued");
    // Top-level records go to the front, newest first, which tick() relies on to serve the oldest
    // first. Children go to the end in the order they were found, and that is the order in which
    // they are copied.
    a.m.transfers.prepend(t);
    a.m.transfers.append(files);
    return t.id;
}

void TransferEngine::control(int id, const QString &action)
{
    Transfer *t = a.transfer(id);
    if (!t)
        fail(404, QStringLiteral("Ce transfert n'existe pas."));
    // "done" is otherwise final; a download whose local copy has gone is the one case where retry
    // accepts it.
    const bool missing = t->state == u"done" && t->direction == u"download" && !QFileInfo::exists(t->localPath);
    QList<Transfer *> kids;
    // These pointers lead into the list itself and stay valid because nothing below adds or
    // removes a record.
    for (Transfer &c : a.m.transfers)
        if (c.parent == t->id)
            kids << &c;
    Transfer *parent = t->parent ? a.transfer(t->parent) : nullptr;
    const auto refused = [] { fail(409, QStringLiteral("Ce transfert ne peut pas faire cela maintenant.")); };
    if (action == u"pause") {
        if (!isLive(t->state))
            refused();
        setState(*t, "paused");
        // The child keeps its byte count and partial file, so after a resume it goes on from
        // there. It can't start meanwhile, since tick() only steps top-level records.
        for (Transfer *c : kids)
            if (c->state == u"running")
                setState(*c, "queued");
    } else if (action == u"resume") {
        if (t->state != u"paused")
            refused();
        setState(*t, "queued");
    } else if (action == u"cancel") {
        if (isFinal(t->state))
            refused();
        // Files already finished keep their state and their copy; only partial files are deleted.
        for (Transfer *c : kids)
            if (!isFinal(c->state)) {
                QFile::remove(partPath(c->dest));
                setState(*c, "cancelled");
            }
        QFile::remove(partPath(t->dest));
        setState(*t, "cancelled");
    } else if (action == u"retry") {
        if (!(t->state == u"failed" || t->state == u"cancelled" || missing))
            refused();
        // Finished files still on disk are kept: with A done and B failed, only B starts again.
        // When the whole downloaded folder is gone, every child is reset.
        for (Transfer *c : kids)
            if (c->state != u"done" || missing || !QFileInfo::exists(c->localPath))
                resetFile(*c);
        if (t->kind == u"folder") {
            QDir().mkpath(t->dest);
            // Progress restarts from what was kept: 3 MB of finished files in a 10 MB folder
            // resume at 3 MB.
            t->done = 0;
            for (Transfer *c : kids)
                t->done += c->done;
            t->verified = false;
            t->error.clear();
            setState(*t, "queued");
        } else {
            resetFile(*t);
        }
        // A single file retried inside a finished folder sets the folder going again.
        if (parent && !isLive(parent->state)) {
            parent->error.clear();
            parent->verified = false;
            setState(*parent, "queued");
        }
    } else {
        fail(404, QStringLiteral("Action inconnue : %1.").arg(action));
    }
}

void TransferEngine::clearFinished()
{
    // The ids are gathered first because children are recognised only by their parent's id. A
    // finished file in a folder still under way is not top-level, so it stays.
    QList<int> gone;
    for (const Transfer &t : a.m.transfers)
        if (t.parent == 0 && isFinal(t.state))
            gone << t.id;
    a.m.transfers.removeIf([&](const Transfer &t) { return gone.contains(t.id) || gone.contains(t.parent); });
    a.dirty = true;
}

void TransferEngine::failTransfer(int id, const QString &error)
{
    Transfer *t = a.transfer(id);
    if (!t)
        fail(404, QStringLiteral("Ce transfert n'existe pas."));
    if (isFinal(t->state))
        fail(409, QStringLiteral("Ce transfert est déjà terminé."));
    failAll(*t, error);
}

void TransferEngine::cutTransfer(int id)
{
    Transfer *t = a.transfer(id);
    if (!t)
        fail(404, QStringLiteral("Ce transfert n'existe pas."));
    if (t->state != u"running")
        fail(409, QStringLiteral("Ce transfert n'est pas en cours."));
    // Byte counts and partial files are left alone, so the new try continues the copy instead of
    // starting over.
    for (Transfer &c : a.m.transfers)
        if (c.parent == id && c.state == u"running")
            setState(c, "queued");
    setState(*t, "retrying");
}

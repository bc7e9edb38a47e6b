/*
 * Keeps the list of shared folders in the agent's state, checking input before anything is
 * changed. Errors leave through fail() with an HTTP status, and the code relies on that call not
 * returning. The references handed back point into the share list, so they hold only until a share
 * is added or removed.
 */
#include "share_ops.h"

#include "agent.h"
#include "api.h"

#include <QDir>
#include <QFileInfo>

// Checks the kind of subject and the rights of each grant, not whether the subject exists. An
// empty array passes, which gives a share without grants.
QJsonArray checkGrants(const QJsonValue &grants)
{
    static const QStringList kinds{"user", "circle", "group", "everyone"};
    static const QStringList rights{"read", "read_write", "drop"};
    if (!grants.isArray())
        fail(400, QStringLiteral("Requête incomplète : le champ « grants » manque ou n'a pas le bon type."));
    for (const auto &g : grants.toArray()) {
        const QJsonObject o = g.toObject();
        const QJsonObject subject = o.value("subject").toObject();
        if (!g.isObject() || !kinds.contains(subject.value("kind").toString()))
            fail(400, QStringLiteral("Destinataire de partage inconnu."));
        if (!rights.contains(o.value("rights").toString()))
            fail(400, QStringLiteral("Droits inconnus : « %1 ».").arg(o.value("rights").toString()));
    }
    return grants.toArray();
}

Share &addShare(Agent &a, const QString &device, const QString &path, const QString &name, const QJsonValue &grants)
{
    const QJsonArray checked = checkGrants(grants);
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isAbsolute() || !fi.isDir())
        fail(404, QStringLiteral("Ce dossier n'existe pas."));
    // Comparing canonical paths catches one folder written in two ways, such as /data/a and
    // /data/b/../a, or reached through a symbolic link. The same path on another device is no
    // duplicate.
    const QString canonical = fi.canonicalFilePath();
    for (const Share &s : a.m.shares)
        if (s.device == device && QFileInfo(s.path).canonicalFilePath() == canonical)
            fail(409, QStringLiteral("Ce dossier est déjà partagé."));
    QString shown = name.trimmed();
    // A blank name falls back to the folder's own, and a root such as "/", which has none, becomes
    // "Partage".
    if (shown.isEmpty())
        shown = fi.fileName().isEmpty() ? QStringLiteral("Partage") : fi.fileName();
    a.m.shares.append(Share{Agent::randomId(QStringLiteral("sh-"), 5), device, shown, QDir::toNativeSeparators(canonical), checked});
    return a.m.shares.last();
}

Share &shareOf(Agent &a, const QString &device, const QString &id)
{
    for (Share &s : a.m.shares)
        if (s.device == device && s.id == id)
            return s;
    fail(404, QStringLiteral("Ce partage n'existe pas."));
}

void updateShare(Share &s, const QString &name, const QJsonValue &grants)
{
    // Checked before the name is touched, so refused grants leave the share as it was. A blank
    // name keeps the old one.
    const QJsonArray checked = checkGrants(grants);
    if (!name.trimmed().isEmpty())
        s.name = name.trimmed();
    s.grants = checked;
}

void removeShare(Agent &a, const QString &device, const QString &id)
{
    // Called only for its 404 when the share is unknown; removeIf alone would silently do nothing.
    shareOf(a, device, id);
    a.m.shares.removeIf([&](const Share &s) { return s.device == device && s.id == id; });
}

/*
 * Keeps paths sent by a client within the folder of a share. resolveInside first refuses
 * suspicious text, then joins the segments to the canonical root, and finally checks on disk where
 * the existing part leads. staysInside answers the simpler question for a path that is already
 * known. Both rely on under, which compares canonical paths.
 */
#include "confine.h"

#include "api.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

[[noreturn]] void refuse() { fail(400, QStringLiteral("Ce chemin n'est pas accepté dans un partage.")); }

bool under(const QString &canonicalRoot, const QString &canonical)
{
    // The slash matters: /srv/share2 begins with /srv/share but is not below it.
    return canonical == canonicalRoot || canonical.startsWith(canonicalRoot + u'/');
}

} // namespace

bool staysInside(const QString &root, const QString &path)
{
    const QString r = QFileInfo(root).canonicalFilePath();
    const QString p = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for something that does not exist, so a broken link counts as
    // outside.
    return !r.isEmpty() && !p.isEmpty() && under(r, p);
}

QString resolveInside(const QString &root, const QString &rel, bool mustExist)
{
    static const QRegularExpression encoded(QStringLiteral("%(2f|5c|2e)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // Tested before the split, because a leading slash would vanish there. Encoded separators and
    // dots are refused as text, so a name containing %2F is not accepted either.
    if (rel.contains(u'\\') || rel.contains(QChar(0)) || rel.startsWith(u'/') || rel.contains(encoded) || rel.contains(drive))
        refuse();
    // Empty parts are skipped: a//b equals a/b, and an empty path gives the root itself.
    const QStringList segments = rel.split(u'/', Qt::SkipEmptyParts);
    for (const QString &s : segments)
        if (s == u"." || s == u".." || s.contains(u':'))
            refuse();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        fail(404, QStringLiteral("Le dossier de ce partage n'existe plus."));
    QString path = canonicalRoot;
    for (const QString &s : segments)
        path += u'/' + s;
    // Walk up to the deepest part that exists and check where it really leads.
    QString probe = path;
    QStringList rest;
    // With /srv/share/a on disk and a/b/c asked for, probe climbs from a/b/c to a, and rest
    // becomes b, c. The loop ends at the root at the latest, since that was found to exist.
    while (!QFileInfo::exists(probe)) {
        // exists follows links, so a broken link looks missing. It is refused here, as creating
        // something through it could write to its target.
        if (QFileInfo(probe).isSymLink())
            fail(403, QStringLiteral("Ce lien mène hors du partage : il est refusé."));
        rest.prepend(QFileInfo(probe).fileName());
        probe = QFileInfo(probe).absolutePath();
    }
    const QString real = QFileInfo(probe).canonicalFilePath();
    if (!under(canonicalRoot, real))
        fail(403, QStringLiteral("Ce lien mène hors du partage : il est refusé."));
    // Comes after the check on the link's target, so a path that leads outside gets 403 rather
    // than a hint about what exists there.
    if (mustExist && !rest.isEmpty())
        fail(404, QStringLiteral("Ce fichier ou dossier n'existe pas."));
    // The path as named, not as resolved: a link inside the share stays a link, so
    // deleting or renaming it never touches what it points to.
    return path;
}

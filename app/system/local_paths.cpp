#include "system/local_paths.h"

#include <QFileInfo>
#include <QSet>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
enum class Kind { none, file, folder };

// What the path leads to once its links are followed, judged on the target itself.
Kind kindOf(const QString &canonical)
{
    if (canonical.isEmpty())
        return Kind::none;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(canonical).constData(), &st) != 0 || st.st_uid != ::geteuid())
        return Kind::none;
    return S_ISREG(st.st_mode) ? Kind::file : S_ISDIR(st.st_mode) ? Kind::folder : Kind::none;
#else
    // Windows grants through access lists, not one owner: a file the user can read is theirs to send.
    const QFileInfo info(canonical);
    if (!info.isReadable())
        return Kind::none;
    return info.isDir() ? Kind::folder : info.isFile() ? Kind::file : Kind::none;
#endif
}

QString canonical(const QString &path, const QString &workingDir)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return {};
    return QFileInfo(QDir(workingDir), path).canonicalFilePath();
}
} // namespace

LocalPaths checkLocalPaths(const QStringList &paths, const QString &workingDir)
{
    LocalPaths out;
    QSet<QString> seen;
    for (const QString &path : paths) {
        const QString full = canonical(path, workingDir);
        if (kindOf(full) == Kind::none) {
            out.refused.append(path);
            continue;
        }
        if (!seen.contains(full)) {
            seen.insert(full);
            out.accepted.append(full);
        }
    }
    return out;
}

QString checkedFolder(const QString &path, const QString &workingDir)
{
    const QString full = canonical(path, workingDir);
    return kindOf(full) == Kind::folder ? full : QString();
}

/*
 * Finds the folder of shipped assets from the program's own location and builds asset paths in it,
 * returning a path even when the file is missing.
 */
#include "system/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

QString assetRoot(const QString &programDir)
{
    const QString besideProgram = programDir + QStringLiteral("/assets");
    if (QFileInfo(besideProgram).isDir())
        return besideProgram;
    return QDir::cleanPath(programDir + QStringLiteral("/../share/fenu"));
}

QString assetPath(const QString &relative)
{
    // Worked out once, at the first call, so the application object must exist by then. A program
    // in "/usr/bin" without "assets" beside it gets "/usr/share/fenu".
    static const QString root = assetRoot(QCoreApplication::applicationDirPath());
    const QString path = root + QLatin1Char('/') + relative;
    // Said once per file, so a package missing its icons or fonts shows in the log.
    if (!QFileInfo::exists(path)) {
        static QMutex lock;
        static QSet<QString> reported;
        const QMutexLocker locked(&lock);
        if (!reported.contains(path)) {
            reported.insert(path);
            qWarning("fenu: asset missing: %s", qUtf8Printable(path));
        }
    }
    return path;
}

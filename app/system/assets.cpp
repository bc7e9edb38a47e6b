#include "system/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString assetPath(const QString &relative)
{
    static const QString root = [] {
        const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/assets");
        if (QFileInfo(besideProgram).isDir())
            return besideProgram;
        return QStringLiteral(FENU_SOURCE_ASSETS);
    }();
    return root + QLatin1Char('/') + relative;
}

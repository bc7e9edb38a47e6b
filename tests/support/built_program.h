#pragma once

#include <QCoreApplication>
#include <QString>

// A program of the build, found beside the test that runs it ("fenu", "fenu_app"), with the
// system's suffix for programs.
inline QString builtProgram(const QString &name)
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name + QStringLiteral(".exe");
#else
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
#endif
}

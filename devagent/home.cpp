/*
 * Finds the agent's data folder and writes its access token and local address there.
 */
#include "home.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

QString agentHome()
{
    // FENU_HOME wins over the platform's usual folder, on Windows as well.
    const QString env = qEnvironmentVariable("FENU_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
#ifdef Q_OS_WIN
    return QDir::cleanPath(qEnvironmentVariable("APPDATA") + QStringLiteral("/Fenu"));
#else
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/Fenu"));
#endif
}

QByteArray newToken()
{
    // The buffer may start uninitialized because the loop fills all 32 bytes from the system's
    // random source. Hex doubles the length to 64 characters.
    QByteArray b(32, Qt::Uninitialized);
    for (auto &c : b)
        c = char(QRandomGenerator::system()->bounded(256));
    return b.toHex();
}

static bool writeFile(const QString &path, const QByteArray &data, QFileDevice::Permissions perms)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a reader never
    // finds half a token. A failed write makes commit answer false.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Set before any byte is written, so the secret is never readable by others.
    f.setPermissions(perms);
    f.write(data);
    return f.commit();
}

bool writeToken(const QString &home, const QByteArray &token)
{
    QDir().mkpath(home);
    return writeFile(home + QStringLiteral("/api.token"), token, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Unlike the token, the address may be read by other users of the machine.
bool writeAddr(const QString &home, int port)
{
    QDir().mkpath(home);
    return writeFile(home + QStringLiteral("/api.addr"), "127.0.0.1:" + QByteArray::number(port),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

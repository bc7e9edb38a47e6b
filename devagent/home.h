#pragma once

#include <QByteArray>
#include <QString>

// Where the agent lives and the two files through which the client finds it.
QString agentHome();
QByteArray newToken();  // 32 random bytes, hex
bool writeToken(const QString &home, const QByteArray &token);  // owner-only permissions
bool writeAddr(const QString &home, int port);

#pragma once

#include <QByteArray>
#include <QString>

// Small file primitives of the transfer engine.
QString uniquePath(const QString &dir, const QString &name);   // "name (2).ext" when taken
QByteArray fileHash(const QString &path);                        // SHA-256, empty when unreadable
// Appends up to `budget` bytes of `source` from `offset` to `part`; answers the bytes
// copied, or -1 when the source cannot be read or the part cannot be written.
qint64 copyChunk(const QString &source, const QString &part, qint64 offset, qint64 budget);
QString partPath(const QString &dest);

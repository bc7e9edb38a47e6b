#pragma once

#include <QString>

// Real content for the simulated devices: pictures drawn on the fly, short documents and
// one large file, so listings, thumbnails and transfers have something true to show.
void writePicture(const QString &path, int variant);
void writeText(const QString &path, const QString &text);
void writeLargeFile(const QString &path, qint64 bytes);
void setAge(const QString &path, qint64 secondsAgo);
QString pictureExt();  // "jpg" when the JPEG writer is available, else "png"

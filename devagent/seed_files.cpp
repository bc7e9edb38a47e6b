/*
 * Makes real files on disk from a path and a few parameters: drawn pictures, UTF-8 text, and
 * filler of a chosen length. The writers create missing parent folders and replace a file already
 * at the path. They return nothing, so a failed open or save goes unreported. Set a file's age
 * last, since writing to it again would renew its modification time.
 */
#include "seed_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QString pictureExt()
{
    return QImageWriter::supportedImageFormats().contains("jpeg") ? QStringLiteral("jpg") : QStringLiteral("png");
}

// A landscape: sky, sun and two mountain ranges, coloured by the variant.
void writePicture(const QString &path, int variant)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(960, 640, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Hues wrap at 360: variant 8 gives 376 % 360 = 16.
    const int hue = (variant * 47) % 360;
    QLinearGradient sky(0, 0, 0, 640);
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 250));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 60, 255));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((hue + 180) % 360, 90, 255));
    // For a variant of zero or more the centre stays between x = 200 and 759; variant 7 gives 200
    // + 581 % 560 = 221.
    p.drawEllipse(QPointF(200 + variant * 83 % 560, 160), 70, 70);
    for (int layer = 0; layer < 2; ++layer) {
        QPainterPath ridge;
        ridge.moveTo(0, 640);
        for (int x = 0; x <= 960; x += 120)
            ridge.lineTo(x, 330 + layer * 90 + ((x / 120 + variant + layer) % 3) * 60 - (x / 120 % 2) * 70);
        ridge.lineTo(960, 640);
        p.setBrush(QColor::fromHsv((hue + 100 + layer * 20) % 360, 110 + layer * 40, 150 - layer * 50));
        p.drawPath(ridge);
    }
    p.end();
    // With no format named, Qt picks one from the path's suffix, so the path should end in what
    // pictureExt() returns.
    img.save(path, nullptr, 88);
}

void writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
}

void writeLargeFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    // The generator must start from a non-zero value, because shifts and XORs of zero give zero
    // for ever.
    quint64 x = 0x9E3779B97F4A7C15ull;
    QByteArray block(1 << 20, Qt::Uninitialized);
    // Only the last write is shortened: 1.5 MiB is written as one full block and then half of one.
    for (qint64 left = bytes; left > 0; left -= block.size()) {
        auto *w = reinterpret_cast<quint64 *>(block.data());
        for (int i = 0; i < block.size() / 8; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            w[i] = x;
        }
        f.write(block.constData(), qMin<qint64>(left, block.size()));
    }
}

void setAge(const QString &path, qint64 secondsAgo)
{
    // ReadWrite keeps the content, where WriteOnly would truncate it; the file must be open for
    // its time to be set.
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
}

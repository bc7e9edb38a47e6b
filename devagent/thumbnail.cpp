/*
 * Decodes an image file, fits it within 256 by 256 pixels with its proportions kept, and encodes
 * it again in memory. An empty result means there is no thumbnail, and the content type is then
 * left untouched.
 */
#include "thumbnail.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

QByteArray thumbnail(const QString &file, QByteArray *contentType)
{
    static const QStringList exts{"jpg", "jpeg", "png", "gif", "webp", "bmp"};
    const QFileInfo fi(file);
    if (!fi.isFile() || !exts.contains(fi.suffix().toLower()) || fi.size() > 64 * 1024 * 1024)
        return {};
    QImageReader reader(file);
    reader.setAutoTransform(true);
    // Scaling while reading avoids a full-size picture in memory: 4000 x 3000 is read as 256 x
    // 192. Where the size isn't known beforehand, the check after reading does the scaling.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > 256 || size.height() > 256))
        reader.setScaledSize(size.scaled(256, 256, Qt::KeepAspectRatio));
    QImage img = reader.read();
    if (img.isNull())
        return {};
    if (img.width() > 256 || img.height() > 256)
        img = img.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    static const bool jpeg = QImageWriter::supportedImageFormats().contains("jpeg");
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    // JPEG has no transparency, so pictures with an alpha channel become PNG.
    if (jpeg && !img.hasAlphaChannel()) {
        img.save(&buf, "JPEG", 85);
        *contentType = "image/jpeg";
    } else {
        img.save(&buf, "PNG");
        *contentType = "image/png";
    }
    return out;
}

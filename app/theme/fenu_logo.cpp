#include "theme/fenu_logo.h"

#include "system/assets.h"

#include <QPainter>
#include <QPixmapCache>

FenuLogo::FenuLogo(int size, QWidget *parent) : QWidget(parent), _size(std::max(1, size))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Fenu"));
}

QPixmap FenuLogo::pixmap(int size, qreal dpr)
{
    const QString key = QStringLiteral("fenu-logo:%1:%2").arg(size).arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QImage &source = FenuLogo::source();
    const int device = qCeil(size * dpr);
    QPixmap out;
    if (!source.isNull()) {
        out = QPixmap::fromImage(source.scaled(device, device, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        out.setDevicePixelRatio(dpr);
    }
    QPixmapCache::insert(key, out);
    return out;
}

const QImage &FenuLogo::source()
{
    // Each decoding of the file costs a few milliseconds of start-up; one is enough. It is kept
    // in the form pixmaps take, so making one (icon, tray, title bar) converts nothing.
    static const QImage image =
        QImage(assetPath(QStringLiteral("logo.png"))).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QPixmap FenuLogo::fullPixmap()
{
    const QString key = QStringLiteral("fenu-logo:full");
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    cached = QPixmap::fromImage(source());
    QPixmapCache::insert(key, cached);
    return cached;
}

QIcon FenuLogo::icon()
{
    return QIcon(fullPixmap());
}

void FenuLogo::paintEvent(QPaintEvent *)
{
    const QPixmap pm = pixmap(_size, devicePixelRatioF());
    if (pm.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(QPoint((width() - _size) / 2, (height() - _size) / 2), pm);
}

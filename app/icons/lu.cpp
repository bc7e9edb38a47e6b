#include "icons/lu.h"

#include "system/assets.h"
#include "theme/theme.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <memory>

namespace {
const QString dotName = QStringLiteral("dot");

QString iconFile(const QString &name)
{
    return assetPath(QStringLiteral("lucide/") + name + QStringLiteral(".svg"));
}

// Parsed once per name; a missing or broken file gives nullptr.
QSvgRenderer *rendererFor(const QString &name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto it = renderers.find(name);
    if (it == renderers.end()) {
        std::shared_ptr<QSvgRenderer> renderer;
        // Names are plain words: nothing that could leave the icon folder.
        if (!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.startsWith(QLatin1Char('.'))) {
            const QString file = iconFile(name);
            if (QFileInfo::exists(file))
                renderer = std::make_shared<QSvgRenderer>(file);
            if (renderer && !renderer->isValid())
                renderer.reset();
        }
        it = renderers.insert(name, renderer);
    }
    return it->get();
}

// A visible stand-in for a missing file: an outlined rounded square crossed by a slash.
void drawMissing(QPainter &p, qreal size)
{
    QPen pen(Qt::black, qMax(1.5, size / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal inset = size * 0.18;
    const QRectF box(inset, inset, size - 2 * inset, size - 2 * inset);
    p.drawRoundedRect(box, size * 0.1, size * 0.1);
    p.drawLine(box.bottomLeft(), box.topRight());
}
} // namespace

bool luExists(const QString &name)
{
    return name.isEmpty() || name == dotName || rendererFor(name) != nullptr;
}

QPixmap luPixmap(const QString &name, int size, const QColor &color, qreal dpr)
{
    if (size <= 0)
        return {};
    const QString key = QStringLiteral("lu:%1:%2:%3:%4").arg(name).arg(size).arg(color.rgba(), 8, 16).arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    const int device = qCeil(size * dpr);
    QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    if (!name.isEmpty()) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (name == dotName) {
            const qreal d = size * 0.6;
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(QRectF((size - d) / 2, (size - d) / 2, d, d));
        } else if (QSvgRenderer *renderer = rendererFor(name)) {
            renderer->render(&p, QRectF(0, 0, size, size));
        } else {
            drawMissing(p, size);
        }
        // Every painted pixel takes the colour, keeping its coverage.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(0, 0, size, size), color);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon luIcon(const QString &name, int size, const QColor &color)
{
    QIcon icon;
    icon.addPixmap(luPixmap(name, size, color, 1.0));
    icon.addPixmap(luPixmap(name, size, color, 2.0));
    return icon;
}

Lu::Lu(const QString &name, int size, QWidget *parent) : QWidget(parent), _name(name), _size(size > 0 ? size : 24)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void Lu::setName(const QString &name)
{
    if (name == _name)
        return;
    _name = name;
    update();
}

void Lu::setIconSize(int size)
{
    if (size <= 0 || size == _size)
        return;
    _size = size;
    updateGeometry();
    update();
}

void Lu::setColor(const ColorRef &color)
{
    _color = color;
    update();
}

void Lu::clearColor()
{
    _color = {};
    update();
}

void Lu::setOpacity(qreal opacity)
{
    _opacity = opacity;
    update();
}

QColor Lu::effectiveColor() const
{
    QColor color = _color.isSet() ? _color.resolve() : palette().color(foregroundRole());
    if (!color.isValid())
        color = Qt::white;
    return _opacity < 1.0 ? withAlpha(color, _opacity) : color;
}

void Lu::paintEvent(QPaintEvent *)
{
    if (_name.isEmpty())
        return;
    QPainter p(this);
    const QPoint origin((width() - _size) / 2, (height() - _size) / 2);
    p.drawPixmap(origin, luPixmap(_name, _size, effectiveColor(), devicePixelRatioF()));
}

#include "icons/lu.h"

#include "system/assets.h"
#include "theme/theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {
const QString dotName = QStringLiteral("dot");

QString iconFile(const QString &name)
{
    return assetPath(QStringLiteral("lucide/") + name + QStringLiteral(".svg"));
}

// Parsed once per name; a missing or broken file gives nullptr.
QHash<QString, std::shared_ptr<QSvgRenderer>> &renderers()
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> parsed;
    return parsed;
}

// Icons parsed on a thread of their own ahead of their first painting, waiting to be taken by
// the window's thread. Closed with the application, which waits for the thread.
struct AheadStore {
    QMutex mutex;
    QHash<QString, std::shared_ptr<QSvgRenderer>> parsed;
    bool closed = false;
    QThread *parser = nullptr;
};

AheadStore &ahead()
{
    static AheadStore store;
    return store;
}

std::shared_ptr<QSvgRenderer> takeAhead(const QString &name)
{
    AheadStore &store = ahead();
    // The window's thread never waits for the parser: when the store is busy it parses the icon
    // itself.
    if (!store.mutex.tryLock())
        return nullptr;
    std::shared_ptr<QSvgRenderer> taken = store.parsed.take(name);
    store.mutex.unlock();
    return taken;
}

// Renderers are objects: release them with the application, not at static destruction.
void releaseRenderers()
{
    renderers().clear();
    AheadStore &store = ahead();
    {
        const QMutexLocker lock(&store.mutex);
        store.closed = true;
        store.parsed.clear();
    }
    if (store.parser) {
        // It stops at the next icon.
        store.parser->wait();
        delete store.parser;
        store.parser = nullptr;
    }
}

std::shared_ptr<QSvgRenderer> parse(const QString &file)
{
    std::shared_ptr<QSvgRenderer> renderer;
    if (QFileInfo::exists(file))
        renderer = std::make_shared<QSvgRenderer>(file);
    if (renderer && !renderer->isValid())
        renderer.reset();
    return renderer;
}

void releaseWithTheApplication()
{
    static const bool cleanup = [] {
        qAddPostRoutine(releaseRenderers);
        return true;
    }();
    Q_UNUSED(cleanup);
}

QSvgRenderer *rendererFor(const QString &name)
{
    releaseWithTheApplication();
    auto it = renderers().find(name);
    if (it == renderers().end()) {
        std::shared_ptr<QSvgRenderer> renderer = takeAhead(name);
        if (!renderer)
            renderer = parse(iconFile(name));
        it = renderers().insert(name, renderer);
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

void startParsingIcons()
{
    AheadStore &store = ahead();
    if (store.parser)
        return;
    releaseWithTheApplication();
    QThread *windowThread = QThread::currentThread();
    store.parser = QThread::create([windowThread] {
        const QStringList files = QDir(assetPath(QStringLiteral("lucide"))).entryList(QDir::Files, QDir::Name);
        for (const QString &file : files) {
            if (!file.endsWith(QLatin1String(".svg")))
                continue;
            const QString name = file.chopped(4);
            std::shared_ptr<QSvgRenderer> renderer = parse(iconFile(name));
            AheadStore &store = ahead();
            const QMutexLocker lock(&store.mutex);
            if (store.closed)
                return;
            if (!renderer)
                continue;
            // Painted by the window's thread from now on, and released there.
            renderer->moveToThread(windowThread);
            store.parsed.insert(name, std::move(renderer));
        }
    });
    // At the usual priority: parsing takes locks inside Qt that the window's thread needs too, and
    // at the lowest one, on a busy machine, the parser held the window's thread back for seconds.
    store.parser->start();
}

bool waitForIconsParsed(int timeoutMs)
{
    QThread *parser = ahead().parser;
    return !parser || parser->wait(QDeadlineTimer(timeoutMs));
}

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

namespace {
class LuIconEngine : public QIconEngine {
public:
    LuIconEngine(const QString &name, const ColorRef &color) : _name(name), _color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const int size = std::min(rect.width(), rect.height());
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(QPoint(rect.x() + (rect.width() - size) / 2, rect.y() + (rect.height() - size) / 2),
                            luPixmap(_name, size, _colorFor(mode), dpr));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        return luPixmap(_name, std::min(size.width(), size.height()), _colorFor(mode), 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // size is in device pixels here; the pixmap keeps the logical size.
        const int logical = qRound(std::min(size.width(), size.height()) / scale);
        return luPixmap(_name, logical, _colorFor(mode), scale);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QIconEngine *clone() const override { return new LuIconEngine(_name, _color); }
    QString key() const override { return QStringLiteral("fenu-lu"); }
    QString iconName() override { return _name; }
    bool isNull() override { return _name.isEmpty(); }

private:
    QColor _colorFor(QIcon::Mode mode) const
    {
        return mode == QIcon::Disabled ? withAlpha(fz().muted, 0.5) : _color.resolve();
    }

    QString _name;
    ColorRef _color;
};
} // namespace

QIcon luIcon(const QString &name, const ColorRef &color)
{
    return QIcon(new LuIconEngine(name, color));
}

namespace {
// The nearest ancestor's (or the widget's own) ambient value of a property.
QVariant ambient(const QWidget *widget, const char *property)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(property);
        if (value.isValid())
            return value;
    }
    return {};
}
} // namespace

void setAmbientIconColor(QWidget *scope, const ColorRef &color)
{
    scope->setProperty("fzAmbientIconColor", QVariant::fromValue(color));
    scope->update();
}

void setAmbientIconSize(QWidget *scope, int size)
{
    scope->setProperty("fzAmbientIconSize", size);
    for (Lu *icon : scope->findChildren<Lu *>())
        icon->updateGeometry();
    scope->update();
}

void setAmbientIconOpacity(QWidget *scope, qreal opacity)
{
    scope->setProperty("fzAmbientIconOpacity", opacity);
    scope->update();
}

Lu::Lu(const QString &name, int size, QWidget *parent) : QWidget(parent), _name(name), _size(std::max(0, size))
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

int Lu::iconSize() const
{
    if (_size > 0)
        return _size;
    const int inherited = ambient(parentWidget(), "fzAmbientIconSize").toInt();
    return inherited > 0 ? inherited : 24;
}

void Lu::setIconSize(int size)
{
    if (size < 0 || size == _size)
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
    QColor color;
    if (_color.isSet())
        color = _color.resolve();
    else if (const QVariant inherited = ambient(parentWidget(), "fzAmbientIconColor"); inherited.canConvert<ColorRef>())
        color = inherited.value<ColorRef>().resolve();
    if (!color.isValid())
        color = palette().color(foregroundRole());
    if (!color.isValid())
        color = Qt::white;
    qreal opacity = _opacity;
    if (const QVariant inherited = ambient(parentWidget(), "fzAmbientIconOpacity"); inherited.isValid())
        opacity *= inherited.toReal();
    return opacity < 1.0 ? withAlpha(color, opacity) : color;
}

void Lu::paintEvent(QPaintEvent *)
{
    if (_name.isEmpty())
        return;
    const int size = iconSize();
    QPainter p(this);
    const QPoint origin((width() - size) / 2, (height() - size) / 2);
    p.drawPixmap(origin, luPixmap(_name, size, effectiveColor(), devicePixelRatioF()));
}

#include "icons/lu.h"

#include "icons/icon_pictures.h"

#include "system/assets.h"
#include "theme/theme.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QThread>

#include <algorithm>
#include <optional>

namespace {
const QString dotName = QStringLiteral("dot");

QString picturesFile()
{
    return assetPath(QStringLiteral("icons.pictures"));
}

// Read once, on the first drawing or by the worker ahead of it; a missing or damaged file
// leaves every icon missing, each drawn as the stand-in.
struct Store {
    QMutex mutex;
    std::optional<IconPictures> read;
    bool taken = false; // by the window's thread: the reader's copy is not needed any more
    QThread *reader = nullptr;
};

Store &store()
{
    static Store s;
    return s;
}

IconPictures readFile()
{
    QFile file(picturesFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    IconPictures icons = readIconPictures(file.readAll());
    if (icons.isEmpty())
        qWarning("icons: %s is not a file of icon pictures", qPrintable(file.fileName()));
    return icons;
}

// The window's thread's own copy, taken from the store once.
const IconPictures &pictures()
{
    static std::optional<IconPictures> taken;
    if (!taken) {
        Store &s = store();
        // The window's thread never waits for the reader: while it reads, the file is read here.
        if (s.mutex.tryLock()) {
            if (s.read)
                taken = std::move(*s.read);
            s.read.reset();
            s.taken = true;
            s.mutex.unlock();
        }
        if (!taken)
            taken = readFile();
    }
    return *taken;
}

const IconPicture *pictureFor(const QString &name)
{
    const IconPictures &all = pictures();
    const auto it = all.constFind(name);
    return it == all.constEnd() ? nullptr : &*it;
}

void waitForTheReader()
{
    Store &s = store();
    if (s.reader) {
        s.reader->wait();
        delete s.reader;
        s.reader = nullptr;
    }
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
    Store &s = store();
    if (s.reader)
        return;
    // The thread is waited for with the application, not at static destruction.
    qAddPostRoutine(waitForTheReader);
    s.reader = QThread::create([] {
        IconPictures icons = readFile();
        Store &s = store();
        const QMutexLocker lock(&s.mutex);
        if (!s.taken)
            s.read = std::move(icons);
    });
    s.reader->start();
}

bool waitForIconsParsed(int timeoutMs)
{
    QThread *reader = store().reader;
    return !reader || reader->wait(QDeadlineTimer(timeoutMs));
}

bool luExists(const QString &name)
{
    return name.isEmpty() || name == dotName || pictureFor(name) != nullptr;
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
        } else if (const IconPicture *icon = pictureFor(name)) {
            playIconPicture(p, *icon, size);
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

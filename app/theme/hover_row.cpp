#include "theme/hover_row.h"

#include "theme/fz.h"
#include "theme/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QtMath>
#include <QVBoxLayout>

HoverRow::HoverRow(QWidget *child, QWidget *parent) : FzButton(parent, hoverRowStyle.hoverMs), _layout(new QVBoxLayout(this))
{
    _layout->setSpacing(6);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    _applyMargins();
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_action)
            _action();
    });
    if (child)
        setChild(child);
}

void HoverRow::setChild(QWidget *child)
{
    if (_child == child)
        return;
    if (_child) {
        _layout->removeWidget(_child);
        _child->deleteLater();
    }
    _child = child;
    if (_child)
        _layout->addWidget(_child);
}

void HoverRow::setTapAction(std::function<void()> action)
{
    _action = std::move(action);
    if (_action) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    } else {
        unsetCursor();
        setFocusPolicy(Qt::NoFocus);
    }
}

void HoverRow::setCardStyle(bool card)
{
    _card = card;
    update();
}

void HoverRow::setPadding(const QMargins &padding)
{
    _padding = padding;
    _applyMargins();
}

void HoverRow::setOuterMargin(const QMargins &margin)
{
    _margin = margin;
    _applyMargins();
}

void HoverRow::_applyMargins()
{
    _layout->setContentsMargins(_margin + _padding);
    update();
}

void HoverRow::mousePressEvent(QMouseEvent *event)
{
    if (!_action) {
        event->ignore();
        return;
    }
    FzButton::mousePressEvent(event);
}

void HoverRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_action) {
        event->ignore();
        return;
    }
    FzButton::mouseReleaseEvent(event);
}

void HoverRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!_action) {
        event->ignore();
        return;
    }
    FzButton::mouseDoubleClickEvent(event);
}

namespace {

// A card's colours at a hover level: at rest (0) they are what the kept picture is drawn in.
QColor cardFill(const Fz &t, qreal h) { return blendColor(t.card, hoverTint(t, t.card), h); }
QColor cardLine(const Fz &t, qreal h) { return blendColor(t.line, withAlpha(t.accent, 0.45), h); }

void strokeOutline(QPainter &p, const QRectF &face, qreal radius, const QColor &line)
{
    p.setPen(QPen(line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

// A card at rest: its face and its outline.
void paintCardAtRest(QPainter &p, const QRectF &face, qreal radius, const QColor &fill, const QColor &line)
{
    QPainterPath shape;
    shape.addRoundedRect(face, radius, radius);
    p.fillPath(shape, fill);
    strokeOutline(p, face, radius, line);
}

// Stroking the rounded outline is most of what a card costs to paint, and the cards of a list
// share one size: a card at rest is drawn once per size and colours, then copied.
QPixmap cardAtRest(const QSize &size, const QMargins &margin, qreal dpr, qreal radius, const QColor &fill,
                   const QColor &line)
{
    const QString key = QStringLiteral("card:%1x%2:%3,%4,%5,%6:%7:%8:%9:%10")
                            .arg(size.width()).arg(size.height())
                            .arg(margin.left()).arg(margin.top()).arg(margin.right()).arg(margin.bottom())
                            .arg(dpr).arg(radius).arg(fill.rgba(), 8, 16).arg(line.rgba(), 8, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap pixmap(QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        paintCardAtRest(p, QRectF(QPointF(0, 0), QSizeF(size)).marginsRemoved(QMarginsF(margin)), radius, fill, line);
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

void HoverRow::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    const qreal h = hoverValue();
    const QRectF face = QRectF(rect()).marginsRemoved(QMarginsF(_margin));
    const qreal radius = _card ? hoverRowStyle.cardRadius : hoverRowStyle.plainRadius;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // While the theme fades every frame has new colours: a picture kept for them would only push
    // others (the icons) out of the cache.
    if (_card && h <= 0 && !isDown() && !Theme::instance().animating()) {
        p.drawPixmap(0, 0, cardAtRest(size(), _margin, devicePixelRatioF(), radius, cardFill(t, 0), cardLine(t, 0)));
        paintFocusRing(p, face, radius);
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(face, radius, radius);
    if (_card) {
        p.fillPath(shape, cardFill(t, h));
    } else if (h > 0) {
        p.fillPath(shape, withAlpha(t.accent, 0.10 * h));
    }
    if (h > 0) {
        p.save();
        p.setClipPath(shape);
        p.fillRect(QRectF(face.left(), face.top(), hoverRowStyle.barWidth, face.height()), withAlpha(t.accent, h));
        p.restore();
    }
    if (_card)
        strokeOutline(p, face, radius, cardLine(t, h));
    if (isDown())
        p.fillPath(shape, withAlpha(t.accent, 0.06));
    paintFocusRing(p, face, radius);
}

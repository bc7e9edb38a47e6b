#include "theme/hover_row.h"

#include "theme/fz.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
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

void HoverRow::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    const qreal h = hoverValue();
    const QRectF face = QRectF(rect()).marginsRemoved(QMarginsF(_margin));
    const qreal radius = _card ? hoverRowStyle.cardRadius : hoverRowStyle.plainRadius;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(face, radius, radius);
    if (_card) {
        p.fillPath(shape, blendColor(t.card, hoverTint(t, t.card), h));
    } else if (h > 0) {
        p.fillPath(shape, withAlpha(t.accent, 0.10 * h));
    }
    if (h > 0) {
        p.save();
        p.setClipPath(shape);
        p.fillRect(QRectF(face.left(), face.top(), hoverRowStyle.barWidth, face.height()), withAlpha(t.accent, h));
        p.restore();
    }
    if (_card) {
        p.setPen(QPen(blendColor(t.line, withAlpha(t.accent, 0.45), h), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
    if (isDown())
        p.fillPath(shape, withAlpha(t.accent, 0.06));
    paintFocusRing(p, face, radius);
}

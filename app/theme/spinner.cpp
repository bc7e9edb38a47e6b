/*
 * Paints a rotating arc from one looping animation value that runs from 0 to 1. Value changes and
 * theme changes both schedule a repaint, and the paint step derives the arc's length and angle
 * from the current value, so no other motion state is kept. Showing the widget starts the loop and
 * hiding it stops the ticks.
 */
#include "theme/spinner.h"

#include "theme/theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

Spinner::Spinner(int diameter, QWidget *parent)
    : QWidget(parent), _diameter(std::max(8, diameter)), _turn(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Chargement"));
    _turn->setStartValue(0.0);
    _turn->setEndValue(1.0);
    _turn->setDuration(1400);
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void Spinner::setColor(const ColorRef &color)
{
    _color = color;
    update();
}

bool Spinner::spinning() const
{
    return _turn->state() == QAbstractAnimation::Running;
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _turn->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _turn->stop();
}

void Spinner::paintEvent(QPaintEvent *)
{
    const qreal t = _turn->currentValue().toReal();
    const qreal stroke = std::max(2.0, _diameter / 10.0);
    const qreal side = std::min(width(), height());
    // The pen straddles the arc's path, so the box shrinks by a full stroke to keep the ring
    // inside the widget.
    const QRectF box((width() - side) / 2 + stroke / 2, (height() - side) / 2 + stroke / 2, side - stroke,
                     side - stroke);
    // The arc both turns and breathes, so the ring reads as progress rather than a static mark.
    const qreal span = 80 + 190 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * t * 2));
    // At t = 0 the span is 80 degrees, at t = 0.25 it is 270. Span and turn both complete two
    // cycles per loop, so the wrap from 1 to 0 shows no jump.
    const qreal start = -360.0 * t * 2 - span / 2;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(_color.resolve(), stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // drawArc takes sixteenths of a degree.
    p.drawArc(box, int(start * 16), int(span * 16));
}

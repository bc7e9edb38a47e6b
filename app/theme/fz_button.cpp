#include "theme/fz_button.h"

#include "theme/theme.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

FzButton::FzButton(QWidget *parent, int hoverMs) : QAbstractButton(parent), _hover(new Anim(this)), _hoverMs(hoverMs)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void FzButton::hoverChanged(bool hovered)
{
    _hover->animateTo(hovered ? 1.0 : 0.0, _hoverMs);
}

void FzButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (!_hovered && isEnabled()) {
        _hovered = true;
        hoverChanged(true);
    }
}

void FzButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (_hovered) {
        _hovered = false;
        hoverChanged(false);
    }
}

void FzButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled() && _hovered) {
        _hovered = false;
        hoverChanged(false);
    }
}

void FzButton::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    _keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void FzButton::focusOutEvent(QFocusEvent *event)
{
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void FzButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        _keyboardFocus = true;
        click();
        return;
    }
    if (event->key() == Qt::Key_Space)
        _keyboardFocus = true;
    QAbstractButton::keyPressEvent(event);
}

void FzButton::paintFocusRing(QPainter &p, const QRectF &face, qreal radius) const
{
    if (!showsFocusRing())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(fz().accent, 2));
    p.drawRoundedRect(face.adjusted(1, 1, -1, -1), std::max(0.0, radius - 1), std::max(0.0, radius - 1));
    p.restore();
}

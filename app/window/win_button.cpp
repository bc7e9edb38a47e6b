/*
 * Paints an icon button whose look follows one hover value taken from the base class. That value
 * sets the opacity of the fill and the mix between the resting and the hot icon colour, so both
 * fade together. The constructor passes its arguments on to configure, which can be called again
 * later to swap icon, tooltip and size and ask for a repaint.
 */
#include "window/win_button.h"

#include "icons/lu.h"
#include "theme/fz.h"

#include <QPainter>

WinButton::WinButton(const QString &icon, const QString &tooltip, std::function<void()> action, bool danger,
                     int iconSize, QWidget *parent)
    : FzButton(parent, winButtonStyle.hoverMs), _icon(icon), _iconSize(iconSize), _danger(danger)
{
    setFixedSize(winButtonStyle.width, winButtonStyle.height);
    setFocusPolicy(Qt::TabFocus);
    configure(icon, tooltip, iconSize);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // Calling an empty std::function throws, so a button built without an action ignores the
        // click.
        if (action)
            action();
    });
}

void WinButton::configure(const QString &icon, const QString &tooltip, int iconSize)
{
    _icon = icon;
    _iconSize = iconSize;
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    update();
}

void WinButton::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    const qreal hover = hoverValue();
    const QColor fill = _danger ? t.closeHover : t.card;
    const QColor rest = t.muted;
    const QColor hot = _danger ? QColor(Qt::white) : t.ink;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(fill, hover));
    p.drawRoundedRect(face, winButtonStyle.radius, winButtonStyle.radius);
    // Integer division keeps the icon on whole pixels: a 16 px icon in the 38 x 27 button starts
    // at 11, 5.
    const QRect box((width() - _iconSize) / 2, (height() - _iconSize) / 2, _iconSize, _iconSize);
    p.drawPixmap(box, luPixmap(_icon, _iconSize, blendColor(rest, hot, hover), devicePixelRatioF()));
    if (showsFocusRing())
        paintFocusRing(p, face, winButtonStyle.radius);
}

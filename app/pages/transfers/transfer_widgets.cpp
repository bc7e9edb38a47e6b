/*
 * Paints the progress bar and the icon square of a transfer. The setters store their values and
 * ask for a repaint only on a change, and colours stay theme tokens until painting. No timer runs
 * here: a sliding bar advances only when it is repainted, and takes its position from the clock at
 * that moment.
 */
#include "pages/transfers/transfer_widgets.h"

#include "icons/lu.h"
#include "theme/theme.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>

namespace {
struct BarStyle {
    qreal segment = 0.3;   // share of the width taken by the sliding segment
    int cycleMs = 1400;    // one pass of the segment
};
constexpr BarStyle kBar;

struct IconStyle {
    int side = 38;
    int radius = 10;
    int glyph = 20;
    qreal tint = 0.12;
};
constexpr IconStyle kIcon;

qint64 clockMs()
{
    // One static clock serves every bar, so sliding bars painted together are in step.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

void followTheme(QWidget *widget)
{
    QObject::connect(&Theme::instance(), &Theme::changed, widget, qOverload<>(&QWidget::update));
}
} // namespace

TransferBar::TransferBar(int height, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    followTheme(this);
}

void TransferBar::setValue(qreal value)
{
    // qFuzzyCompare is relative and does not work against 0, so both sides are shifted by 1.
    if (qFuzzyCompare(value + 1, _value + 1))
        return;
    _value = value;
    update();
}

void TransferBar::setMoving(bool moving)
{
    if (moving == _moving)
        return;
    _moving = moving;
    update();
}

void TransferBar::setColor(FzToken color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void TransferBar::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(track, radius, radius);
    p.fillPath(shape, t.line);
    QRectF fill;
    if (_moving) {
        const qreal segment = track.width() * kBar.segment;
        const qreal phase = qreal(clockMs() % kBar.cycleMs) / kBar.cycleMs;
        // On a track 200 wide the segment is 60: it starts at -60, is at 70 halfway and nears 200
        // at the end, so the jump back happens out of sight.
        fill = QRectF(-segment + phase * (track.width() + segment), 0, segment, track.height());
    } else if (_value > 0) {
        fill = QRectF(0, 0, track.width() * _value, track.height());
    }
    if (fill.isEmpty())
        return;
    // The clip keeps a narrow fill inside the rounded ends and cuts whatever passes the track,
    // such as a value above 1.
    p.setClipPath(shape);
    QPainterPath part;
    part.addRoundedRect(fill, radius, radius);
    p.fillPath(part, t.*_color);
}

TransferIcon::TransferIcon(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kIcon.side, kIcon.side);
    followTheme(this);
}

void TransferIcon::set(const QString &icon, FzToken color)
{
    if (icon == _icon && color == _color)
        return;
    _icon = icon;
    _color = color;
    update();
}

void TransferIcon::paintEvent(QPaintEvent *)
{
    const QColor colour = fz().*_color;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(colour, kIcon.tint));
    p.drawRoundedRect(rect(), kIcon.radius, kIcon.radius);
    // Centres the glyph: (38 - 20) / 2 leaves 9 units on each side.
    const int offset = (kIcon.side - kIcon.glyph) / 2;
    p.drawPixmap(offset, offset, luPixmap(_icon, kIcon.glyph, colour, devicePixelRatioF()));
}

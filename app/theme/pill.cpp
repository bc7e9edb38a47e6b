#include "theme/pill.h"

#include "models/one_line.h"
#include "icons/lu.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QPainter>

Pill::Pill(const QString &text, const ColorRef &color, const QString &icon, QWidget *parent)
    : QWidget(parent), _text(oneLine(text)), _color(color), _icon(icon)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(_text);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void Pill::setText(const QString &text)
{
    // Some pills carry outside words (a network's name).
    _text = oneLine(text);
    setAccessibleName(_text);
    updateGeometry();
    update();
}

void Pill::setColor(const ColorRef &color)
{
    _color = color;
    update();
}

void Pill::setIcon(const QString &icon)
{
    _icon = icon;
    updateGeometry();
    update();
}

namespace {
int iconSizeOf(const QString &icon) { return icon == QLatin1String("dot") ? pillStyle.dotSize : pillStyle.iconSize; }
} // namespace

QSize pillSize(const QString &text, const QString &icon)
{
    const QFontMetrics fm(nunito(pillStyle.pixelSize, pillStyle.weight));
    int w = 2 * pillStyle.padding + fm.horizontalAdvance(text);
    if (!icon.isEmpty())
        w += iconSizeOf(icon) + (text.isEmpty() ? 0 : pillStyle.gap) - (icon == QLatin1String("dot") ? 3 : 0);
    return {w, pillStyle.height};
}

void paintPill(QPainter &p, const QRectF &area, const QString &text, const QColor &color, const QString &icon,
               qreal devicePixelRatio)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(area.left(), area.top() + (area.height() - pillStyle.height) / 2.0, area.width(), pillStyle.height);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(color, pillStyle.backgroundOpacity));
    p.drawRoundedRect(face, face.height() / 2, face.height() / 2);
    qreal x = face.left() + pillStyle.padding;
    if (!icon.isEmpty()) {
        const int s = iconSizeOf(icon);
        // The dot's square has room around the circle; pull it towards the edge to balance the padding.
        const int pull = icon == QLatin1String("dot") ? 3 : 0;
        p.drawPixmap(QPointF(x - pull, int(face.center().y() - s / 2.0 + 0.5)), luPixmap(icon, s, color, devicePixelRatio));
        x += s - pull + pillStyle.gap;
    }
    p.setPen(color);
    p.setFont(nunito(pillStyle.pixelSize, pillStyle.weight));
    p.drawText(QRectF(x, face.top(), face.right() - x, face.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.restore();
}

QSize Pill::sizeHint() const { return pillSize(_text, _icon); }

void Pill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPill(p, rect(), _text, _color.resolve(), _icon, devicePixelRatioF());
}

#include "theme/components/count_badge.h"

#include "theme/text_styles.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {
QFont badgeFont(const CountBadgeStyle &style) { return nunito(style.pixelSize, 800); }
} // namespace

QSize CountBadge::size(const QString &text) const
{
    const int width = QFontMetrics(badgeFont(style)).horizontalAdvance(text) + 2 * style.padding;
    return {std::max(style.height, width), style.height};
}

QRectF CountBadge::paint(QPainter &p, QPointF at, const QString &text) const
{
    const Fz &t = fz();
    const QRectF badge(at, size(text));
    const qreal radius = style.height / 2.0;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(t.*style.fill, style.fillOpacity));
    p.drawRoundedRect(badge, radius, radius);
    p.setFont(badgeFont(style));
    p.setPen(t.*style.text);
    p.drawText(badge, Qt::AlignCenter, text);
    p.restore();
    return badge;
}

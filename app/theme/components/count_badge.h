#pragma once

#include "theme/fz.h"

#include <QRectF>
#include <QSize>

class QPainter;
class QString;

// Sizes and colours of a count badge; each place that shows one keeps its own.
struct CountBadgeStyle {
    int height = 20;
    int padding = 6;        // left and right of the text
    int pixelSize = 11;     // Nunito, weight 800
    FzToken fill = &Fz::accentStrong;
    qreal fillOpacity = 1.0;
    FzToken text = &Fz::onAccent;
};

// A count in a fully rounded pill, as wide as its text plus the padding and never narrower
// than it is high. The tabs, the section titles and the sidebar entries all draw it.
struct CountBadge {
    CountBadgeStyle style;

    QSize size(const QString &text) const;
    // Paints the badge with its top-left corner at `at` and returns where it went.
    QRectF paint(QPainter &p, QPointF at, const QString &text) const;
};

#include "theme/components/card.h"

#include "theme/fz.h"

#include <QFrame>
#include <QPainter>

namespace {
constexpr qreal kRadius = 12;
} // namespace

void paintCard(QPainter &p, const QRectF &rect)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fz().line, 1.0));
    p.setBrush(fz().card);
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
    p.restore();
}

QFrame *makeCard(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setProperty("fzCard", true);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

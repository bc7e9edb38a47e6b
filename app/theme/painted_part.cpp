#include "theme/painted_part.h"

#include <QLayout>

PaintedPart::PaintedPart(QSizePolicy policy, Qt::Alignment alignment) : _policy(policy) { setAlignment(alignment); }

void PaintedPart::setHint(QSize hint, QSize minimum)
{
    _hint = hint;
    _minimum = minimum.isValid() ? minimum : hint;
}

// As for a widget: a part that may shrink goes down to its minimum, one that may not keeps its hint.
QSize PaintedPart::minimumSize() const
{
    return {(_policy.horizontalPolicy() & QSizePolicy::ShrinkFlag) ? _minimum.width() : _hint.width(),
            (_policy.verticalPolicy() & QSizePolicy::ShrinkFlag) ? _minimum.height() : _hint.height()};
}

// An aligned part may be given any room along its alignment, as a widget may: it is placed
// within it at its own size, and so asks for no more.
QSize PaintedPart::maximumSize() const
{
    const Qt::Alignment align = alignment();
    QSize most((_policy.horizontalPolicy() & QSizePolicy::GrowFlag) ? QWIDGETSIZE_MAX : _hint.width(),
               (_policy.verticalPolicy() & QSizePolicy::GrowFlag) ? QWIDGETSIZE_MAX : _hint.height());
    if (align & Qt::AlignHorizontal_Mask)
        most.setWidth(QLAYOUTSIZE_MAX);
    if (align & Qt::AlignVertical_Mask)
        most.setHeight(QLAYOUTSIZE_MAX);
    return most;
}

Qt::Orientations PaintedPart::expandingDirections() const
{
    Qt::Orientations directions = _policy.expandingDirections();
    if (alignment() & Qt::AlignHorizontal_Mask)
        directions &= ~Qt::Horizontal;
    if (alignment() & Qt::AlignVertical_Mask)
        directions &= ~Qt::Vertical;
    return directions;
}

void PaintedPart::setGeometry(const QRect &area)
{
    // The rules a widget's layout item follows: bounded by the largest size, cut to the hint
    // along an aligned axis, then placed by the alignment: at the start across and centred
    // down where none is given.
    QSize size = area.size().boundedTo(maximumSize());
    const Qt::Alignment align = alignment();
    if (align & Qt::AlignHorizontal_Mask)
        size.setWidth(qMin(size.width(), _hint.width()));
    if (align & Qt::AlignVertical_Mask)
        size.setHeight(qMin(size.height(), _hint.height()));
    int x = area.x();
    int y = area.y();
    if (align & Qt::AlignRight)
        x += area.width() - size.width();
    else if (align & Qt::AlignHCenter)
        x += (area.width() - size.width()) / 2;
    if (align & Qt::AlignBottom)
        y += area.height() - size.height();
    else if (!(align & Qt::AlignTop))
        y += (area.height() - size.height()) / 2;
    _rect = QRect(QPoint(x, y), size);
}

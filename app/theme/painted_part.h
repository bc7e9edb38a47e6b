#pragma once

#include <QLayoutItem>
#include <QSizePolicy>

// A place in a layout for something a row paints itself (a text, an icon, a pill) instead of
// holding a widget for it: it takes the room a widget of that size and policy would, placed and
// aligned as a widget would be, so the row keeps its layout with a fraction of the widgets.
class PaintedPart : public QLayoutItem {
public:
    explicit PaintedPart(QSizePolicy policy, Qt::Alignment alignment = {});

    // The size it asks for, and the least it accepts where its policy lets it shrink.
    void setHint(QSize hint, QSize minimum = {});
    // Where the part is painted, once the layout has placed it.
    QRect rect() const { return _rect; }

    QSize sizeHint() const override { return _hint; }
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect &rect) override;
    QRect geometry() const override { return _rect; }

private:
    QSizePolicy _policy;
    QSize _hint{0, 0};
    QSize _minimum;
    QRect _rect;
};

#pragma once

#include "theme/color_ref.h"

#include <QWidget>

class QPainter;

// A pill's size for a text and an optional icon, and the pill itself painted into a rectangle
// (centred on its height): for rows that paint their pills instead of holding one.
QSize pillSize(const QString &text, const QString &icon = {});
void paintPill(QPainter &p, const QRectF &area, const QString &text, const QColor &color, const QString &icon = {},
               qreal devicePixelRatio = 1.0);

struct PillStyle {
    int height = 24;
    int padding = 10;
    int iconSize = 13;
    int dotSize = 14;   // "dot" reads best a little larger: its circle is 60 % of the square
    int gap = 5;
    int pixelSize = 12;
    int weight = 800;
    qreal backgroundOpacity = 0.12;
};
inline constexpr PillStyle pillStyle;

// A fully rounded label: the colour at 12 % behind, the optional icon and bold text in the colour.
class Pill : public QWidget {
    Q_OBJECT
public:
    Pill(const QString &text, const ColorRef &color, const QString &icon = {}, QWidget *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    void setColor(const ColorRef &color);
    void setIcon(const QString &icon);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    ColorRef _color;
    QString _icon;
};

#pragma once

class QFrame;
class QPainter;
class QRectF;
class QWidget;

// Paints a card: `card` background, rounded, 1-pixel `line` border inside the rectangle.
void paintCard(QPainter &p, const QRectF &rect);

// A QFrame painted as a card by the proxy style: `card` background, rounded, 1-pixel `line` border.
QFrame *makeCard(QWidget *parent = nullptr);

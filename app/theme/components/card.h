#pragma once

class QFrame;
class QWidget;

// A QFrame painted as a card by the proxy style: `card` background, rounded, 1-pixel `line` border.
QFrame *makeCard(QWidget *parent = nullptr);

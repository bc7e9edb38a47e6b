#pragma once

#include "theme/fz_button.h"

#include <QMargins>

#include <functional>

class QVBoxLayout;

struct HoverRowStyle {
    int cardRadius = 12;
    int plainRadius = 10;
    int barWidth = 3;
    int hoverMs = 120;
    QMargins padding{14, 12, 14, 12};
};
inline constexpr HoverRowStyle hoverRowStyle;

// A row or card that lights up under the pointer, with an `accent` bar along its left edge.
// With a tap action the whole row is a button (hand pointer, focus, Space and Enter);
// without one it still highlights but leaves clicks and the pointer to what lies below.
class HoverRow : public FzButton {
    Q_OBJECT
public:
    explicit HoverRow(QWidget *child = nullptr, QWidget *parent = nullptr);

    void setChild(QWidget *child);
    QWidget *child() const { return _child; }
    // The layout inside the padding, for rows built from several widgets.
    QVBoxLayout *contentLayout() const { return _layout; }

    void setTapAction(std::function<void()> action);
    bool hasTapAction() const { return bool(_action); }
    void setCardStyle(bool card);
    bool cardStyle() const { return _card; }
    void setPadding(const QMargins &padding);
    void setOuterMargin(const QMargins &margin);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void _applyMargins();

    QWidget *_child = nullptr;
    QVBoxLayout *_layout;
    std::function<void()> _action;
    bool _card = true;
    QMargins _padding = hoverRowStyle.padding;
    QMargins _margin;
};

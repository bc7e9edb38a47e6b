#pragma once

#include "theme/components/count_badge.h"
#include "theme/fz_button.h"

#include <QPointF>

struct NavItemStyle {
    int height = 40;
    int radius = 10;
    int padding = 12;
    int iconSize = 18;
    int gap = 12;
    int labelPixelSize = 14;
    CountBadgeStyle badge{.height = 20, .padding = 6, .pixelSize = 11};
    int selectMs = 200;
    int rippleMs = 450;
};
inline constexpr NavItemStyle navItemStyle;

// One entry of the sidebar: icon and bold label, with an optional count badge at the end.
// A real button: keyboard focus, accessible name = label, the badge in its description; screen
// readers see a page tab, selected while it is the current page.
class NavItem : public FzButton
{
    Q_OBJECT
public:
    NavItem(const QString &icon, const QString &label, QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    void setBadge(const QString &badge);   // empty: none
    QString badge() const { return _badge; }
    QString label() const { return _label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString _icon;
    QString _label;
    QString _badge;
    bool _selected = false;
    Anim *_select;
    Anim *_ripple;
    QPointF _rippleAt;
};

#pragma once

#include "theme/fz_button.h"

#include <functional>

struct SideItemStyle {
    int height = 40;
    int paddingLeft = 8;
    int paddingRight = 12;
    int leadingColumn = 28;
    int gap = 8;
    int radius = 10;
    int pixelSize = 14;
    int countPixelSize = 12;
    int selectMs = 200;
};
inline constexpr SideItemStyle sideItemStyle;

// One entry of a side list: a leading component in a narrow column, the bold label cut with an
// ellipsis, an optional trailing component and the count. `accentSoft` behind when selected.
class SideItem : public FzButton {
    Q_OBJECT
public:
    // A negative count shows none.
    SideItem(QWidget *leading, const QString &label, QWidget *trailing = nullptr, int count = -1, QWidget *parent = nullptr);

    void setSelected(bool selected);
    // Without the fade, for an item that now stands for another entry.
    void setSelectedNow(bool selected);
    bool isSelected() const { return _selected; }
    void setLabel(const QString &label);
    QString label() const { return _label; }
    void setCount(int count);
    int count() const { return _count; }
    void setTapAction(std::function<void()> action);
    // Room the label has, for checking that it is cut rather than overflowing.
    QRect labelRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _place();
    int _countWidth() const;

    QWidget *_leading;
    QWidget *_trailing;
    QString _label;
    int _count;
    bool _selected = false;
    Anim *_select;
    std::function<void()> _action;
};

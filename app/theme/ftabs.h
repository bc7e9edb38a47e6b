#pragma once

#include "theme/components/count_badge.h"
#include "theme/fz_button.h"

#include <QList>
#include <QWidget>

#include <functional>

// The model of one tab.
struct FTab {
    QString label;
    QString icon;
    int count = 0;
};

struct TabStyle {
    int height = 44;
    int padding = 12;
    int iconSize = 16;
    int gap = 7;
    int pixelSize = 14;
    CountBadgeStyle badge{.height = 18, .padding = 6, .pixelSize = 11};
    int underlineWidth = 28;
    int underlineHeight = 3;
    int hoverMs = 120;
    int underlineMs = 160;
};
inline constexpr TabStyle tabStyle;

// One tab: label (and icon) brightening under the pointer, a count badge above 0, and an
// `accent` underline that grows when selected.
class TabItem : public FzButton {
    Q_OBJECT
public:
    TabItem(const FTab &tab, bool selected = false, QWidget *parent = nullptr);

    const FTab &tab() const { return _tab; }
    void setTab(const FTab &tab);
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    bool hasBadge() const { return _tab.count > 0; }
    // Current width of the underline (animates between 0 and 28).
    qreal underlineWidth() const { return _underline->value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _updateName();
    FTab _tab;
    bool _selected;
    Anim *_underline;
};

// A row of tabs over a 1-pixel `line` border; a tap selects and reports the tab's index.
class FTabs : public QWidget {
    Q_OBJECT
public:
    FTabs(const QList<FTab> &tabs, int selected = 0, std::function<void(int)> onSelect = {}, QWidget *parent = nullptr);

    void setTabs(const QList<FTab> &tabs);
    void setCount(int index, int count);
    int selectedIndex() const { return _selected; }
    void setSelectedIndex(int index);
    TabItem *item(int index) const;
    int count() const { return int(_items.size()); }

Q_SIGNALS:
    void tabSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<TabItem *> _items;
    int _selected;
    std::function<void(int)> _onSelect;
};

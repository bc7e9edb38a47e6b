#pragma once

#include <QLayout>
#include <QList>

// Items in a grid of equal tiles at most maxWidth wide, filling the line.
class TileLayout : public QLayout {
public:
    TileLayout(int maxWidth, int tileHeight, int gap, QWidget *parent = nullptr);
    ~TileLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem *itemAt(int index) const override { return _items.value(index); }
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

    // Columns that fit in the width, at least one.
    int columns(int width) const;

private:
    int _arrange(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> _items;
    int _maxWidth;
    int _tileHeight;
    int _gap;
};

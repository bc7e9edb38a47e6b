#pragma once

#include "models/list_keys.h"

#include <QHash>
#include <QMargins>
#include <QRect>

#include <vector>

// Equal tiles in columns as wide as fit, at most maxWidth each (a grid instead of rows).
struct ListTiles {
    int maxWidth = 0;
    int height = 0;
};

// Columns of tiles at most maxWidth wide that fit in a width, at least one.
int tileColumns(int width, int maxWidth, int gap);

// Where the items of a lazily built list lie: their keys and places, the heights measured for
// the rows built so far and an estimate for the others, in rows or in lines of tiles. Plain
// numbers, no widget: the list asks it where things go and tells it what it measured.
class ListGeometry {
public:
    // Held keys; empty for a list known by place (keyAt names every item either way).
    const QStringList &keys() const { return _keys.keys; }
    const ListKeys &listKeys() const { return _keys; }
    QString keyAt(int index) const { return _keys.at(index); }
    int count() const { return int(_keys.size()); }
    int indexOf(const QString &key) const { return _keys.indexOf(key); }
    // Takes new keys and gives back the old ones.
    ListKeys swapKeys(ListKeys keys);

    void setSpacing(int spacing) { _spacing = spacing, _dirty = true; }
    void setMargins(const QMargins &margins) { _margins = margins, _dirty = true; }
    void setCard(bool card) { _card = card, _dirty = true; }
    void setTiles(const ListTiles &tiles) { _tiles = tiles, _dirty = true; }
    // The viewport's width; heights measured for another row width are forgotten.
    void setWidth(int width);
    int width() const { return _width; }
    const QMargins &margins() const { return _margins; }
    bool card() const { return _card; }
    bool tiled() const { return _tiles.maxWidth > 0; }
    int tileHeight() const { return _tiles.height; }
    // The width a row takes (the viewport's less the margins and the card's border).
    int rowWidth() const;

    // Records a built row's height; true when it differs from what was assumed.
    bool measured(const QString &key, int height);
    // Forgets heights of items that left, once they outnumber the items.
    void dropStaleHeights();
    void invalidate() { _dirty = true; }

    int columns() const;
    int lineOf(int index) const { return index >= 0 && index < count() ? index / columns() : -1; }
    QRect itemRect(int index) const;
    int contentHeight() const;
    // The first item whose line reaches below y (-1 when empty).
    int firstFrom(int y) const;
    // The line that starts at or above y, within the list (-1 when empty).
    int lineAt(int y) const;
    // The items of the lines that cross [top, bottom], as [from, to).
    std::pair<int, int> itemsBetween(int top, int bottom) const;

private:
    void _offsets() const;
    int _gap() const { return _card ? 1 : _spacing; }

    ListKeys _keys;
    QHash<QString, int> _measured;   // heights seen for the current width, by key
    int _width = 0;
    int _measuredWidth = -1;
    int _estimate = 0;               // for rows never built: the first height measured
    int _spacing = 0;
    QMargins _margins;
    bool _card = false;
    ListTiles _tiles;
    mutable std::vector<int> _tops;  // top of each line (a row, or a line of tiles), plus the end
    mutable bool _dirty = true;
};

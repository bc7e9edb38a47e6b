#include "theme/components/tile_layout.h"

#include <algorithm>

TileLayout::TileLayout(int maxWidth, int tileHeight, int gap, QWidget *parent)
    : QLayout(parent), _maxWidth(maxWidth), _tileHeight(tileHeight), _gap(gap)
{
    setContentsMargins(0, 0, 0, 0);
}

TileLayout::~TileLayout()
{
    qDeleteAll(_items);
}

void TileLayout::addItem(QLayoutItem *item) { _items.append(item); }

QLayoutItem *TileLayout::takeAt(int index)
{
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

QSize TileLayout::sizeHint() const { return {_maxWidth, heightForWidth(_maxWidth)}; }
QSize TileLayout::minimumSize() const { return {0, 0}; }

int TileLayout::columns(int width) const
{
    // Enough columns to keep tiles within the maximum, but never so many that a tile gets
    // too narrow for its pill and status.
    int cols = std::max(1, (width + _gap + _maxWidth + _gap - 1) / (_maxWidth + _gap));
    while (cols > 1 && (width - _gap * (cols - 1)) / cols < _maxWidth * 5 / 6)
        --cols;
    return cols;
}

int TileLayout::heightForWidth(int width) const { return _arrange(QRect(0, 0, width, 0), false); }

void TileLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int TileLayout::_arrange(const QRect &rect, bool apply) const
{
    if (_items.isEmpty())
        return 0;
    const int cols = columns(rect.width());
    const int width = std::min(_maxWidth, (rect.width() - _gap * (cols - 1)) / cols);
    const int rows = int((_items.size() + cols - 1) / cols);
    if (apply) {
        for (int i = 0; i < _items.size(); ++i) {
            const int r = i / cols, c = i % cols;
            _items[i]->setGeometry(QRect(rect.x() + c * (width + _gap), rect.y() + r * (_tileHeight + _gap), width, _tileHeight));
        }
    }
    return rows * _tileHeight + (rows - 1) * _gap;
}

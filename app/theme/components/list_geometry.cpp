#include "theme/components/list_geometry.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int kFallbackHeight = 48;   // a row's height before any row was measured
}

int tileColumns(int width, int maxWidth, int gap)
{
    // Enough columns to keep tiles within the maximum, but never so many that a tile gets
    // too narrow for its content.
    int cols = std::max(1, (width + gap + maxWidth + gap - 1) / (maxWidth + gap));
    while (cols > 1 && (width - gap * (cols - 1)) / cols < maxWidth * 5 / 6)
        --cols;
    return cols;
}

ListKeys ListGeometry::swapKeys(ListKeys keys)
{
    _dirty = true;
    return std::exchange(_keys, std::move(keys));
}

void ListGeometry::setWidth(int width)
{
    if (width != _width) {
        _width = width;
        _dirty = true;
    }
    if (!tiled() && rowWidth() != _measuredWidth) {
        _measured.clear();
        _measuredWidth = rowWidth();
        _dirty = true;
    }
}

int ListGeometry::rowWidth() const
{
    const int inset = _card ? 1 : 0;
    return _width - _margins.left() - _margins.right() - 2 * inset;
}

bool ListGeometry::measured(const QString &key, int height)
{
    if (tiled())
        return false;
    auto it = _measured.find(key);
    if (it != _measured.end() && it.value() == height)
        return false;
    _measured.insert(key, height);
    if (_estimate <= 0)
        _estimate = height;
    _dirty = true;
    return true;
}

void ListGeometry::dropStaleHeights()
{
    if (_measured.size() > 2 * _keys.size() + 64)
        _measured.removeIf([this](const QHash<QString, int>::iterator it) { return _keys.indexOf(it.key()) < 0; });
}

int ListGeometry::columns() const
{
    if (!tiled())
        return 1;
    return tileColumns(_width - _margins.left() - _margins.right(), _tiles.maxWidth, _spacing);
}

void ListGeometry::_offsets() const
{
    if (!_dirty)
        return;
    _dirty = false;
    const int cols = columns();
    const int lines = (count() + cols - 1) / cols;
    const int estimate = _estimate > 0 ? _estimate : kFallbackHeight;
    // Heights go in first and the tops follow by summing: only the few measured rows are looked
    // up by key, so a long list costs one pass over plain numbers, not a hash per row.
    _tops.assign(std::size_t(lines) + 1, tiled() ? _tiles.height : estimate);
    if (!tiled()) {
        for (auto it = _measured.cbegin(); it != _measured.cend(); ++it)
            if (const int at = _keys.indexOf(it.key()); at >= 0 && at < lines)
                _tops[std::size_t(at)] = it.value();
    }
    int y = _margins.top() + (_card ? 1 : 0);
    for (std::size_t line = 0; line < std::size_t(lines); ++line)
        y += std::exchange(_tops[line], y) + _gap();
    _tops[std::size_t(lines)] = y;
}

int ListGeometry::contentHeight() const
{
    _offsets();
    if (count() == 0)
        return 0;
    return _tops.back() - _gap() + _margins.bottom() + (_card ? 1 : 0);
}

QRect ListGeometry::itemRect(int index) const
{
    _offsets();
    const int line = lineOf(index);
    if (line < 0)
        return {};
    const std::size_t l = std::size_t(line);
    const int height = _tops[l + 1] - _tops[l] - _gap();
    const int width = rowWidth();
    if (!tiled())
        return {_margins.left() + (_card ? 1 : 0), _tops[l], width, height};
    const int cols = columns();
    const int tileWidth = std::min(_tiles.maxWidth, (width - _spacing * (cols - 1)) / cols);
    return {_margins.left() + (index % cols) * (tileWidth + _spacing), _tops[l], tileWidth, height};
}

int ListGeometry::firstFrom(int y) const
{
    _offsets();
    const int lines = int(_tops.size()) - 1;
    if (lines <= 0)
        return -1;
    // The first line whose bottom reaches below y.
    const auto begin = _tops.begin() + 1, end = _tops.begin() + lines + 1;
    const int line = std::min(lines - 1, int(std::upper_bound(begin, end, y + _gap()) - begin));
    return line * columns();
}

int ListGeometry::lineAt(int y) const
{
    _offsets();
    const int lines = int(_tops.size()) - 1;
    if (lines <= 0)
        return -1;
    const auto begin = _tops.begin(), end = _tops.begin() + lines;
    return std::clamp(int(std::upper_bound(begin, end, y) - begin) - 1, 0, lines - 1);
}

std::pair<int, int> ListGeometry::itemsBetween(int top, int bottom) const
{
    const int first = lineAt(top), last = lineAt(bottom);
    if (first < 0)
        return {0, 0};
    const int cols = columns();
    return {first * cols, std::min(count(), (last + 1) * cols)};
}

#include "theme/components/lazy_list.h"

#include "theme/components/card.h"
#include "theme/components/lazy_list_viewport.h"
#include "theme/fz.h"
#include "theme/theme.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {
struct ListStyle {
    int fallbackHeight = 48;   // a row's height before any row was measured
    int wheelStep = 48;
    qreal buildMargin = 0.5;   // rows built beyond each edge, in viewport heights
};
constexpr ListStyle kList;

bool takesTab(const QWidget *w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}
} // namespace

int tileColumns(int width, int maxWidth, int gap)
{
    // Enough columns to keep tiles within the maximum, but never so many that a tile gets
    // too narrow for its content.
    int cols = std::max(1, (width + gap + maxWidth + gap - 1) / (maxWidth + gap));
    while (cols > 1 && (width - gap * (cols - 1)) / cols < maxWidth * 5 / 6)
        --cols;
    return cols;
}

LazyList::LazyList(QWidget *parent) : QAbstractScrollArea(parent), _viewport(new LazyListViewport(this))
{
    setViewport(_viewport);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _viewport->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(kList.wheelStep);
    _syncFocusPolicy();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        _focusInside = now && (now == this || isAncestorOf(now));
    });
    connect(&Theme::instance(), &Theme::changed, _viewport, qOverload<>(&QWidget::update));
}

LazyList::~LazyList()
{
    // Focus moves while the rows go, after this object has stopped being a list.
    if (qApp)
        disconnect(qApp, nullptr, this, nullptr);
}

void LazyList::setDelegate(Delegate delegate) { _delegate = std::move(delegate); }

void LazyList::setSpacing(int spacing)
{
    _spacing = spacing;
    _dirty = true;
    _layout();
}

void LazyList::setMargins(const QMargins &margins)
{
    _margins = margins;
    _dirty = true;
    _layout();
}

void LazyList::setCardFrame(bool card)
{
    _card = card;
    _dirty = true;
    _layout();
}

void LazyList::setTiles(const Tiles &tiles)
{
    _tiles = tiles;
    _dirty = true;
    _layout();
}

void LazyList::setFitContent(int maxHeight)
{
    _fitMax = maxHeight;
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
}

void LazyList::reset(const QStringList &keys)
{
    // The owner's items already changed: nothing may be bound from the old keys meanwhile.
    for (const QString &key : _built.keys())
        _release(key);
    _keys.clear();
    _index.clear();
    _dirty = true;
    verticalScrollBar()->setValue(0);
    setKeys(keys);
}

void LazyList::setKeys(const QStringList &keys)
{
    if (keys == _keys)
        setKeys(ListKeys{_keys, _index});   // shares both: nothing is indexed again
    else
        setKeys(ListKeys::of(keys));
}

void LazyList::setKeys(ListKeys prepared)
{
    const QStringList &keys = prepared.keys;
    // The first row in view keeps its place on screen whatever came or went above it.
    QString anchor;
    int anchorDelta = 0;
    // At the very top the list stays at the top, so what arrives first is seen.
    if (const int first = _firstVisible(); first >= 0 && scrollValue() > 0) {
        anchor = _keys.at(first);
        anchorDelta = itemTop(first) - scrollValue();
    }

    int lostFocusAt = -1;
    if (keys != _keys) {
        _dirty = true;
        const QHash<QString, int> oldIndex = std::exchange(_index, std::move(prepared.index));
        _keys = std::move(prepared.keys);
        for (const QString &key : _built.keys()) {
            if (_index.contains(key))
                continue;
            QWidget *row = _built.value(key);
            // The keyboard goes to the item that takes the place of the one that left.
            if (QWidget *f = QApplication::focusWidget(); f && (f == row || row->isAncestorOf(f)))
                lostFocusAt = oldIndex.value(key, 0);
            _release(key);
        }
        if (_measured.size() > 2 * _keys.size() + 64)
            _measured.removeIf([this](const QHash<QString, int>::iterator it) { return !_index.contains(it.key()); });
    }
    // A row whose item now takes another kind of row makes way for one of that kind.
    for (const QString &key : _built.keys())
        if (_kindAt(_index.value(key)) != _kindOf.value(_built.value(key)))
            _release(key);
    for (auto it = _built.cbegin(); it != _built.cend(); ++it)
        if (_delegate.bind)
            _delegate.bind(it.value(), _index.value(it.key()));
    _syncFocusPolicy();

    if (!anchor.isEmpty() && _index.contains(anchor)) {
        _offsets();
        _layoutScrollRange();
        setScrollValue(itemTop(_index.value(anchor)) - anchorDelta);
    }
    _layout();
    _trimPools();
    if (lostFocusAt >= 0 && !_keys.isEmpty())
        focusItem(std::min<int>(lostFocusAt, int(_keys.size()) - 1));
}

void LazyList::rebind(const QString &key)
{
    QWidget *row = _built.value(key);
    if (!row)
        return;
    if (_kindAt(_index.value(key)) != _kindOf.value(row))
        _release(key);   // the next layout builds a row of the right kind
    else if (_delegate.bind)
        _delegate.bind(row, _index.value(key));
    _schedule();
}

QWidget *LazyList::rowAt(int index) const
{
    return index >= 0 && index < _keys.size() ? _built.value(_keys.at(index)) : nullptr;
}

QStringList LazyList::builtKeys() const
{
    QStringList keys = _built.keys();
    std::sort(keys.begin(), keys.end(), [this](const QString &a, const QString &b) { return _index.value(a) < _index.value(b); });
    return keys;
}

int LazyList::scrollValue() const { return verticalScrollBar()->value(); }

void LazyList::setScrollValue(int value) { verticalScrollBar()->setValue(value); }

int LazyList::_firstVisible() const
{
    _offsets();
    const int lines = int(_tops.size()) - 1;
    if (lines <= 0)
        return -1;
    const int gap = _card ? 1 : _spacing;
    // The first line whose bottom reaches into the view.
    const auto begin = _tops.begin() + 1, end = _tops.begin() + lines + 1;
    const int line = std::min(lines - 1, int(std::upper_bound(begin, end, scrollValue() + gap) - begin));
    return line * _columns();
}

int LazyList::_columns() const
{
    if (_tiles.maxWidth <= 0)
        return 1;
    return tileColumns(_viewport->width() - _margins.left() - _margins.right(), _tiles.maxWidth, _spacing);
}

int LazyList::_rowOfItem(int index) const
{
    if (index < 0 || index >= _keys.size())
        return -1;
    return index / _columns();
}

void LazyList::_offsets() const
{
    if (!_dirty)
        return;
    _dirty = false;
    const int cols = _columns();
    const int lines = int((_keys.size() + cols - 1) / cols);
    const int gap = _card ? 1 : _spacing;
    const int estimate = _estimate > 0 ? _estimate : kList.fallbackHeight;
    // Heights go in first and the tops follow by summing: only the few measured rows are looked
    // up by key, so a long list costs one pass over plain numbers, not a hash per row.
    _tops.assign(std::size_t(lines) + 1, _tiles.maxWidth > 0 ? _tiles.height : estimate);
    if (_tiles.maxWidth <= 0) {
        for (auto it = _measured.cbegin(); it != _measured.cend(); ++it)
            if (const auto at = _index.constFind(it.key()); at != _index.cend() && at.value() < lines)
                _tops[std::size_t(at.value())] = it.value();
    }
    int y = _margins.top() + (_card ? 1 : 0);
    for (std::size_t line = 0; line < std::size_t(lines); ++line)
        y += std::exchange(_tops[line], y) + gap;
    _tops[std::size_t(lines)] = y;
}

int LazyList::contentHeight() const
{
    _offsets();
    if (_keys.isEmpty())
        return 0;
    const int gap = _card ? 1 : _spacing;
    return _tops.back() - gap + _margins.bottom() + (_card ? 1 : 0);
}

int LazyList::itemTop(int index) const { return _itemRect(index).top(); }

int LazyList::itemHeight(int index) const { return _itemRect(index).height(); }

QRect LazyList::_itemRect(int index) const
{
    _offsets();
    const int line = _rowOfItem(index);
    if (line < 0)
        return {};
    const std::size_t l = std::size_t(line);
    const int gap = _card ? 1 : _spacing;
    const int inset = _card ? 1 : 0;
    const int width = _viewport->width() - _margins.left() - _margins.right() - 2 * inset;
    const int height = _tops[l + 1] - _tops[l] - gap;
    if (_tiles.maxWidth <= 0)
        return {_margins.left() + inset, _tops[l], width, height};
    const int cols = _columns();
    const int tileWidth = std::min(_tiles.maxWidth, (width - _spacing * (cols - 1)) / cols);
    return {_margins.left() + (index % cols) * (tileWidth + _spacing), _tops[l], tileWidth, height};
}

int LazyList::_measure(QWidget *row, int width) const
{
    if (_tiles.maxWidth > 0)
        return _tiles.height;
    // As a layout would: the hint, within the row's own limits.
    const int hint = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    return std::clamp(hint, row->minimumHeight(), std::max(row->minimumHeight(), row->maximumHeight()));
}

void LazyList::_layoutScrollRange()
{
    const int page = _viewport->height();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(page);
    bar->setRange(0, std::max(0, contentHeight() - page));
}

void LazyList::_schedule()
{
    if (_scheduled)
        return;
    _scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _scheduled = false;
            _layout();
        },
        Qt::QueuedConnection);
}

void LazyList::_layout()
{
    if (_placing)
        return;
    _placing = true;
    // Rows measured for the first time may differ from the estimate; a few passes settle them.
    for (int pass = 0; pass < 4 && _placeRows(); ++pass) {
    }
    _placing = false;
    if (_fitMax >= 0) {
        const int wanted = std::min(contentHeight(), _fitMax);
        if (wanted != _fitHeight) {
            _fitHeight = wanted;
            updateGeometry();
        }
    }
}

bool LazyList::_placeRows()
{
    const int inset = _card ? 1 : 0;
    const int rowWidth = _viewport->width() - _margins.left() - _margins.right() - 2 * inset;
    if (rowWidth != _measuredWidth && _tiles.maxWidth <= 0) {
        _measured.clear();
        _measuredWidth = rowWidth;
        _dirty = true;
    }
    _layoutScrollRange();
    const int y = scrollValue();
    const int page = _viewport->height();
    const int margin = int(page * kList.buildMargin);
    const int lines = int(_tops.size()) - 1;

    int first = 0, last = -1;
    if (lines > 0) {
        const auto begin = _tops.begin(), end = _tops.begin() + lines;
        first = int(std::upper_bound(begin, end, y - margin) - begin) - 1;
        last = int(std::upper_bound(begin, end, y + page + margin) - begin) - 1;
        first = std::clamp(first, 0, lines - 1);
        last = std::clamp(last, 0, lines - 1);
    }
    const int cols = _columns();
    const int from = first * cols;
    const int to = std::min(int(_keys.size()), (last + 1) * cols);   // exclusive

    QWidget *focus = QApplication::focusWidget();
    bool membership = false;
    for (const QString &key : _built.keys()) {
        const int index = _index.value(key, -1);
        if (index >= from && index < to)
            continue;
        QWidget *row = _built.value(key);
        // The row with the keyboard stays built where it is, out of sight, so the focus stays.
        if (focus && (focus == row || row->isAncestorOf(focus)))
            continue;
        _release(key);
        membership = true;
    }

    bool changed = false;
    for (int index = from; index < to; ++index) {
        const QString &key = _keys.at(index);
        if (!_built.contains(key)) {
            _take(key, index);
            membership = true;
        }
        if (_tiles.maxWidth > 0)
            continue;
        const int h = _measure(_built.value(key), rowWidth);
        if (_measured.value(key, -1) != h) {
            _measured.insert(key, h);
            if (_estimate <= 0)
                _estimate = h;
            _dirty = true;
            changed = true;
        }
    }
    if (changed)
        _offsets();

    for (auto it = _built.cbegin(); it != _built.cend(); ++it) {
        const QRect where = _itemRect(_index.value(it.key())).translated(0, -y);
        QWidget *row = it.value();
        if (row->geometry() != where)
            row->setGeometry(where);
        if (row->isHidden())
            row->show();
    }
    _viewport->update();
    if (membership)
        Q_EMIT rowsChanged();
    return changed;
}

int LazyList::rowWidgetCount() const
{
    int count = int(_built.size());
    for (const QList<QWidget *> &pool : _pools)
        count += int(pool.size());
    return count;
}

QWidget *LazyList::_take(const QString &key, int index)
{
    const int kind = _kindAt(index);
    QList<QWidget *> &pool = _pools[kind];
    QWidget *row = nullptr;
    if (!pool.isEmpty()) {
        row = pool.takeLast();
    } else {
        row = _delegate.create ? _delegate.create(kind) : new QWidget;
        row->setParent(_viewport);
        _kindOf.insert(row, kind);
        _watch(row);
    }
    _built.insert(key, row);
    _keyOf.insert(row, key);
    if (_delegate.bind)
        _delegate.bind(row, index);
    return row;
}

void LazyList::_release(const QString &key)
{
    QWidget *row = _built.take(key);
    if (!row)
        return;
    _keyOf.remove(row);
    row->hide();
    _pools[_kindOf.value(row)].append(row);
}

void LazyList::_trimPools()
{
    // Rows of items that left were offered to the items that came; the ones left over go (later:
    // one of them may be the sender of what caused the update).
    for (QList<QWidget *> &pool : _pools) {
        for (QWidget *row : std::as_const(pool)) {
            _kindOf.remove(row);
            row->deleteLater();
        }
        pool.clear();
    }
}

void LazyList::_watch(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QObject *child : widget->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !qobject_cast<LazyList *>(w))
            _watch(w);
}

int LazyList::_indexOfWidget(const QWidget *widget) const
{
    while (widget && widget->parentWidget() != _viewport)
        widget = widget->parentWidget();
    if (!widget)
        return -1;
    const auto it = _keyOf.constFind(const_cast<QWidget *>(widget));
    return it == _keyOf.cend() ? -1 : _index.value(it.value(), -1);
}

QWidget *LazyList::ensureVisible(int index)
{
    if (index < 0 || index >= _keys.size())
        return nullptr;
    for (int pass = 0; pass < 3; ++pass) {
        const QRect r = _itemRect(index);
        const int y = scrollValue(), page = _viewport->height();
        if (r.top() < y)
            setScrollValue(r.top() - _margins.top());
        else if (r.bottom() > y + page)
            setScrollValue(r.bottom() + 1 - page + _margins.bottom());
        _layout();
        if (_built.contains(_keys.at(index)) && _itemRect(index) == r)
            break;
    }
    return _built.value(_keys.at(index));
}

QList<QWidget *> LazyList::_stops(QWidget *row) const
{
    QList<QWidget *> stops;
    if (!row)
        return stops;
    QWidget *w = row;
    do {
        if ((w == row || row->isAncestorOf(w)) && takesTab(w)) {
            // Controls inside a list nested in the row belong to that list (the row itself is
            // never nested: the search stops below it).
            bool nested = false;
            for (QWidget *p = w == row ? nullptr : w->parentWidget(); p && p != row; p = p->parentWidget())
                if (qobject_cast<LazyList *>(p))
                    nested = true;
            if (!nested)
                stops.append(w);
        }
        w = w->nextInFocusChain();
    } while (w && w != row);
    return stops;
}

bool LazyList::focusItem(int index, bool backwards)
{
    if (_keys.isEmpty())
        return false;
    index = std::clamp(index, 0, int(_keys.size()) - 1);
    const int step = backwards ? -1 : 1;
    // Rows without a control are passed over, in the direction of travel.
    for (int i = index; i >= 0 && i < _keys.size(); i += step) {
        const QList<QWidget *> stops = _stops(ensureVisible(i));
        if (stops.isEmpty())
            continue;
        _moving = true;
        (backwards ? stops.last() : stops.first())->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        _moving = false;
        _current = _keys.at(i);
        return true;
    }
    return false;
}

bool LazyList::_leave(bool next)
{
    QWidget *w = this;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this)
            return false;
        if (isAncestorOf(w) || !takesTab(w) || w->window() != window())
            continue;
        _moving = true;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        _moving = false;
        return true;
    }
}

bool LazyList::focusNextPrevChild(bool next)
{
    QWidget *f = QApplication::focusWidget();
    const int index = f ? _indexOfWidget(f) : -1;
    if (index < 0)
        return QAbstractScrollArea::focusNextPrevChild(next);
    const QList<QWidget *> stops = _stops(rowAt(index));
    const qsizetype at = stops.indexOf(f);
    if (at >= 0 && (next ? at + 1 < stops.size() : at > 0)) {
        _moving = true;
        stops.at(next ? at + 1 : at - 1)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        _moving = false;
        return true;
    }
    const int target = index + (next ? 1 : -1);
    if (target >= 0 && target < _keys.size() && focusItem(target, !next))
        return true;
    return _leave(next) || QAbstractScrollArea::focusNextPrevChild(next);
}

bool LazyList::_onKey(QWidget *from, int key)
{
    const int index = _indexOfWidget(from);
    if (index < 0)
        return false;
    const int page = std::max(1, _viewport->height());
    int target = index;
    switch (key) {
    case Qt::Key_Up: target = index - _columns(); break;
    case Qt::Key_Down: target = index + _columns(); break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = int(_keys.size()) - 1; break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        _offsets();
        const int y = itemTop(index) + (key == Qt::Key_PageUp ? -page : page);
        const auto begin = _tops.begin(), end = _tops.end() - 1;
        const int line = std::clamp(int(std::upper_bound(begin, end, y) - begin) - 1, 0, int(_tops.size()) - 2);
        target = std::min(int(_keys.size()) - 1, line * _columns() + index % _columns());
        break;
    }
    default: return false;
    }
    if (target >= 0 && target < _keys.size() && target != index)
        focusItem(target);
    return true;   // at either end the key stops here instead of wandering out of the list
}

bool LazyList::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::ChildPolished: {
        auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
        if (child && !qobject_cast<LazyList *>(child))
            _watch(child);
        break;
    }
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const int index = _indexOfWidget(widget);
        if (!_moving && !_focusInside && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
            // Coming in with Tab from outside lands on the current item, not on whichever
            // reused row happens to sit first in the focus chain.
            const int current = _index.value(_current, -1);
            if (current >= 0 && current != index) {
                const bool back = reason == Qt::BacktabFocusReason;
                QMetaObject::invokeMethod(this, [this, current, back] { focusItem(current, back); }, Qt::QueuedConnection);
                break;
            }
        }
        if (index >= 0)
            _current = _keys.at(index);
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
        case Qt::Key_Home: case Qt::Key_End:
            return _onKey(widget, key->key());
        default: break;
        }
        break;
    }
    default: break;
    }
    return false;
}

void LazyList::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The list is one stop in the tab chain; its rows take the keyboard from it.
    const int current = _index.value(_current, -1);
    focusItem(current >= 0 ? current : std::max(0, _firstVisible()), event->reason() == Qt::BacktabFocusReason);
    // Screen readers heard of the row first and of the list last, while the row has the keyboard:
    // they hear of the row again once the list's own focus news is out.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QWidget *f = QApplication::focusWidget();
            if (f && isAncestorOf(f) && QAccessible::isActive()) {
                QAccessibleEvent focus(f, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        },
        Qt::QueuedConnection);
}

void LazyList::_syncFocusPolicy()
{
    setFocusPolicy(_keys.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    // The scroll bar reads as the list it moves.
    if (verticalScrollBar()->accessibleName() != accessibleName())
        verticalScrollBar()->setAccessibleName(accessibleName());
}

bool LazyList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // A row's size hint changed (a card opened, a text wrapped).
        _layout();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void LazyList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    _dirty = true;
    _layout();
}

void LazyList::scrollContentsBy(int, int) { _layout(); }

QSize LazyList::sizeHint() const
{
    if (_fitMax < 0)
        return QAbstractScrollArea::sizeHint();
    return {QAbstractScrollArea::sizeHint().width(), std::min(contentHeight(), _fitMax)};
}

QSize LazyList::minimumSizeHint() const
{
    if (_fitMax < 0)
        return QAbstractScrollArea::minimumSizeHint();
    return {0, sizeHint().height()};
}

void LazyList::paintEvent(QPaintEvent *)
{
    // The scroll area hands its viewport's paint events to this one, which paints on the viewport.
    if (!_card || _keys.isEmpty())
        return;
    const Fz &t = fz();
    QPainter p(_viewport);
    const int y = scrollValue();
    paintCard(p, QRectF(_margins.left(), _margins.top() - y, _viewport->width() - _margins.left() - _margins.right(),
                        contentHeight() - _margins.top() - _margins.bottom()));
    // The rule between two rows lies in the one-unit gap above the lower one.
    for (auto it = _built.cbegin(); it != _built.cend(); ++it) {
        const int index = _index.value(it.key());
        if (index == 0)
            continue;
        const QRect r = _itemRect(index);
        p.fillRect(QRect(r.left(), r.top() - 1 - y, r.width(), 1), t.line);
    }
}

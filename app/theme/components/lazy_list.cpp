#include "theme/components/lazy_list.h"

#include "theme/components/card.h"
#include "theme/components/lazy_list_viewport.h"
#include "theme/fz.h"
#include "theme/theme.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {
struct ListStyle {
    int wheelStep = 48;
    qreal buildMargin = 0.5;   // rows built beyond each edge, in viewport heights
};
constexpr ListStyle kList;
} // namespace

// While an update binds or releases rows, nothing is placed and no focus search runs: a row that
// hides its focused control moves the focus synchronously, and the update hands it on at its end.
class ListUpdate {
public:
    explicit ListUpdate(LazyList *list) : _list(list) { ++_list->_updating; }
    ~ListUpdate() { --_list->_updating; }
    ListUpdate(const ListUpdate &) = delete;
    ListUpdate &operator=(const ListUpdate &) = delete;

private:
    LazyList *_list;
};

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

// A new shape is placed on the next turn of the event loop: a screen may change it before it
// hands over the keys that go with its new data, and no row is bound in between.
void LazyList::setSpacing(int spacing)
{
    _geo.setSpacing(spacing);
    _schedule();
}

void LazyList::setMargins(const QMargins &margins)
{
    _geo.setMargins(margins);
    _schedule();
}

void LazyList::setCardFrame(bool card)
{
    _geo.setCard(card);
    _schedule();
}

void LazyList::setTiles(const Tiles &tiles)
{
    _geo.setTiles(tiles);
    _schedule();
}

void LazyList::setFitContent(int maxHeight)
{
    _fitMax = maxHeight;
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
}

void LazyList::reset(const QStringList &keys)
{
    const bool keyboard = _focusInside;
    {
        ListUpdate update(this);
        if (keyboard)
            _holdKeyboard();
        // The old keys go before any row does: whatever the focus does meanwhile, nothing can be
        // built or bound from them against the owner's new items.
        _geo.swapKeys(ListKeys::of(keys));
        for (const auto &[key, row] : _rows.built())
            _release(key);
        _current.clear();
        verticalScrollBar()->setValue(0);
        _syncFocusPolicy();
    }
    _layout();
    _rows.trim();
    _viewport->keysChanged();
    if (keyboard && _focusInside)
        focusItem(0);
}

void LazyList::setKeys(const QStringList &keys)
{
    if (keys == this->keys())
        setKeys(ListKeys{this->keys(), {}});   // nothing is indexed again
    else
        setKeys(ListKeys::of(keys));
}

void LazyList::setKeys(ListKeys prepared)
{
    // The first row in view keeps its place on screen whatever came or went above it.
    QString anchor;
    int anchorDelta = 0;
    // At the very top the list stays at the top, so what arrives first is seen.
    if (const int first = _geo.firstFrom(scrollValue()); first >= 0 && scrollValue() > 0) {
        anchor = _geo.keyAt(first);
        anchorDelta = itemTop(first) - scrollValue();
    }
    QWidget *focus = QApplication::focusWidget();
    const int focusAt = focus ? _indexOfWidget(focus) : -1;
    const QString focusKey = focusAt >= 0 ? _geo.keyAt(focusAt) : QString();

    {
        ListUpdate update(this);
        if (!prepared.sameAs(_geo.listKeys())) {
            _geo.swapKeys(std::move(prepared));
            for (const auto &[key, row] : _rows.built())
                if (indexOf(key) < 0)
                    _release(key);
            _geo.dropStaleHeights();
        }
        // A row whose item now takes another kind of row makes way for one of that kind.
        for (const auto &[key, row] : _rows.built())
            if (_kindAt(indexOf(key)) != _rows.kindOf(row))
                _release(key);
        if (_delegate.bind)
            for (const auto &[key, row] : _rows.built())
                _delegate.bind(row, indexOf(key));
        _syncFocusPolicy();
        if (!anchor.isEmpty() && indexOf(anchor) >= 0) {
            _layoutScrollRange();
            setScrollValue(itemTop(indexOf(anchor)) - anchorDelta);
        }
    }
    _layout();
    _rows.trim();
    _viewport->keysChanged();
    if (!focusKey.isEmpty())
        _restoreKeyboard(focusKey, focusAt);
}

void LazyList::rebind(const QString &key)
{
    QWidget *row = _rows.row(key);
    if (!row)
        return;
    const bool keyboard = _hasKeyboard(row);
    {
        ListUpdate update(this);
        if (_kindAt(indexOf(key)) != _rows.kindOf(row))
            _release(key);   // the next layout builds a row of the right kind
        else if (_delegate.bind)
            _delegate.bind(row, indexOf(key));
    }
    _schedule();
    if (keyboard)
        _restoreKeyboard(key, indexOf(key));
}

QWidget *LazyList::rowAt(int index) const
{
    return index >= 0 && index < count() ? _rows.row(_geo.keyAt(index)) : nullptr;
}

int LazyList::rowWidgetCount() const { return _rows.widgetCount(); }

QStringList LazyList::builtKeys() const
{
    QStringList out;
    for (const auto &[key, row] : _rows.built())
        out.append(key);
    std::sort(out.begin(), out.end(), [this](const QString &a, const QString &b) { return indexOf(a) < indexOf(b); });
    return out;
}

int LazyList::scrollValue() const { return verticalScrollBar()->value(); }

void LazyList::setScrollValue(int value) { verticalScrollBar()->setValue(value); }

int LazyList::contentHeight() const { return _geo.contentHeight(); }

int LazyList::itemTop(int index) const { return _itemRect(index).top(); }

int LazyList::itemHeight(int index) const { return _itemRect(index).height(); }

int LazyList::_measure(QWidget *row, int width) const
{
    if (_geo.tiled())
        return _geo.tileHeight();
    // As a layout would: the hint, within the row's own limits.
    const int hint = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    return std::clamp(hint, row->minimumHeight(), std::max(row->minimumHeight(), row->maximumHeight()));
}

void LazyList::_layoutScrollRange()
{
    _geo.setWidth(_viewport->width());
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
    if (_updating > 0) {
        _schedule();
        return;
    }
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
    _layoutScrollRange();
    const int y = scrollValue();
    const int page = _viewport->height();
    const int margin = int(page * kList.buildMargin);
    const auto [from, to] = _geo.itemsBetween(y - margin, y + page + margin);

    bool membership = false;
    for (const auto &[key, row] : _rows.built()) {
        const int index = indexOf(key);
        // The row with the keyboard stays built where it is, out of sight, so the focus stays.
        if ((index >= from && index < to) || _hasKeyboard(row))
            continue;
        _release(key);
        membership = true;
    }

    bool changed = false;
    const int rowWidth = _geo.rowWidth();
    for (int index = from; index < to; ++index) {
        const QString &key = _geo.keyAt(index);
        if (!_rows.has(key)) {
            _take(key, index);
            membership = true;
        }
        if (!_geo.tiled() && _geo.measured(key, _measure(_rows.row(key), rowWidth)))
            changed = true;
    }

    for (const auto &[key, row] : _rows.built()) {
        const QRect where = _itemRect(indexOf(key)).translated(0, -y);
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

void LazyList::_take(const QString &key, int index)
{
    bool fresh = false;
    QWidget *row = _rows.take(key, _kindAt(index), _delegate.create, &fresh);
    if (fresh) {
        row->setParent(_viewport);
        _watch(row);
    }
    if (_delegate.bind) {
        ListUpdate update(this);
        _delegate.bind(row, index);
    }
}

void LazyList::_release(const QString &key)
{
    QWidget *row = _rows.row(key);
    if (!row)
        return;
    // A row with the keyboard hands it to the list first, so hiding it sends the focus nowhere
    // else (the dialog's buttons, say) and builds nothing meanwhile.
    if (_hasKeyboard(row))
        _holdKeyboard();
    _rows.release(key);
    row->hide();
}

void LazyList::_watch(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QObject *child : widget->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !qobject_cast<LazyList *>(w))
            _watch(w);
}

QWidget *LazyList::ensureVisible(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    const QMargins &margins = _geo.margins();
    for (int pass = 0; pass < 3; ++pass) {
        const QRect r = _itemRect(index);
        const int y = scrollValue(), page = _viewport->height();
        if (r.top() < y)
            setScrollValue(r.top() - margins.top());
        else if (r.bottom() > y + page)
            setScrollValue(r.bottom() + 1 - page + margins.bottom());
        _layout();
        if (_rows.has(_geo.keyAt(index)) && _itemRect(index) == r)
            break;
    }
    return _rows.row(_geo.keyAt(index));
}

void LazyList::_syncFocusPolicy()
{
    setFocusPolicy(count() == 0 ? Qt::NoFocus : Qt::TabFocus);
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
    _geo.invalidate();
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
    if (!_geo.card() || count() == 0)
        return;
    const Fz &t = fz();
    QPainter p(_viewport);
    const int y = scrollValue();
    const QMargins &m = _geo.margins();
    paintCard(p, QRectF(m.left(), m.top() - y, _viewport->width() - m.left() - m.right(), contentHeight() - m.top() - m.bottom()));
    // The rule between two rows lies in the one-unit gap above the lower one.
    for (const auto &[key, row] : _rows.built()) {
        const int index = indexOf(key);
        if (index == 0)
            continue;
        const QRect r = _itemRect(index);
        p.fillRect(QRect(r.left(), r.top() - 1 - y, r.width(), 1), t.line);
    }
}

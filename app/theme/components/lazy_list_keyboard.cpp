// The keyboard in a lazy list: Tab and arrows from row to row, building what they reach, and the
// focus kept in the list across updates.
#include "theme/components/lazy_list.h"

#include "theme/components/lazy_list_viewport.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace {
bool takesTab(const QWidget *w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}
} // namespace

bool LazyList::_hasKeyboard(const QWidget *row) const
{
    const QWidget *f = QApplication::focusWidget();
    return f && (f == row || row->isAncestorOf(f));
}

void LazyList::_holdKeyboard()
{
    _moving = true;
    setFocus(Qt::OtherFocusReason);
    _moving = false;
}

void LazyList::_restoreKeyboard(const QString &key, int fallback)
{
    QWidget *f = QApplication::focusWidget();
    // Moved out of the list meanwhile (by the screen): not ours to take back.
    if (!f || (f != this && !isAncestorOf(f)))
        return;
    if (f != this && f->isVisible() && _indexOfWidget(f) >= 0)
        return;   // still on a shown control of a row
    // The row left, or its control was hidden: the item in its place takes the keyboard, or else
    // the list holds it.
    const int at = indexOf(key) >= 0 ? indexOf(key) : std::min(fallback, count() - 1);
    if ((at < 0 || !focusItem(at)) && f != this)
        _holdKeyboard();
}

int LazyList::_indexOfWidget(const QWidget *widget) const
{
    while (widget && widget->parentWidget() != _viewport)
        widget = widget->parentWidget();
    if (!widget)
        return -1;
    auto *row = const_cast<QWidget *>(widget);
    return _rows.inUse(row) ? indexOf(_rows.keyOf(row)) : -1;
}

QList<QWidget *> LazyList::_stops(QWidget *row) const
{
    QList<QWidget *> stops;
    if (!row)
        return stops;
    // Controls inside a list nested in the row belong to that list.
    const auto isStop = [row](QWidget *w) {
        if (!takesTab(w))
            return false;
        for (QWidget *p = w == row ? nullptr : w->parentWidget(); p && p != row; p = p->parentWidget())
            if (qobject_cast<LazyList *>(p))
                return false;
        return true;
    };
    qsizetype wanted = isStop(row) ? 1 : 0;
    const QList<QWidget *> inside = row->findChildren<QWidget *>();
    for (QWidget *w : inside)
        wanted += isStop(w) ? 1 : 0;
    if (wanted == 0)
        return stops;   // a painted row: no walk at all
    // In focus-chain order. A row's widgets are usually one stretch of the chain, but a control
    // added after the row was placed sits elsewhere: the walk ends once all are found.
    QWidget *w = row;
    do {
        if ((w == row || row->isAncestorOf(w)) && isStop(w)) {
            stops.append(w);
            if (stops.size() == wanted)
                break;
        }
        w = w->nextInFocusChain();
    } while (w && w != row);
    return stops;
}

bool LazyList::focusItem(int index, bool backwards) { return _focusFrom(index, backwards ? -1 : 1, backwards); }

bool LazyList::_focusFrom(int index, int step, bool lastControl)
{
    if (count() == 0)
        return false;
    index = std::clamp(index, 0, count() - 1);
    const int scrolled = scrollValue();
    ensureVisible(index);
    // Rows without a control are passed over in the direction of travel, as far as a view's
    // height: what the key press builds anyway, never the whole list.
    const QRect start = _itemRect(index);
    const int reach = std::max(1, _viewport->height());
    for (int i = index; i >= 0 && i < count(); i += step) {
        const QRect r = _itemRect(i);
        if ((step > 0 ? r.top() - start.bottom() : start.top() - r.bottom()) > reach)
            break;
        QWidget *row = rowAt(i);
        const QList<QWidget *> stops = _stops(row ? row : ensureVisible(i));
        if (stops.isEmpty())
            continue;
        if (i != index)
            ensureVisible(i);
        _moving = true;
        (lastControl ? stops.last() : stops.first())->setFocus(lastControl ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        _moving = false;
        _current = _geo.keyAt(i);
        return true;
    }
    // Nothing near takes the keyboard: the view goes back to where it was.
    setScrollValue(scrolled);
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
    // A control hidden by an update asks for the next one: the update hands the keyboard on at
    // its end, once its rows are in place.
    if (_updating > 0)
        return true;
    QWidget *f = QApplication::focusWidget();
    if (f == this)   // the list holds the keyboard: no row near took it
        return _leave(next) || QAbstractScrollArea::focusNextPrevChild(next);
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
    if (target >= 0 && target < count() && focusItem(target, !next))
        return true;
    return _leave(next) || QAbstractScrollArea::focusNextPrevChild(next);
}

bool LazyList::_onKey(QWidget *from, int key)
{
    const int index = _indexOfWidget(from);
    if (index < 0)
        return false;
    const int cols = _geo.columns(), last = count() - 1;
    const int page = std::max(1, _viewport->height());
    int target = index, step = 1;
    switch (key) {
    case Qt::Key_Up: target = index - cols, step = -1; break;
    case Qt::Key_Down: target = index + cols; break;
    // The ends search inwards: the nearest row with a control to the first or the last item.
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = last, step = -1; break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        step = key == Qt::Key_PageUp ? -1 : 1;
        const int line = _geo.lineAt(itemTop(index) + step * page);
        target = std::min(last, line * cols + index % cols);
        break;
    }
    default: return false;
    }
    if (target >= 0 && target <= last && target != index)
        _focusFrom(target, step, false);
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
        if (!_moving && !_updating && !_focusInside && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
            // Coming in with Tab from outside lands on the current item, not on whichever
            // reused row happens to sit first in the focus chain.
            const int current = indexOf(_current);
            if (current >= 0 && current != index) {
                const bool back = reason == Qt::BacktabFocusReason;
                QMetaObject::invokeMethod(this, [this, current, back] { focusItem(current, back); }, Qt::QueuedConnection);
                break;
            }
        }
        if (index >= 0)
            _current = _geo.keyAt(index);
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

void LazyList::keyPressEvent(QKeyEvent *event)
{
    // The list holds the keyboard when no row near takes it (a journal of painted lines): the
    // keys scroll it, Home and End to its ends as well.
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        setScrollValue(event->key() == Qt::Key_Home ? 0 : contentHeight());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void LazyList::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (_moving || _updating > 0)
        return;
    // The list is one stop in the tab chain; its rows take the keyboard from it: the current
    // item, else the first row in view (the last one, coming backwards).
    const bool back = event->reason() == Qt::BacktabFocusReason;
    int from = indexOf(_current);
    if (from < 0 && count() > 0) {
        const int cols = _geo.columns();
        from = back ? std::min(count() - 1, (_geo.lineAt(scrollValue() + _viewport->height() - 1) + 1) * cols - 1)
                    : _geo.firstFrom(scrollValue());
    }
    focusItem(std::max(0, from), back);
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

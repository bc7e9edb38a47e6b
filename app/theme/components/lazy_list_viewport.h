#pragma once

#include <QWidget>

class LazyList;

// The surface a lazy list draws its rows on; screen readers see it as the list itself, with
// one item per entry whether or not its row is built.
class LazyListViewport : public QWidget {
    Q_OBJECT
public:
    explicit LazyListViewport(LazyList *list);
    LazyList *list() const { return _list; }

private:
    LazyList *_list;
};

class QAccessibleInterface;
// The accessible list of a lazy list's viewport.
QAccessibleInterface *lazyListAccessible(LazyListViewport *viewport);

#include "pages/common/guarded_rows.h"

#include "pages/common/guarded_action.h"

#include <QPointer>

LazyList::Delegate guardedRows(LazyList *list, LazyList::Delegate delegate)
{
    auto *items = new GuardedItems(list);
    const QPointer<LazyList> guardedList(list);
    delegate.create = [items, guardedList, create = std::move(delegate.create)](int kind) {
        QWidget *row = create(kind);
        keyGuards(row, items, [guardedList, row] { return guardedList ? guardedList->keyOf(row) : QString(); });
        return row;
    };
    delegate.bind = [bind = std::move(delegate.bind)](QWidget *row, int index) {
        if (bind)
            bind(row, index);
        syncGuards(row);
    };
    return delegate;
}

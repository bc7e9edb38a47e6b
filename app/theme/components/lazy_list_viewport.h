#pragma once

#include <QAccessible>
#include <QHash>
#include <QWidget>

#include <deque>

class LazyList;

// The surface a lazy list draws its rows on; screen readers see it as the list itself, with
// one item per entry whether or not its row is built.
class LazyListViewport : public QWidget {
    Q_OBJECT
public:
    explicit LazyListViewport(LazyList *list);
    ~LazyListViewport() override;
    LazyList *list() const { return _list; }

    // The stand-in a screen reader gets for an item whose row is not built, made once per key.
    // Only the latest few hundred are kept: a reader walking a long list asks for each item
    // once, and one that comes back to an old item gets a new stand-in for it.
    QAccessibleInterface *pendingItem(const QString &key);
    int pendingCount() const { return int(_pending.size()); }
    static constexpr int kPendingKept = 512;
    // The item a stand-in stands for, or -1 (not one of this list's, or its key left).
    int pendingIndex(const QAccessibleInterface *item) const;
    // The list's keys changed: stand-ins of keys that left are deleted.
    void keysChanged();

private:
    LazyList *_list;
    QHash<QString, QAccessible::Id> _pending;
    QHash<const QAccessibleInterface *, QString> _pendingKey;
    std::deque<QString> _pendingOrder;   // keys of the stand-ins, oldest first
};

class QAccessibleInterface;
// The accessible list of a lazy list's viewport.
QAccessibleInterface *lazyListAccessible(LazyListViewport *viewport);

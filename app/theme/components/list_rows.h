#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The row widgets of a lazily built list: the ones in use, by key, and the ones waiting for
// reuse, by kind. It only keeps the books; showing, hiding and binding are the list's.
class ListRows {
public:
    QWidget *row(const QString &key) const { return _built.value(key); }
    bool has(const QString &key) const { return _built.contains(key); }
    QString keyOf(QWidget *row) const { return _keyOf.value(row); }
    bool inUse(QWidget *row) const { return _keyOf.contains(row); }
    int kindOf(QWidget *row) const { return _kindOf.value(row); }
    // The rows in use, in no particular order (a copy: the caller may release while it walks).
    QList<std::pair<QString, QWidget *>> built() const;
    qsizetype size() const { return _built.size(); }
    // Rows in use and waiting.
    int widgetCount() const;

    // A row of a kind for an item: one waiting for reuse, or a new one from create (fresh is
    // then set, for the list to adopt it).
    QWidget *take(const QString &key, int kind, const std::function<QWidget *(int)> &create, bool *fresh);
    // The item's row goes back to the pool of its kind; it is returned for the caller to hide.
    QWidget *release(const QString &key);
    // The rows still waiting are deleted (later: one may be the sender of what caused the update).
    void trim();

private:
    QHash<QString, QWidget *> _built;
    QHash<QWidget *, QString> _keyOf;
    QHash<int, QList<QWidget *>> _pools;
    QHash<QWidget *, int> _kindOf;
};

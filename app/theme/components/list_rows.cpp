#include "theme/components/list_rows.h"

#include <QWidget>

QList<std::pair<QString, QWidget *>> ListRows::built() const
{
    QList<std::pair<QString, QWidget *>> rows;
    rows.reserve(_built.size());
    for (auto it = _built.cbegin(); it != _built.cend(); ++it)
        rows.append({it.key(), it.value()});
    return rows;
}

int ListRows::widgetCount() const
{
    int count = int(_built.size());
    for (const QList<QWidget *> &pool : _pools)
        count += int(pool.size());
    return count;
}

QWidget *ListRows::take(const QString &key, int kind, const std::function<QWidget *(int)> &create, bool *fresh)
{
    QList<QWidget *> &pool = _pools[kind];
    QWidget *row = nullptr;
    *fresh = pool.isEmpty();
    if (!*fresh) {
        row = pool.takeLast();
    } else {
        row = create ? create(kind) : new QWidget;
        _kindOf.insert(row, kind);
    }
    _built.insert(key, row);
    _keyOf.insert(row, key);
    return row;
}

QWidget *ListRows::release(const QString &key)
{
    QWidget *row = _built.take(key);
    if (!row)
        return nullptr;
    _keyOf.remove(row);
    _pools[_kindOf.value(row)].append(row);
    return row;
}

void ListRows::trim()
{
    for (QList<QWidget *> &pool : _pools) {
        for (QWidget *row : std::as_const(pool)) {
            _kindOf.remove(row);
            row->deleteLater();
        }
        pool.clear();
    }
}

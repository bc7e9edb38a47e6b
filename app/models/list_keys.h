#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The keys of a list's items with each one's place, ready to hand to a lazily built list.
// Indexing tens of thousands of keys takes longer than a frame, so long lists build this
// where they read their answer (a worker) and the window's thread only takes it over.
struct ListKeys {
    QStringList keys;
    QHash<QString, int> index;
    // Items known by their place alone: their keys ("0", "1", …) are made when asked for rather
    // than held (a log of 50,000 lines would otherwise keep 50,000 strings and their index).
    qsizetype placed = 0;

    qsizetype size() const { return placed ? placed : keys.size(); }
    QString at(qsizetype i) const { return placed ? QString::number(i) : keys.at(i); }
    int indexOf(const QString &key) const;
    bool sameAs(const ListKeys &other) const { return placed == other.placed && keys == other.keys; }

    // A repeated key is made unique (the first keeps it, the others get a suffix), so that every
    // item has its own place; this is the only place that handles repeats.
    static ListKeys of(QStringList keys);
    // "0", "1", … for items whose only identity is their place (lines of a log), made on demand.
    static ListKeys positions(qsizetype count);
};

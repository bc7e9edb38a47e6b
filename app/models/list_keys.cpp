#include "models/list_keys.h"

ListKeys ListKeys::of(QStringList keys)
{
    ListKeys out;
    out.index.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (!out.index.contains(keys.at(i))) {
            out.index.insert(keys.at(i), int(i));
            continue;
        }
        // A key seen before becomes "key\x1f2", "key\x1f3" …: every item keeps its own place
        // and row, and the count stays that of the items. Counted, not placed, so the name
        // stays the same when items above it come or go.
        const QString base = keys.at(i);
        for (int n = 2;; ++n) {
            QString unique = base + QChar(0x1f) + QString::number(n);
            if (!out.index.contains(unique)) {
                out.index.insert(unique, int(i));
                keys[i] = std::move(unique);
                break;
            }
        }
    }
    out.keys = std::move(keys);
    return out;
}

ListKeys ListKeys::positions(qsizetype count)
{
    ListKeys out;
    out.placed = count;
    return out;
}

int ListKeys::indexOf(const QString &key) const
{
    if (!placed)
        return index.value(key, -1);
    // Only the very text `at` makes names a place ("07" or "+7" name none).
    bool ok = false;
    const qlonglong at = key.toLongLong(&ok);
    return ok && at >= 0 && at < placed && QString::number(at) == key ? int(at) : -1;
}

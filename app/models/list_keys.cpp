#include "models/list_keys.h"

ListKeys ListKeys::of(QStringList keys)
{
    ListKeys out;
    out.index.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        out.index.insert(keys.at(i), int(i));
    out.keys = std::move(keys);
    return out;
}

ListKeys ListKeys::positions(qsizetype count)
{
    QStringList keys;
    keys.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        keys << QString::number(i);
    return of(std::move(keys));
}

#include "models/quick_switch.h"

#include "api/json.h"

#include <QJsonObject>

#include <algorithm>

QString switchKindLabel(SwitchItem::Kind kind)
{
    switch (kind) {
    case SwitchItem::Kind::page: return QStringLiteral("Page");
    case SwitchItem::Kind::share: return QStringLiteral("Partagé avec moi");
    case SwitchItem::Kind::myShare: return QStringLiteral("Mes partages");
    case SwitchItem::Kind::person: return QStringLiteral("Personne");
    case SwitchItem::Kind::group: return QStringLiteral("Groupe");
    case SwitchItem::Kind::agent: return QStringLiteral("Agent");
    }
    return {};
}

QList<SwitchName> switchNames(const QJsonArray &list, const char *nameKey)
{
    QList<SwitchName> out;
    for (const QJsonValue &value : list) {
        const QJsonObject o = json::object(value);
        QString name = json::toString(o.value(QLatin1String(nameKey)));
        if (!name.isEmpty())
            out.append({json::toString(o.value(QLatin1String("id"))), std::move(name)});
    }
    return out;
}

QString foldForSearch(const QString &text)
{
    // Most letters of names are plain ASCII: only the others pay for a decomposition, which
    // keeps the catalogue of a large network quick to build when the switcher opens.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            out.append(c.unicode() >= 'A' && c.unicode() <= 'Z' ? QChar(c.unicode() + 32) : c);
            continue;
        }
        const qsizetype pair = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString decomposed = text.mid(i, pair).normalized(QString::NormalizationForm_KD);
        i += pair - 1;
        for (const QChar d : decomposed)
            if (d.category() != QChar::Mark_NonSpacing)
                out.append(d);
    }
    return out.toCaseFolded();
}

SwitchCatalogue::SwitchCatalogue(std::vector<SwitchItem> items) : _items(std::move(items))
{
    _title.reserve(_items.size());
    _all.reserve(_items.size());
    for (const SwitchItem &item : _items) {
        _title.push_back(foldForSearch(item.title));
        _all.push_back(_title.back() + QLatin1Char(' ') + foldForSearch(item.detail));
    }
}

std::vector<int> SwitchCatalogue::match(const QString &query, int limit) const
{
    const QStringList words = foldForSearch(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    struct Found {
        int standing;
        int index;
    };
    std::vector<Found> found;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const QString &all = _all[i];
        if (!std::all_of(words.begin(), words.end(), [&all](const QString &w) { return all.contains(w); }))
            continue;
        const QString &title = _title[i];
        int standing = 2;
        if (std::all_of(words.begin(), words.end(), [&title](const QString &w) { return title.contains(w); }))
            standing = title.startsWith(words.first()) ? 0 : 1;
        found.push_back({standing, int(i)});
    }
    const auto better = [this](const Found &a, const Found &b) {
        if (a.standing != b.standing)
            return a.standing < b.standing;
        const int ka = int(_items[std::size_t(a.index)].kind), kb = int(_items[std::size_t(b.index)].kind);
        if (ka != kb)
            return ka < kb;
        return a.index < b.index;
    };
    const std::size_t kept = std::min(found.size(), std::size_t(std::max(limit, 0)));
    std::partial_sort(found.begin(), found.begin() + std::ptrdiff_t(kept), found.end(), better);
    std::vector<int> out;
    out.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i)
        out.push_back(found[i].index);
    return out;
}

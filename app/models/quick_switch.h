#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The quick switcher's catalogue: everything the user may jump to by name, and how typed words
// find it.
struct SwitchItem {
    // In the order results of equal standing are listed.
    enum class Kind { page, share, myShare, person, group, agent };
    Kind kind = Kind::page;
    QString title;    // what is shown and searched first
    QString detail;   // shown under it and searched too (owner and device, a path…)
    QString id;       // what opening it needs: a share key, a user id…
    int slot = -1;    // the page that opens it
};

// A person or a group the switcher may open: all it keeps of the social answers, which it
// would otherwise hold whole (a group of 5,000 members is megabytes of JSON tree).
struct SwitchName {
    QString id;
    QString name;
    bool operator==(const SwitchName &) const = default;
};
// The elements of `list` with a name under `nameKey`, in order; the nameless are left out.
QList<SwitchName> switchNames(const QJsonArray &list, const char *nameKey);

// "Page", "Partagé avec moi", "Mes partages", "Personne", "Groupe", "Agent".
QString switchKindLabel(SwitchItem::Kind kind);

// Letters without accents or case, so "ete" finds "Été".
QString foldForSearch(const QString &text);

// The catalogue with its texts folded once, so a keystroke only compares.
class SwitchCatalogue
{
public:
    explicit SwitchCatalogue(std::vector<SwitchItem> items);
    const std::vector<SwitchItem> &items() const { return _items; }
    // Items holding every typed word, in any order, best first: a title that begins with the
    // words, then a title holding them all, then the rest; then by kind, then in catalogue
    // order. At most `limit`; nothing for an empty query.
    std::vector<int> match(const QString &query, int limit = 50) const;

private:
    std::vector<SwitchItem> _items;
    std::vector<QString> _title;   // folded
    std::vector<QString> _all;     // folded title and detail
};

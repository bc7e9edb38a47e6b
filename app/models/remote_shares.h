#pragma once

#include "models/grants.h"

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

// One folder that another device shares with the user, as the agent lists it.
struct RemoteShare {
    struct Group {
        QString id;
        QString name;
        bool operator==(const Group &) const = default;
    };
    QString deviceId;
    QString shareId;
    QString shareName;
    QString owner;
    QString ownerName;
    QString deviceName;
    QString rights;           // as sent; empty when missing
    bool online = false;      // only a true value counts
    std::optional<qint64> lastSeen;
    QList<Group> groups;
    bool direct = false;

    // Identity of the share in the favourites and the recents: "device/share", with "%" and "/"
    // of the device id written %25 and %2F so that no two shares meet (other ids read as before).
    QString key() const;
    static RemoteShare fromJson(const QJsonValue &value);
    static QList<RemoteShare> listFromJson(const QJsonArray &array);
    bool operator==(const RemoteShare &) const = default;
};

// The list's view choices, shared by every share list for the life of the process.
struct RemoteViewState {
    QString filter = QStringLiteral("all");   // all, fav, recent, direct, person:ID, group:ID
    QSet<QString> rights;                     // empty: no rights filter
    bool onlineOnly = false;
    QString sort = QStringLiteral("name");    // name, person, online
    bool grid = false;

    // Rights values chosen plus one for the online-only flag.
    int activeFilters() const { return int(rights.size()) + (onlineOnly ? 1 : 0); }
    QString filterLabel() const;
};

// The lowered texts of each share that the search and the sort compare, in the shares' order.
struct ShareTexts {
    std::vector<QString> search;   // "name owner device"
    std::vector<QString> name;
    std::vector<QString> owner;
};
ShareTexts shareTexts(const QList<RemoteShare> &shares);

// The shares that pass the filter key, the online flag, the rights and the search, in display
// order. Texts prepared for these shares spare lowering them again at every keystroke.
QList<RemoteShare> shownShares(const QList<RemoteShare> &shares, const RemoteViewState &view,
                               const QString &search, const QStringList &favorites, const QStringList &recents,
                               const ShareTexts *prepared = nullptr);

// Counts of the side panel, always over every loaded share.
struct SidePanelData {
    struct Person {
        QString id;
        QString name;
        int count = 0;
        bool online = false;
        bool operator==(const Person &) const = default;
    };
    struct GroupEntry {
        QString id;
        QString name;
        int count = 0;
        bool operator==(const GroupEntry &) const = default;
    };
    int all = 0;
    int favorites = 0;
    int recents = 0;
    int direct = 0;
    QList<Person> people;      // by name, case lowered
    QList<GroupEntry> groups;  // by name, case lowered
    bool operator==(const SidePanelData &) const = default;
};
SidePanelData sidePanel(const QList<RemoteShare> &shares, const QStringList &favorites, const QStringList &recents);

// One line of the side panel in display order: an entry with its filter key, or a heading.
struct SideEntry {
    enum class Kind { filter, person, heading };
    Kind kind = Kind::filter;
    QString key;        // the filter key; "heading:…" for a heading
    QString label;
    QString icon;       // for filter entries
    int count = 0;
    bool online = false;
    bool operator==(const SideEntry &) const = default;
};
// Tous, Favoris, Récents, Pour moi seul when some share is for the user alone, then the people
// and the groups under their headings when there are any.
QList<SideEntry> sideEntries(const SidePanelData &data);

// The shares as the agent answered them, with the side panel counted for the favourites and
// recents it was read with: all a share list needs from an answer, read away from the window.
struct ShareSnapshot {
    QList<RemoteShare> shares;
    ShareTexts texts;
    SidePanelData side;
    QStringList favorites;
    QStringList recents;
};
ShareSnapshot readShares(const QJsonArray &list, const QStringList &favorites, const QStringList &recents);
// From the reply's bytes; the error's text when the body is not a JSON array.
std::variant<ShareSnapshot, QString> readSharesReply(const QByteArray &body, const QStringList &favorites,
                                                     const QStringList &recents);

// "N partage" with the plural from 2 on.
QString shareCountText(int count);

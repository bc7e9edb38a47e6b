#pragma once

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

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

    // Identity of the share in the favourites and the recents.
    QString key() const { return deviceId + QLatin1Char('/') + shareId; }
    static RemoteShare fromJson(const QJsonValue &value);
    static QList<RemoteShare> listFromJson(const QJsonArray &array);
    bool operator==(const RemoteShare &) const = default;
};

// "Lecture", "Lecture et écriture", "Dépôt seul"; any other value unchanged.
QString rightsLabel(const QString &rights);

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

// The shares that pass the filter key, the online flag, the rights and the search, in display order.
QList<RemoteShare> shownShares(const QList<RemoteShare> &shares, const RemoteViewState &view,
                               const QString &search, const QStringList &favorites, const QStringList &recents);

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

// "N partage" with the plural from 2 on.
QString shareCountText(int count);

#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// The vocabulary of recipients shared by every sharing screen: who a share is given to,
// with which rights, and how each recipient is named and drawn.

// "Lecture", "Lecture et écriture", "Dépôt seul"; any other value unchanged.
QString rightsLabel(const QString &rights);
// The three rights in the order menus offer them.
inline const QList<QString> kRightsValues{QStringLiteral("read"), QStringLiteral("read_write"), QStringLiteral("drop")};

// Icon of a kind of recipient: "users-round" for a group, "blend" for a circle, "globe-lock"
// for the old whole-network form, "user" for anything else.
QString subjectIcon(const QString &kind);

// A recipient: its kind ("user", "circle", "group", "everyone") and its identifier.
struct Subject {
    QString kind;
    QString name;   // an identifier despite the key's name, never a display text
    bool operator==(const Subject &) const = default;
    // "kind:name", as filters name a recipient.
    QString key() const { return kind + QLatin1Char(':') + name; }
    // Cut at the first colon; a key without one is a kind alone.
    static Subject fromKey(const QString &key);
};

// One recipient of a share as the agent sent it. The whole object is kept, so keys this client
// does not know (in the grant or in its subject) go back to the agent untouched on save.
class Grant {
public:
    Grant() = default;
    explicit Grant(QJsonObject raw) : _raw(std::move(raw)) {}
    // A new grant of a recipient; the subject's name is left out when it has none.
    static Grant make(const Subject &subject, const QString &rights);

    Subject subject() const;
    QString rights() const;   // empty when missing or not a text
    void setRights(const QString &rights) { _raw.insert(QLatin1String("rights"), rights); }
    const QJsonObject &json() const { return _raw; }
    bool operator==(const Grant &) const = default;

private:
    QJsonObject _raw;
};

// Identifier to display text, in the order of the list it was read from.
class NameMap {
public:
    void insert(const QString &id, const QString &name);
    std::optional<QString> value(const QString &id) const;
    const QList<std::pair<QString, QString>> &entries() const { return _entries; }
    bool isEmpty() const { return _entries.isEmpty(); }
    bool operator==(const NameMap &other) const { return _entries == other._entries; }

private:
    QList<std::pair<QString, QString>> _entries;
    QHash<QString, qsizetype> _at;
};

// Who the user can share with: friends by display name, circles and groups by name.
// Never changed once built; a screen replaces it whole.
struct Audience {
    NameMap friends;
    NameMap circles;
    NameMap groups;
    bool isEmpty() const { return friends.isEmpty() && circles.isEmpty() && groups.isEmpty(); }
    bool operator==(const Audience &) const = default;

    // From the answers of /v1/friends (list under "friends"), /v1/circles (a list) and
    // /v1/groups (list under "groups"); a missing list counts as empty. Nothing when a list is
    // of another kind or any id or name is not a text: the caller keeps the audience it had.
    static std::optional<Audience> read(const QJsonValue &friends, const QJsonValue &circles, const QJsonValue &groups);
};

// The label of a recipient, looked up in the audience by identifier; what stands for one the
// audience no longer knows (a former friend, a deleted circle, a group left).
QString subjectLabel(const Subject &subject, const Audience &audience);

// Every recipient the audience offers: circles, then groups, then friends, each in its order.
QList<Subject> allSubjects(const Audience &audience);
// Those not already granted, in the same order.
QList<Subject> candidateSubjects(const Audience &audience, const QList<Grant> &grants);

// The grants as the agent takes them back, each object as it came with only what was changed.
QJsonArray grantsJson(const QList<Grant> &grants);

// What the share editor answers: the name to save and the grants in display order.
struct ShareDraft {
    QString name;
    QList<Grant> grants;
    bool operator==(const ShareDraft &) const = default;
};

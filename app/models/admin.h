#pragma once

#include "models/invite_codes.h"
#include "models/list_keys.h"
#include "models/tone.h"

#include <QJsonObject>
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

// The administration screen's answers as plain values: the network's members, one member's
// devices, the network invitations and the audit log; who may do what on a member row, and
// the texts the rows show.

// A network role's label: "Administrateur", "Modérateur", "Membre" for anything else.
QString roleLabel(const QString &role);
// The colour of a member row's role pill; nothing for a plain member (no pill).
std::optional<Tone> rolePillTone(const QString &role);

// An account as the member list gives it.
struct AdminMember {
    QString id;
    QString name;
    QString role = QStringLiteral("member");
    QString friendCode;
    bool prot = false;
    bool agents = false;
    qint64 devices = 0;
    std::optional<qint64> createdAt;
    bool operator==(const AdminMember &) const = default;

    // Nothing for an element that cannot be acted on: not an object, no account object, or an
    // id that is not a text.
    static std::optional<AdminMember> fromJson(const QJsonValue &value);
};

// A device of one member.
struct AdminDevice {
    QString id;
    QString name;
    bool agent = false;
    bool online = false;
    std::optional<qint64> createdAt;
    bool operator==(const AdminDevice &) const = default;
    static std::optional<AdminDevice> fromJson(const QJsonValue &value);
};

// A network invitation still valid. `limits` keeps the keys codeLimits reads.
struct NetworkInvite {
    QString code;
    QString role = QStringLiteral("member");
    QString createdBy;
    std::optional<QString> note;
    QJsonObject limits;
    bool operator==(const NetworkInvite &) const = default;
    static std::optional<NetworkInvite> fromJson(const QJsonValue &value);
};

// One line of the audit log; a missing actor or target is empty.
struct AuditLine {
    std::optional<qint64> at;
    QString actor;
    QString action;
    QString target;
    bool operator==(const AuditLine &) const = default;
    static std::optional<AuditLine> fromJson(const QJsonValue &value);
};

// The audit log held compactly: the words of every line in one UTF-8 text and, per line, its
// moment and where its words start (a log of 50,000 lines is then a few megabytes, not three
// strings a line); a line's texts are made when it is shown.
class AuditLines {
public:
    qsizetype size() const { return _entries.size(); }
    bool isEmpty() const { return _entries.isEmpty(); }
    AuditLine at(qsizetype index) const;
    void reserve(qsizetype lines) { _entries.reserve(lines); }
    void append(const AuditLine &line);
    void squeeze() { _entries.squeeze(), _words.squeeze(); }
    bool operator==(const AuditLines &) const = default;

private:
    struct Entry {
        qint64 at;
        quint32 actor, action, target;   // where each text starts, in bytes; it ends where the next starts
        bool hasAt;
        bool operator==(const Entry &) const = default;
    };
    QList<Entry> _entries;
    QByteArray _words;
};

// Readers of whole answers: the error's text when the answer is not a list; elements that are
// not what they should be are skipped, and so are repeated ids and codes (rows are known by them).
std::variant<QList<AdminMember>, QString> readMembers(const QJsonValue &answer);
std::variant<QList<AdminDevice>, QString> readDevices(const QJsonValue &answer);
std::variant<QList<NetworkInvite>, QString> readInvites(const QJsonValue &answer);
std::variant<AuditLines, QString> readAudit(const QJsonValue &answer);
// The same from the answers' bodies, parsed a thousand elements at a time so that the JSON tree
// of a long list never exists whole beside its rows; a body that is not a plain list is read
// whole, for the same error.
std::variant<AuditLines, QString> readAuditReply(const QByteArray &body);
std::variant<QList<AdminMember>, QString> readMembersReply(const QByteArray &body);

// Everything one page load brings; the audit stays absent when it was not asked for.
struct AdminLists {
    QList<AdminMember> members;
    QList<NetworkInvite> invites;
    std::optional<AuditLines> audit;
    // The lists' row keys, indexed where the answers are read rather than on the window's thread.
    ListKeys memberKeys;
    ListKeys auditKeys;
};
// The members' row keys: their ids.
ListKeys memberKeys(const QList<AdminMember> &members);
// The three answers of a load read together (on a worker for long ones); the first error's
// text when any of them has the wrong shape. An absent audit body was not asked for. Each body
// is let go once read.
std::variant<AdminLists, QString> readAdminLists(QByteArray users, QByteArray invites, std::optional<QByteArray> audit);

// The controls a viewer gets on a member row. `viewerRole` is the user's network role, `myId`
// the user's own account id.
struct MemberRights {
    bool devices = false;
    bool manage = false;
    bool ban = false;
    bool operator==(const MemberRights &) const = default;
};
MemberRights memberRights(const AdminMember &member, const QString &viewerRole, const QString &myId);

// The entries of a member's "Gérer" menu, in order, and the request each one sends.
enum class ManageAction { promote, demote, grantAgents, withdrawAgents, protect, unprotect };
struct ManageEntry {
    ManageAction action;
    QString label;
};
QList<ManageEntry> manageEntries(const AdminMember &member);

// One change to send through the page's act routine; an empty message shows nothing.
struct AdminRequest {
    QByteArray method;
    QString path;
    std::optional<QJsonValue> body;
    QString message;
};
AdminRequest manageRequest(const AdminMember &member, ManageAction action);
// GET of one member's devices.
QString devicesPath(const AdminMember &member);
AdminRequest banRequest(const AdminMember &member);
AdminRequest revokeRequest(const AdminDevice &device);
AdminRequest withdrawInviteRequest(const NetworkInvite &invite);

// "Bannir NAME ?" and its text; "Révoquer « DEVICE » de NAME ?" and its text.
struct Confirmation {
    QString title, text, action;
};
Confirmation banConfirmation(const AdminMember &member);
Confirmation revokeConfirmation(const AdminDevice &device, const QString &ownerName);

// "1 appareil"; any other number takes the plural, 0 included.
QString deviceCountText(qint64 count);
// The day of a moment, "14/11/2023" (the date part of humanDate); empty when absent.
QString humanDay(std::optional<qint64> unixSeconds);
// "LEAD-8842 · 2 appareils · depuis le 14/11/2023".
QString memberSubtitle(const AdminMember &member);
// The display name, with "  (moi)" on the user's own row.
QString memberTitle(const AdminMember &member, const QString &myId);
// "Agent · en ligne · ajouté le 14/11/2023", each part only when it applies.
QString deviceSubtitle(const AdminDevice &device);
// "Membre · <limits> · par Camille Martin", then " · « note »" when there is a note.
QString inviteSubtitle(const NetworkInvite &invite);
// "À donner avec l'adresse du coordinateur. Rôle : Modérateur." for the role answered.
QString createdInviteText(const QString &answeredRole);
// The roles a new invitation may give: "Membre" always, "Modérateur" for an administrator.
QList<CodeRole> offeredRoles(bool isAdmin);

// An audit line as painted: the date column, then the parts with their weights, a space
// between two parts; a missing actor or target leaves no part.
struct AuditSpan {
    QString text;
    int weight;   // 400 regular, 700 bold, 800 extra bold
    bool operator==(const AuditSpan &) const = default;
};
QList<AuditSpan> auditSpans(const AuditLine &entry);
QString auditText(const AuditLine &entry);

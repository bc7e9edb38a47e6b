#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The whole simulated world the agent keeps: its own enrolment, the coordinator's
// accounts and relations, the devices with their shares, and the transfer queue.

struct Account {
    QString id, name, friendCode, role = QStringLiteral("member");
    bool agents = false, prot = false;
    qint64 createdAt = 0;
};

struct Device {
    QString id, name, owner;
    bool agent = false, online = true;
    qint64 lastSeen = 0, createdAt = 0;
    QStringList roots;  // folders an agent's installation allows to share
};

struct Share {
    QString id, device, name, path;  // path: absolute folder holding the files
    QJsonArray grants;               // kept as sent, so unknown keys survive a save
};

struct Code {
    QString code, kind, target, role, note, createdBy;  // kind: network, group, device, agent
    std::optional<qint64> expiresAt;
    std::optional<int> maxUses;
    int uses = 0;
};

struct Member {
    QString user, role;
};

struct Invitation {
    QString user, from;
};

struct Group {
    QString id, name;
    QList<Member> members;
    QList<Invitation> invitations;
};

struct Circle {
    QString id, owner, name;
    QStringList members;
};

struct Notice {
    QString user;
    qint64 at = 0;
    QString text;
};

struct AuditEntry {
    qint64 at = 0;
    QString actor, action, target;
};

struct Transfer {
    int id = 0, parent = 0;  // parent: the folder transfer a file belongs to
    QString direction, kind, name, state;
    qint64 size = 0, done = 0;
    QString device, deviceName, share, remotePath, localPath;
    QString source, dest;  // absolute files read and written
    QString error;
    bool verified = false;
    qint64 since = 0;  // ms when the current state began
};

struct LocalState {
    bool enrolled = false;
    QString me, deviceId, deviceName, coordinator, networkName, relay, downloadDir;
    QString coordError;
    QJsonValue update;
};

struct Model {
    LocalState local;
    QList<Account> accounts;
    QList<Device> devices;
    QList<Share> shares;
    QList<Code> codes;
    QList<Group> groups;
    QList<Circle> circles;
    QList<Notice> notices;
    QList<AuditEntry> audit;
    QList<QPair<QString, QString>> friendships;  // unordered pairs
    QList<QPair<QString, QString>> requests;     // from, to
    QList<Transfer> transfers;
    int nextTransferId = 1;
    qint64 rate = 0;
};

QJsonObject modelToJson(const Model &m);
Model modelFromJson(const QJsonObject &o);

#include "models/admin.h"

#include "models/one_line.h"
#include "api/api_exception.h"
#include "api/encoding.h"
#include "api/json.h"
#include "api/reply.h"
#include "theme/format.h"

#include <QJsonArray>
#include <QSet>

namespace {
const QString kAdmin = QStringLiteral("admin");
const QString kModerator = QStringLiteral("moderator");
const QString kMember = QStringLiteral("member");
constexpr const char *kUsersWhat = "/v1/admin/users";
QString memberId(const AdminMember &m) { return m.id; }

QString userPath(const AdminMember &member, const char *what)
{
    return QStringLiteral("/v1/admin/users/") + encodePathSegment(member.id) + QLatin1Char('/') + QLatin1String(what);
}

// Collects list elements one by one; `key` names an element, and an element whose name was
// seen already is skipped.
template <class Item, class Key>
struct Collect {
    Key key;
    QList<Item> out;
    QSet<QString> seen;
    void operator()(const QJsonValue &v)
    {
        std::optional<Item> item = Item::fromJson(v);
        if (!item)
            return;
        const QString name = key(*item);
        if (!name.isNull()) {
            if (seen.contains(name))
                return;
            seen.insert(name);
        }
        out.append(std::move(*item));
    }
};

// Reads a list answer element by element.
template <class Item, class Key>
std::variant<QList<Item>, QString> readList(const QJsonValue &answer, const char *what, Key key)
{
    try {
        const QJsonArray list = expectArray(answer, what);
        Collect<Item, Key> collect{key, {}, {}};
        collect.out.reserve(list.size());
        for (const QJsonValue &v : list)
            collect(v);
        return std::move(collect.out);
    } catch (const std::exception &error) {
        return errorText(error);
    }
}

// A list answer read from its body in chunks, or whole when it is not a plain list.
template <class Item, class Key>
std::variant<QList<Item>, QString> readListReply(const QByteArray &body, const char *what, Key key)
{
    Collect<Item, Key> collect{key, {}, {}};
    if (eachListElement(body, [&collect](qsizetype n) { collect.out.reserve(n); }, std::ref(collect)))
        return std::move(collect.out);
    try {
        return readList<Item>(decodeReply(body), what, key);
    } catch (const std::exception &error) {
        return errorText(error);
    }
}
} // namespace

QString roleLabel(const QString &role)
{
    if (role == kAdmin)
        return QStringLiteral("Administrateur");
    if (role == kModerator)
        return QStringLiteral("Modérateur");
    return QStringLiteral("Membre");
}

std::optional<Tone> rolePillTone(const QString &role)
{
    if (role == kMember)
        return std::nullopt;
    return role == kAdmin ? Tone::warn : Tone::accent;
}

std::optional<AdminMember> AdminMember::fromJson(const QJsonValue &value)
{
    const QJsonValue account = value.toObject().value(QLatin1String("account"));
    const QJsonValue id = account.toObject().value(QLatin1String("id"));
    if (!account.isObject() || !id.isString())
        return std::nullopt;
    const QJsonObject a = account.toObject();
    const QJsonObject o = value.toObject();
    return AdminMember{id.toString(),
                       json::toString(a.value(QLatin1String("display_name"))),
                       json::toString(a.value(QLatin1String("role")), kMember),
                       json::toString(a.value(QLatin1String("friend_code"))),
                       json::isTrue(a.value(QLatin1String("protected"))),
                       json::isTrue(a.value(QLatin1String("agents"))),
                       json::toInt(o.value(QLatin1String("devices"))),
                       json::optInt(o.value(QLatin1String("created_at")))};
}

std::optional<AdminDevice> AdminDevice::fromJson(const QJsonValue &value)
{
    const QJsonValue id = value.toObject().value(QLatin1String("id"));
    if (!id.isString())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    return AdminDevice{id.toString(), json::toString(o.value(QLatin1String("name"))),
                       json::isTrue(o.value(QLatin1String("agent"))), json::isTrue(o.value(QLatin1String("online"))),
                       json::optInt(o.value(QLatin1String("created_at")))};
}

std::optional<NetworkInvite> NetworkInvite::fromJson(const QJsonValue &value)
{
    const QJsonValue code = value.toObject().value(QLatin1String("code"));
    if (!code.isString())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    QJsonObject limits;
    for (const char *key : {"expires_at", "max_uses", "uses"})
        if (o.contains(QLatin1String(key)))
            limits.insert(QLatin1String(key), o.value(QLatin1String(key)));
    const std::optional<QString> note = json::optString(o.value(QLatin1String("note")));
    return NetworkInvite{code.toString(), json::toString(o.value(QLatin1String("role")), kMember),
                         json::toString(o.value(QLatin1String("created_by"))),
                         note && !note->isEmpty() ? note : std::nullopt, limits};
}

std::optional<AuditLine> AuditLine::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    return AuditLine{json::optInt(o.value(QLatin1String("at"))), json::toString(o.value(QLatin1String("actor"))),
                     json::toString(o.value(QLatin1String("action"))), json::toString(o.value(QLatin1String("target")))};
}

std::variant<QList<AdminMember>, QString> readMembers(const QJsonValue &answer)
{
    return readList<AdminMember>(answer, kUsersWhat, memberId);
}

std::variant<QList<AdminDevice>, QString> readDevices(const QJsonValue &answer)
{
    return readList<AdminDevice>(answer, "/v1/admin/users/{id}/devices", [](const AdminDevice &d) { return d.id; });
}

std::variant<QList<NetworkInvite>, QString> readInvites(const QJsonValue &answer)
{
    return readList<NetworkInvite>(answer, "/v1/admin/invites", [](const NetworkInvite &i) { return i.code; });
}

AuditLine AuditLines::at(qsizetype index) const
{
    const Entry &e = _entries.at(index);
    const qsizetype end = index + 1 < _entries.size() ? _entries.at(index + 1).actor : _words.size();
    const auto slice = [this](qsizetype from, qsizetype to) { return QString::fromUtf8(_words.constData() + from, to - from); };
    return AuditLine{e.hasAt ? std::optional<qint64>(e.at) : std::nullopt, slice(e.actor, e.action),
                     slice(e.action, e.target), slice(e.target, end)};
}

void AuditLines::append(const AuditLine &line)
{
    Entry e{line.at.value_or(0), 0, 0, 0, line.at.has_value()};
    e.actor = quint32(_words.size());
    _words += line.actor.toUtf8();
    e.action = quint32(_words.size());
    _words += line.action.toUtf8();
    e.target = quint32(_words.size());
    _words += line.target.toUtf8();
    _entries.append(e);
}

std::variant<AuditLines, QString> readAudit(const QJsonValue &answer)
{
    // Lines have no identity: the same words twice are two events. Read straight into the
    // compact log, with no list of full lines on the way.
    try {
        const QJsonArray list = expectArray(answer, "/v1/admin/audit");
        AuditLines out;
        out.reserve(list.size());
        for (const QJsonValue &v : list)
            if (const std::optional<AuditLine> line = AuditLine::fromJson(v))
                out.append(*line);
        out.squeeze();
        return out;
    } catch (const std::exception &error) {
        return errorText(error);
    }
}

std::variant<AuditLines, QString> readAuditReply(const QByteArray &body)
{
    AuditLines out;
    const auto take = [&out](const QJsonValue &v) {
        if (const std::optional<AuditLine> line = AuditLine::fromJson(v))
            out.append(*line);
    };
    if (eachListElement(body, [&out](qsizetype n) { out.reserve(n); }, take)) {
        out.squeeze();
        return out;
    }
    try {
        return readAudit(decodeReply(body));
    } catch (const std::exception &error) {
        return errorText(error);
    }
}

std::variant<QList<AdminMember>, QString> readMembersReply(const QByteArray &body)
{
    return readListReply<AdminMember>(body, kUsersWhat, memberId);
}

ListKeys memberKeys(const QList<AdminMember> &members)
{
    QStringList keys;
    keys.reserve(members.size());
    for (const AdminMember &m : members)
        keys << m.id;
    return ListKeys::of(std::move(keys));
}

std::variant<AdminLists, QString> readAdminLists(QByteArray users, QByteArray invites, std::optional<QByteArray> audit)
{
    AdminLists lists;
    auto members = readMembersReply(std::exchange(users, {}));
    if (auto *error = std::get_if<QString>(&members))
        return *error;
    lists.members = std::get<0>(std::move(members));
    lists.memberKeys = memberKeys(lists.members);
    std::variant<QList<NetworkInvite>, QString> codes;
    try {
        codes = readInvites(decodeReply(std::exchange(invites, {})));
    } catch (const std::exception &error) {
        codes = errorText(error);
    }
    if (auto *error = std::get_if<QString>(&codes))
        return *error;
    lists.invites = std::get<0>(std::move(codes));
    if (audit) {
        auto lines = readAuditReply(*std::exchange(audit, std::nullopt));
        if (auto *error = std::get_if<QString>(&lines))
            return *error;
        lists.audit = std::get<0>(std::move(lines));
        lists.auditKeys = ListKeys::positions(lists.audit->size());
    }
    return lists;
}

MemberRights memberRights(const AdminMember &member, const QString &viewerRole, const QString &myId)
{
    if (member.id == myId)
        return {};
    const bool admin = viewerRole == kAdmin;
    // A moderator reaches only plain members nobody protected.
    const bool reachable = admin || (member.role == kMember && !member.prot);
    return {reachable, admin, reachable && member.role != kAdmin};
}

QList<ManageEntry> manageEntries(const AdminMember &member)
{
    QList<ManageEntry> out;
    if (member.role == kMember)
        out.append({ManageAction::promote, QStringLiteral("Nommer modérateur")});
    if (member.role == kModerator)
        out.append({ManageAction::demote, QStringLiteral("Retirer le rôle de modérateur")});
    if (member.role != kAdmin)
        out.append(member.agents ? ManageEntry{ManageAction::withdrawAgents, QStringLiteral("Retirer le droit d'utiliser des agents")}
                                 : ManageEntry{ManageAction::grantAgents, QStringLiteral("Permettre d'utiliser des agents")});
    out.append(member.prot ? ManageEntry{ManageAction::unprotect, QStringLiteral("Ne plus protéger")}
                           : ManageEntry{ManageAction::protect, QStringLiteral("Protéger ce compte")});
    return out;
}

AdminRequest manageRequest(const AdminMember &member, ManageAction action)
{
    const QString &name = member.name;
    switch (action) {
    case ManageAction::promote:
        return {"POST", userPath(member, "role"), QJsonObject{{"role", kModerator}}, name + QStringLiteral(" est modérateur")};
    case ManageAction::demote:
        return {"POST", userPath(member, "role"), QJsonObject{{"role", kMember}}, name + QStringLiteral(" redevient membre")};
    case ManageAction::grantAgents:
        return {"POST", userPath(member, "agents"), QJsonObject{{"agents", true}}, name + QStringLiteral(" peut utiliser des agents")};
    case ManageAction::withdrawAgents:
        return {"POST", userPath(member, "agents"), QJsonObject{{"agents", false}},
                name + QStringLiteral(" ne peut plus utiliser d'agents")};
    case ManageAction::protect:
    case ManageAction::unprotect:
        return {"POST", userPath(member, "protect"), QJsonObject{{"protected", action == ManageAction::protect}}, {}};
    }
    return {};
}

QString devicesPath(const AdminMember &member) { return userPath(member, "devices"); }

AdminRequest banRequest(const AdminMember &member)
{
    return {"POST", userPath(member, "ban"), std::nullopt, member.name + QStringLiteral(" est banni")};
}

AdminRequest revokeRequest(const AdminDevice &device)
{
    return {"DELETE", QStringLiteral("/v1/admin/devices/") + encodePathSegment(device.id), std::nullopt,
            QStringLiteral("« %1 » est révoqué").arg(device.name)};
}

AdminRequest withdrawInviteRequest(const NetworkInvite &invite)
{
    return {"DELETE", QStringLiteral("/v1/admin/invites/") + encodePathSegment(invite.code), std::nullopt, {}};
}

Confirmation banConfirmation(const AdminMember &member)
{
    return {QStringLiteral("Bannir %1 ?").arg(oneLine(member.name)),
            QStringLiteral("Son compte est supprimé : amis, groupes, cercles et appareils. Ses appareils sont coupés "
                           "partout, au plus tard dans 30 secondes. Il ne pourra revenir que si tu lui donnes une "
                           "nouvelle invitation, et il repartira de zéro. C'est définitif."),
            QStringLiteral("Bannir définitivement")};
}

Confirmation revokeConfirmation(const AdminDevice &device, const QString &ownerName)
{
    const QString owner = oneLine(ownerName);
    return {QStringLiteral("Révoquer « %1 » de %2 ?").arg(oneLine(device.name), owner),
            QStringLiteral("L'appareil est coupé tout de suite et ses partages disparaissent. %1 est prévenu sur ses "
                           "autres appareils ; pour le remettre, il lui faudra un nouveau code.")
                .arg(owner),
            QStringLiteral("Révoquer")};
}

QString deviceCountText(qint64 count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" appareil") : QStringLiteral(" appareils"));
}

QString humanDay(std::optional<qint64> unixSeconds)
{
    return humanDate(unixSeconds).section(QLatin1Char(' '), 0, 0);
}

QString memberSubtitle(const AdminMember &member)
{
    QString out = member.friendCode;
    if (!out.isEmpty())
        out += QStringLiteral(" · ");
    out += deviceCountText(member.devices);
    if (member.createdAt)
        out += QStringLiteral(" · depuis le ") + humanDay(member.createdAt);
    return out;
}

QString memberTitle(const AdminMember &member, const QString &myId)
{
    return member.id == myId ? member.name + QStringLiteral("  (moi)") : member.name;
}

QString deviceSubtitle(const AdminDevice &device)
{
    QStringList parts;
    if (device.agent)
        parts << QStringLiteral("Agent");
    parts << (device.online ? QStringLiteral("en ligne") : QStringLiteral("hors ligne"));
    if (device.createdAt)
        parts << QStringLiteral("ajouté le ") + humanDay(device.createdAt);
    return parts.join(QStringLiteral(" · "));
}

QString inviteSubtitle(const NetworkInvite &invite)
{
    QStringList parts{roleLabel(invite.role), codeLimits(invite.limits), QStringLiteral("par ") + invite.createdBy};
    if (invite.note)
        parts << QStringLiteral("« ") + *invite.note + QStringLiteral(" »");
    return parts.join(QStringLiteral(" · "));
}

QString createdInviteText(const QString &answeredRole)
{
    return QStringLiteral("À donner avec l'adresse du coordinateur. Rôle : ") + roleLabel(answeredRole) + QLatin1Char('.');
}

QList<CodeRole> offeredRoles(bool isAdmin)
{
    QList<CodeRole> roles{{kMember, QStringLiteral("Membre")}};
    if (isAdmin)
        roles.append({kModerator, QStringLiteral("Modérateur")});
    return roles;
}

QList<AuditSpan> auditSpans(const AuditLine &entry)
{
    QList<AuditSpan> out;
    const auto add = [&out](const QString &text, int weight) {
        if (text.isEmpty())
            return;
        if (!out.isEmpty())
            out.append({QStringLiteral(" "), 400});
        out.append({text, weight});
    };
    add(entry.actor, 800);
    add(entry.action, 400);
    add(entry.target, 700);
    return out;
}

QString auditText(const AuditLine &entry)
{
    QString out;
    for (const AuditSpan &span : auditSpans(entry))
        out += span.text;
    return out;
}

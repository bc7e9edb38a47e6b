/*
 * Converts the whole Model to one JSON object and back. The two public functions mirror each other
 * key by key, so a field added to one needs the same key in the other, or it is lost on a round
 * trip. The small helpers carry the rules they share: lists keep their order, 64-bit integers
 * travel as doubles, and reading does not report errors but turns a missing or wrongly typed value
 * into an empty, zero or false one.
 */
#include "model.h"

namespace {

// An empty optional becomes JSON null rather than 0, so the reader can tell "not set" from a real
// zero.
QJsonValue optInt(const std::optional<qint64> &v) { return v ? QJsonValue(double(*v)) : QJsonValue(); }

QJsonArray strings(const QStringList &l) { return QJsonArray::fromStringList(l); }

// A value that is not an array gives an empty list. An element that is not a string becomes an
// empty string but keeps its place.
QStringList toStrings(const QJsonValue &v)
{
    QStringList out;
    for (const auto &e : v.toArray())
        out << e.toString();
    return out;
}

// Each pair becomes a two-element array, for example ["u-lea","u-hugo"], which keeps the order
// that the from/to requests depend on.
QJsonArray pairs(const QList<QPair<QString, QString>> &l)
{
    QJsonArray a;
    for (const auto &p : l)
        a.append(QJsonArray{p.first, p.second});
    return a;
}

// QJsonArray::at() past the end gives an undefined value, so a pair that is too short reads as
// empty strings instead of failing.
QList<QPair<QString, QString>> toPairs(const QJsonValue &v)
{
    QList<QPair<QString, QString>> out;
    for (const auto &e : v.toArray())
        out.append({e.toArray().at(0).toString(), e.toArray().at(1).toString()});
    return out;
}

// f turns one record into a JSON value; nested lists, such as a group's members, are built by
// calling this again inside f.
template <typename T, typename F> QJsonArray mapList(const QList<T> &l, F f)
{
    QJsonArray a;
    for (const auto &x : l)
        a.append(f(x));
    return a;
}

// An element that is not an object reaches f as an empty object, so it still yields a record, one
// with blank fields, and the list length is unchanged.
template <typename T, typename F> QList<T> readList(const QJsonValue &v, F f)
{
    QList<T> out;
    for (const auto &e : v.toArray())
        out.append(f(e.toObject()));
    return out;
}

// JSON numbers are doubles here, exact for integers up to 2^53 (9007199254740992), which is ample
// for timestamps and file sizes. A missing key, or a number stored as a string, gives 0.
qint64 i64(const QJsonObject &o, const char *k) { return qint64(o.value(QLatin1String(k)).toDouble()); }
QString str(const QJsonObject &o, const char *k) { return o.value(QLatin1String(k)).toString(); }

} // namespace

QJsonObject modelToJson(const Model &m)
{
    const auto &l = m.local;
    QJsonObject local{{"enrolled", l.enrolled}, {"me", l.me}, {"device_id", l.deviceId},
                      {"device_name", l.deviceName}, {"coordinator", l.coordinator},
                      {"network_name", l.networkName}, {"relay", l.relay},
                      {"download_dir", l.downloadDir}, {"coord_error", l.coordError},
                      {"update", l.update}};
    QJsonObject o;
    o["version"] = 1;
    o["local"] = local;
    // The C++ field is called prot because protected is a keyword; the JSON key keeps the full
    // word.
    o["accounts"] = mapList(m.accounts, [](const Account &a) {
        return QJsonObject{{"id", a.id}, {"name", a.name}, {"friend_code", a.friendCode}, {"role", a.role},
                           {"agents", a.agents}, {"protected", a.prot}, {"created_at", double(a.createdAt)}};
    });
    o["devices"] = mapList(m.devices, [](const Device &d) {
        return QJsonObject{{"id", d.id}, {"name", d.name}, {"owner", d.owner}, {"agent", d.agent},
                           {"online", d.online}, {"last_seen", double(d.lastSeen)},
                           {"created_at", double(d.createdAt)}, {"roots", strings(d.roots)}};
    });
    o["shares"] = mapList(m.shares, [](const Share &s) {
        return QJsonObject{{"id", s.id}, {"device", s.device}, {"name", s.name}, {"path", s.path}, {"grants", s.grants}};
    });
    // expires_at and max_uses are written even when unset, as null. modelFromJson() relies on the
    // value's type to restore the empty optional.
    o["codes"] = mapList(m.codes, [](const Code &c) {
        return QJsonObject{{"code", c.code}, {"kind", c.kind}, {"target", c.target}, {"role", c.role},
                           {"note", c.note}, {"created_by", c.createdBy}, {"expires_at", optInt(c.expiresAt)},
                           {"max_uses", c.maxUses ? QJsonValue(*c.maxUses) : QJsonValue()}, {"uses", c.uses}};
    });
    o["groups"] = mapList(m.groups, [](const Group &g) {
        return QJsonObject{{"id", g.id}, {"name", g.name},
                           {"members", mapList(g.members, [](const Member &x) { return QJsonObject{{"user", x.user}, {"role", x.role}}; })},
                           {"invitations", mapList(g.invitations, [](const Invitation &x) { return QJsonObject{{"user", x.user}, {"from", x.from}}; })}};
    });
    o["circles"] = mapList(m.circles, [](const Circle &c) {
        return QJsonObject{{"id", c.id}, {"owner", c.owner}, {"name", c.name}, {"members", strings(c.members)}};
    });
    o["notices"] = mapList(m.notices, [](const Notice &n) {
        return QJsonObject{{"user", n.user}, {"at", double(n.at)}, {"text", n.text}};
    });
    o["audit"] = mapList(m.audit, [](const AuditEntry &a) {
        return QJsonObject{{"at", double(a.at)}, {"actor", a.actor}, {"action", a.action}, {"target", a.target}};
    });
    o["friendships"] = pairs(m.friendships);
    o["requests"] = pairs(m.requests);
    // The since field is not written, so a transfer that has been loaded starts with since at 0.
    o["transfers"] = mapList(m.transfers, [](const Transfer &t) {
        return QJsonObject{{"id", t.id}, {"parent", t.parent}, {"direction", t.direction}, {"kind", t.kind},
                           {"name", t.name}, {"state", t.state}, {"size", double(t.size)}, {"done", double(t.done)},
                           {"device", t.device}, {"device_name", t.deviceName}, {"share", t.share},
                           {"remote_path", t.remotePath}, {"local_path", t.localPath}, {"source", t.source},
                           {"dest", t.dest}, {"error", t.error}, {"verified", t.verified}};
    });
    o["next_transfer_id"] = m.nextTransferId;
    o["rate"] = double(m.rate);
    return o;
}

// Starts from a default Model and overwrites it, so an empty object gives a world that is not
// enrolled, with empty lists and the next transfer id at 1.
Model modelFromJson(const QJsonObject &o)
{
    Model m;
    const QJsonObject l = o.value("local").toObject();
    m.local.enrolled = l.value("enrolled").toBool();
    m.local.me = str(l, "me");
    m.local.deviceId = str(l, "device_id");
    m.local.deviceName = str(l, "device_name");
    m.local.coordinator = str(l, "coordinator");
    m.local.networkName = str(l, "network_name");
    m.local.relay = str(l, "relay");
    m.local.downloadDir = str(l, "download_dir");
    m.local.coordError = str(l, "coord_error");
    // Kept as a raw value, whatever its type. A missing key makes it undefined, and QJsonObject
    // drops undefined values, so the key stays absent in the next save.
    m.local.update = l.value("update");
    // The values are matched to the struct's fields by position, so reordering Account's members
    // means reordering them here. Each field is passed explicitly, so a missing role reads as ""
    // and not as the struct's default "member".
    m.accounts = readList<Account>(o.value("accounts"), [](const QJsonObject &x) {
        return Account{str(x, "id"), str(x, "name"), str(x, "friend_code"), str(x, "role"),
                       x.value("agents").toBool(), x.value("protected").toBool(), i64(x, "created_at")};
    });
    // Positional as well. A missing online reads as false, although a default Device is online.
    m.devices = readList<Device>(o.value("devices"), [](const QJsonObject &x) {
        return Device{str(x, "id"), str(x, "name"), str(x, "owner"), x.value("agent").toBool(),
                      x.value("online").toBool(), i64(x, "last_seen"), i64(x, "created_at"), toStrings(x.value("roots"))};
    });
    m.shares = readList<Share>(o.value("shares"), [](const QJsonObject &x) {
        return Share{str(x, "id"), str(x, "device"), str(x, "name"), str(x, "path"), x.value("grants").toArray()};
    });
    m.codes = readList<Code>(o.value("codes"), [](const QJsonObject &x) {
        // The two {} hold the places of expiresAt and maxUses, which are filled below only when
        // the JSON has a number. Reading a null through i64() would instead set an expiry of 0.
        Code c{str(x, "code"), str(x, "kind"), str(x, "target"), str(x, "role"), str(x, "note"), str(x, "created_by"), {}, {}, x.value("uses").toInt()};
        if (x.value("expires_at").isDouble())
            c.expiresAt = i64(x, "expires_at");
        if (x.value("max_uses").isDouble())
            c.maxUses = x.value("max_uses").toInt();
        return c;
    });
    m.groups = readList<Group>(o.value("groups"), [](const QJsonObject &x) {
        return Group{str(x, "id"), str(x, "name"),
                     readList<Member>(x.value("members"), [](const QJsonObject &y) { return Member{str(y, "user"), str(y, "role")}; }),
                     readList<Invitation>(x.value("invitations"), [](const QJsonObject &y) { return Invitation{str(y, "user"), str(y, "from")}; })};
    });
    m.circles = readList<Circle>(o.value("circles"), [](const QJsonObject &x) {
        return Circle{str(x, "id"), str(x, "owner"), str(x, "name"), toStrings(x.value("members"))};
    });
    m.notices = readList<Notice>(o.value("notices"), [](const QJsonObject &x) {
        return Notice{str(x, "user"), i64(x, "at"), str(x, "text")};
    });
    m.audit = readList<AuditEntry>(o.value("audit"), [](const QJsonObject &x) {
        return AuditEntry{i64(x, "at"), str(x, "actor"), str(x, "action"), str(x, "target")};
    });
    m.friendships = toPairs(o.value("friendships"));
    m.requests = toPairs(o.value("requests"));
    // Filled by name, unlike the other records: with this many neighbouring fields of the same
    // type, a swap in a positional list would still compile.
    m.transfers = readList<Transfer>(o.value("transfers"), [](const QJsonObject &x) {
        Transfer t;
        t.id = x.value("id").toInt();
        t.parent = x.value("parent").toInt();
        t.direction = str(x, "direction");
        t.kind = str(x, "kind");
        t.name = str(x, "name");
        t.state = str(x, "state");
        t.size = i64(x, "size");
        t.done = i64(x, "done");
        t.device = str(x, "device");
        t.deviceName = str(x, "device_name");
        t.share = str(x, "share");
        t.remotePath = str(x, "remote_path");
        t.localPath = str(x, "local_path");
        t.source = str(x, "source");
        t.dest = str(x, "dest");
        t.error = str(x, "error");
        t.verified = x.value("verified").toBool();
        return t;
    });
    // A missing or non-positive counter becomes 1, which keeps id 0 free; 0 is the value parent
    // has by default.
    m.nextTransferId = qMax(1, o.value("next_transfer_id").toInt());
    m.rate = i64(o, "rate");
    return m;
}

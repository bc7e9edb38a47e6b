/*
 * Works on the simulated network's model: it reads and writes it as JSON, looks records up by id
 * and keeps the links between them consistent when a device or an account is removed. None of
 * these functions locks mu, so the caller must hold it around the call and for as long as it uses
 * a returned pointer. The lookups point into the model's own lists, so adding or removing entries
 * can leave such a pointer dangling.
 */
#include "agent.h"

#include "api.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>

Agent::Agent(QString h) : home(std::move(h)) {}

QString Agent::statePath() const { return home + QStringLiteral("/state.json"); }
QString Agent::simRoot() const { return home + QStringLiteral("/reseau"); }

bool Agent::load()
{
    QFile f(statePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject())
        return false;  // a damaged file falls back to a fresh seed
    // The model is replaced only here, so a file that is missing or does not parse to an object
    // leaves it as it was.
    m = modelFromJson(doc.object());
    return true;
}

void Agent::save()
{
    QDir().mkpath(home);
    QSaveFile f(statePath());
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QJsonDocument(modelToJson(m)).toJson(QJsonDocument::Indented));
    f.commit();
    dirty = false;
}

qint64 Agent::now() { return QDateTime::currentSecsSinceEpoch(); }
qint64 Agent::nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

QString Agent::randomId(const QString &prefix, int bytes)
{
    QByteArray b(bytes, Qt::Uninitialized);
    for (auto &c : b)
        c = char(QRandomGenerator::system()->bounded(256));
    return prefix + QString::fromLatin1(b.toHex());
}

QString Agent::randomCode()
{
    static const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
    QString s;
    for (int i = 0; i < 12; ++i) {
        if (i && i % 4 == 0)
            s += u'-';
        // sizeof counts the closing zero, so the bound is 25 - 1 = 24 and the index runs from 0 to
        // 23.
        s += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    }
    return s;
}

template <typename L, typename K> static auto findIn(L &list, const K &key) -> decltype(&list[0])
{
    for (auto &x : list)
        if (x.id == key)
            return &x;
    return nullptr;
}

Account *Agent::account(const QString &id) { return findIn(m.accounts, id); }
Device *Agent::device(const QString &id) { return findIn(m.devices, id); }
Share *Agent::share(const QString &id) { return findIn(m.shares, id); }
Group *Agent::group(const QString &id) { return findIn(m.groups, id); }
Circle *Agent::circle(const QString &id) { return findIn(m.circles, id); }
Transfer *Agent::transfer(int id) { return findIn(m.transfers, id); }

Account &Agent::meAccount()
{
    // An enrolled device whose account cannot be found is refused in the same way as one that is
    // not enrolled. fail throws, so the dereference below never sees null.
    Account *a = m.local.enrolled ? account(m.local.me) : nullptr;
    if (!a)
        fail(403, QStringLiteral("Cet appareil n'est inscrit dans aucun réseau."));
    return *a;
}

bool Agent::areFriends(const QString &a, const QString &b) const
{
    // A friendship matches in either order, so a pair needs to be stored only once.
    for (const auto &p : m.friendships)
        if ((p.first == a && p.second == b) || (p.first == b && p.second == a))
            return true;
    return false;
}

QStringList Agent::friendsOf(const QString &id) const
{
    QStringList out;
    for (const auto &p : m.friendships) {
        if (p.first == id)
            out << p.second;
        else if (p.second == id)
            out << p.first;
    }
    return out;
}

void Agent::audit(const QString &action, const QString &target)
{
    // Uses account() rather than meAccount(), so an action with no matching account is logged with
    // an empty name instead of failing.
    const Account *me = account(m.local.me);
    m.audit.prepend(AuditEntry{now(), me ? me->name : QString(), action, target});
}

void Agent::notify(const QString &user, const QString &text) { m.notices.append(Notice{user, now(), text}); }

void Agent::removeDevice(const QString &id)
{
    m.devices.removeIf([&](const Device &d) { return d.id == id; });
    m.shares.removeIf([&](const Share &s) { return s.device == id; });
}

void Agent::removeAccount(const QString &id)
{
    // The ids are collected first because removeDevice erases from m.devices, which would break a
    // loop over that list.
    QStringList devices;
    for (const auto &d : m.devices)
        if (d.owner == id)
            devices << d.id;
    for (const auto &d : devices)
        removeDevice(d);
    m.friendships.removeIf([&](const auto &p) { return p.first == id || p.second == id; });
    m.requests.removeIf([&](const auto &p) { return p.first == id || p.second == id; });
    m.circles.removeIf([&](const Circle &c) { return c.owner == id; });
    for (auto &c : m.circles)
        c.members.removeAll(id);
    for (auto &g : m.groups) {
        g.members.removeIf([&](const Member &x) { return x.user == id; });
        g.invitations.removeIf([&](const Invitation &x) { return x.user == id || x.from == id; });
        // Checked after the member is gone: if A alone owned a group with B and C, removing A
        // makes B, now first, the owner. An emptied group is skipped here and dropped after the
        // loop.
        const bool hasOwner = std::any_of(g.members.begin(), g.members.end(), [](const Member &x) { return x.role == QLatin1String("owner"); });
        if (!hasOwner && !g.members.isEmpty())
            g.members.first().role = QStringLiteral("owner");  // a group never stays without an owner
    }
    m.groups.removeIf([](const Group &g) { return g.members.isEmpty(); });
    m.notices.removeIf([&](const Notice &n) { return n.user == id; });
    m.accounts.removeIf([&](const Account &a) { return a.id == id; });
}

#pragma once

#include "model.h"

#include <atomic>
#include <functional>
#include <mutex>

// The agent's one context: the simulated world, the lock that guards it, and where it
// lives on disk. Handlers and the transfer engine run on different threads and touch the
// model only while holding `mu`.
class Agent
{
public:
    explicit Agent(QString home);

    const QString home;
    Model m;
    std::mutex mu;
    std::function<void()> requestShutdown;
    std::atomic<bool> dirty{false};

    bool load();        // false when no state was saved yet
    void save();        // atomic replace of the state file
    QString statePath() const;
    QString simRoot() const;  // where the simulated devices keep their files

    static qint64 now();      // seconds since the epoch
    static qint64 nowMs();
    static QString randomId(const QString &prefix, int bytes = 6);
    static QString randomCode();  // XXXX-XXXX-XXXX

    Account *account(const QString &id);
    Account &meAccount();  // the enrolled account, else 403
    Device *device(const QString &id);
    Share *share(const QString &id);
    Group *group(const QString &id);
    Circle *circle(const QString &id);
    Transfer *transfer(int id);

    bool areFriends(const QString &a, const QString &b) const;
    QStringList friendsOf(const QString &id) const;
    void audit(const QString &action, const QString &target);
    void notify(const QString &user, const QString &text);

    // Removes a device and every share it offers.
    void removeDevice(const QString &id);
    // Removes an account and everything that hangs on it.
    void removeAccount(const QString &id);
};

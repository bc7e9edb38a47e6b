#pragma once

#include <QJsonArray>
#include <QString>

class Agent;
struct Device;
struct Share;

// How one share of another device reaches the enrolled user.
struct Reach {
    Share *share = nullptr;
    Device *device = nullptr;
    QString rights;     // "" when it does not reach the user
    QJsonArray groups;  // groups through which it reaches
    bool direct = false;
};

Reach reachOf(Agent &agent, Share &share);
// The share named by a request, reachable by the user; throws 404 otherwise.
Reach reachable(Agent &agent, const QString &deviceId, const QString &shareId);
// Also requires the device to answer now (503 otherwise).
Reach reachableOnline(Agent &agent, const QString &deviceId, const QString &shareId);

#pragma once

#include <QJsonArray>
#include <QString>

class Agent;
struct Share;

// Creating, changing and stopping the shares of one device (this one, or an agent).
QJsonArray checkGrants(const QJsonValue &grants);
Share &addShare(Agent &agent, const QString &device, const QString &path, const QString &name, const QJsonValue &grants);
Share &shareOf(Agent &agent, const QString &device, const QString &id);
void updateShare(Share &share, const QString &name, const QJsonValue &grants);
void removeShare(Agent &agent, const QString &device, const QString &id);

#pragma once

#include <QJsonArray>
#include <QJsonObject>

class Agent;
struct Account;
struct Code;
struct Device;
struct Share;
struct Transfer;

// The JSON forms in which the agent and the coordinator show their records.
QJsonObject personJson(const Account &a);
QJsonObject deviceJson(const Device &d);
QJsonObject codeJson(const Code &c);
QJsonObject shareJson(const Share &s);
QJsonObject transferJson(const Transfer &t, const QList<Transfer> &all, qint64 rate);
QJsonArray myDevicesJson(Agent &agent);
QJsonArray myNoticesJson(Agent &agent);

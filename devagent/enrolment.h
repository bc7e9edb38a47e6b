#pragma once

#include <QStringList>

class Agent;

// Joins this device to the network with an invitation, device or agent code.
// Throws ApiError with a French text when the code or the address is refused.
void joinNetwork(Agent &agent, const QString &coordinator, const QString &code, const QString &deviceName,
                 const QString &displayName);

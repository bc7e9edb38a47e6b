#pragma once

#include <QStringList>

class Agent;
struct Code;
struct Request;

// Invitation codes of every kind: network, group, device and agent.
// Validates a code of one of the given kinds and counts one use of it (4xx otherwise).
Code &useCode(Agent &agent, const QString &code, const QStringList &kinds);
// A new code with the limits a request asks for ("expires_in", "max_uses", null for none).
Code newCode(Agent &agent, const Request &q, const QString &kind, const QString &target);

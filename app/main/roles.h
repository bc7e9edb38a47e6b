#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// Role gates read from the coordinator's "/v1/me" record (absent until first loaded).
QString roleOf(const std::optional<QJsonObject> &me);
bool isStaff(const std::optional<QJsonObject> &me);
bool canUseAgents(const std::optional<QJsonObject> &me);
QString ownUserId(const std::optional<QJsonObject> &me);

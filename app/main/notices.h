#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The texts of the notices that the shell raises; pure, so every wording is testable.
struct Notice {
    QString title;
    QString body;
    bool operator==(const Notice &) const = default;
};

// The tray tooltip after a successful poll.
QString trayTooltip(const QJsonObject &status);
// The tray tooltip after a failed poll.
QString agentDownTooltip();

// The notice for the transfers that reached a final state in one poll: failures first,
// and the finished ones only when nothing failed. None when both lists are empty.
std::optional<Notice> transferNotice(const QJsonArray &failed, const QJsonArray &done);

// Friend requests and group invitations waiting in the people page.
Notice requestNotice(int total);
Notice securityNotice(const QString &text);
Notice backgroundNotice();
QString dropNowhereMessage();

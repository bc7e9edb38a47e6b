#pragma once

#include "models/tone.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// What the settings screen reads from the agent and the texts it shows, kept apart from its
// widgets so each text can be checked in a table.
namespace settings {

// One device of the user's account, as "/api/me" lists it.
struct Device {
    QString id;
    QString name;
    bool agent = false;
    bool online = false;
    bool operator==(const Device &) const = default;
};

// One line of the account's recent activity.
struct Notice {
    std::optional<qint64> at;   // Unix seconds
    QString text;
    bool operator==(const Notice &) const = default;
};

// The account's activity shows this many notices at most, the first ones of the reply.
inline constexpr int kNoticesShown = 8;

struct Me {
    QList<Device> devices;   // in the order of the reply
    QList<Notice> notices;   // the first kNoticesShown
};

// Elements that are not objects are skipped; missing keys read as empty texts and false.
Me readMe(const QJsonObject &reply);

// A small rounded label: its text, the tone it is painted in and its icon.
struct PillText {
    QString text;
    Tone tone;
    QString icon;
    bool operator==(const PillText &) const = default;
};

// The device's name, marked "  (celui-ci)" when it is the device the status speaks for.
bool isThisDevice(const Device &device, const QJsonObject &status);
QString deviceLabel(const Device &device, const QJsonObject &status);
PillText onlinePill(bool online);
PillText agentPill();
// "date — text".
QString noticeLine(const Notice &notice);

// The coordinator's error while it cannot be reached; nothing when it is.
std::optional<QString> coordinatorError(const QJsonObject &status);
PillText networkPill(const QJsonObject &status);
bool isPortable(const QJsonObject &status);
PillText modePill(bool portable);

// The relay row and its hint, for a network with a relay or without one.
QString relayValue(const QJsonObject &status);
QString relayHint(const QJsonObject &status);
QString versionLine(const QJsonObject &status);
QString keepInTrayExplanation(bool keepInTray);
// Under the code of the add-a-device dialog.
QString addDeviceAddressLine(const QJsonObject &status);

// The texts that name the system the client runs on, side by side for each system.
enum class Platform { windows, freedesktop };
struct PlatformTexts {
    QString autostartTitle;
    QString autostartFailed;
    QString portableHint;
    QString installedHint;
    QString notifyExplanation;
};
const PlatformTexts &platformTexts(Platform platform);
// The system this build runs on.
Platform hostPlatform();
QString modeHint(bool portable, Platform platform = hostPlatform());

} // namespace settings

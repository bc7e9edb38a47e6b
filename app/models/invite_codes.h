#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Invitation codes, of a group or of the network: the limits a new code is given and the
// one-line description of an existing code's limits.

// A role a network invitation may give: the value sent and its label.
struct CodeRole {
    QString value;
    QString label;
};

// One entry of a drop-down of the code dialog: its label and the value sent (none: unlimited).
struct CodeLimit {
    QString label;
    std::optional<int> value;
};
const QList<CodeLimit> &codeValidities();
const QList<CodeLimit> &codeUses();

// What the code dialog holds; the defaults are what it shows at opening.
struct CodeChoices {
    int validity = 2; // "7 jours"
    int uses = 0;     // "1 personne"
    QString role = QStringLiteral("member");
    QString note;
};
// The request body: "expires_in" and "max_uses" always (null when unlimited); with roles, "role"
// and "note" (trimmed, only when something was typed).
QJsonObject codeAnswer(const CodeChoices &choices, bool withRoles);

// "sans limite de durée · 0 utilisation", "jusqu'au 02/01/2027 10:00 · 3 / 5 utilisations".
QString codeLimits(const QJsonObject &code);

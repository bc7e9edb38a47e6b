#pragma once

#include <QJsonObject>
#include <QString>

// What the joining screen sends and shows, kept apart from its widgets so each text can be
// checked in a table.
namespace join {

// The four texts as typed.
struct Form {
    QString coordinator;
    QString code;
    QString displayName;
    QString deviceName;
};

// The body of the enrolment request: every text trimmed; address and code go even when
// empty (the agent says what is missing), the two names are null when nothing is left.
QJsonObject body(const Form &form);

// "Appareil " + the first 12 characters of the status's device id, padded with spaces, + "…".
QString deviceLine(const QJsonObject &status);

} // namespace join

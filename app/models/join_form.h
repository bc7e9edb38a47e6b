#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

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

// Where an address as typed leads, said before anything is sent: the host alone (in its ASCII
// form, so letters that only look alike show apart), and a warning for each thing about it that
// a person should check: no encryption, a bare IP address, a port other than the usual ones.
struct Destination {
    QString host;          // empty when no host can be read from the address
    QStringList warnings;
};
Destination destination(const QString &address);

// The host cut in its middle to fit `room` as measured by `width`, the last two labels of the
// domain kept whole: "famille-dupont.fr.verif…compte.example.net" can never end as another.
QString elideHost(const QString &host, int room, const std::function<int(const QString &)> &width);

// "Tu vas rejoindre : HOST".
QString destinationLine(const QString &shownHost);

} // namespace join

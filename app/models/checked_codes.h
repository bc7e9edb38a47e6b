#pragma once

#include <QJsonValue>
#include <QString>

// Codes and the coordinator's address, as the coordinator hands them out, checked before they
// are shown to be copied or written into a command a person will run on a server.

// A code read from an answer: the code when it has the form of one, else the reason in words
// ready to show (a missing or empty code is one too).
struct CheckedCode {
    QString code;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
CheckedCode checkedCode(const QJsonValue &value);

// Capital letters and digits in groups joined by single hyphens, 4 to 40 characters: the
// invitation codes' "ABCD-EFGH-JKLM", the friend codes' "FN-1234-5678-9012". Nothing a shell
// or an environment file reads specially.
bool isCodeText(const QString &text);

// A host name or address, an optional port and an optional plain path, with or without an
// http:// or https:// in front ("coordinateur.exemple.fr:7443", "https://coord.exemple.fr/").
bool isCoordinatorAddress(const QString &address);

// The words shown in place of what did not pass.
QString missingCodeText();
QString badCodeText();
QString badAddressText();

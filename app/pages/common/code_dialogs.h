#pragma once

#include "models/invite_codes.h"
#include "models/invite_link.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class PlainLabel;
class QWidget;

// Chooses a new invitation code's limits: "expires_in" and "max_uses" (null when unlimited) and,
// only when roles are offered, "role" and the trimmed "note" when one was typed. Nothing when
// the user cancels.
QCoro::Task<std::optional<QJsonObject>> codeDialog(QWidget *context, QString title, QList<CodeRole> roles = {});

// A code as the code dialogs show it: centred, big, with wide letter spacing, selectable.
PlainLabel *codeLabel(const QString &code, QWidget *parent);

// The code of a coordinator's answer ("code") when it has the form of one; otherwise the reason
// goes to toast and nothing is answered: no dialog opens on an empty or altered code.
std::optional<QString> codeToShow(QWidget *context, const QJsonValue &answer);
// Puts a code on the clipboard and says `done` with toast; one not of a code's form is not copied,
// the reason is said instead.
void copyCheckedCode(QWidget *context, const QString &code, const QString &done);

// Puts the link that carries a code on the clipboard and says `done` with toast; when a value
// would not pass a link's reader, nothing is copied and the reason is said instead.
void copyCheckedLink(QWidget *context, const invite_link::Link &link, const QString &done);

// Shows a created code, big and selectable, with the text under it; "Copier" leaves it open.
// With a link that builds, "Copier le lien" stands beside "Copier".
QCoro::Task<void> showCode(QWidget *context, QString code, QString text, std::optional<invite_link::Link> link = {});

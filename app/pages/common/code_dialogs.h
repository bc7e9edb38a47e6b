#pragma once

#include "models/invite_codes.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// Chooses a new invitation code's limits: "expires_in" and "max_uses" (null when unlimited) and,
// only when roles are offered, "role" and the trimmed "note" when one was typed. Nothing when
// the user cancels.
QCoro::Task<std::optional<QJsonObject>> codeDialog(QWidget *context, QString title, QList<CodeRole> roles = {});

// Shows a created code, big and selectable, with the text under it; "Copier" leaves it open.
QCoro::Task<void> showCode(QWidget *context, QString code, QString text);

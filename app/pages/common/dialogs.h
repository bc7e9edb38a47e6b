#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// Small modal questions shared by the screens. Both open the dialog and wait for it
// without a nested event loop; the context's window is the dialog's parent.

// True only when the action button was pressed; Annuler, Escape or closing answer false.
// Texts are taken by value: a caller's temporary may be gone when the dialog ends.
QCoro::Task<bool> confirm(QWidget *context, QString title, QString text, QString actionLabel);

// The field's text as typed (not trimmed) on Valider or Enter; nothing on Annuler, Escape or closing.
QCoro::Task<std::optional<QString>> ask(QWidget *context, QString title, QString fieldLabel, QString initial = {});

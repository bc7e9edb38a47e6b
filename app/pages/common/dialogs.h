#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QDialog;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Small modal questions shared by the screens. Both open the dialog and wait for it
// without a nested event loop; the context's window is the dialog's parent.

// True only when the action button was pressed; Annuler, Escape or closing answer false.
// Texts are taken by value: a caller's temporary may be gone when the dialog ends.
// The text wraps at textWidth units.
QCoro::Task<bool> confirm(QWidget *context, QString title, QString text, QString actionLabel, int textWidth = 420);

// The field's text as typed (not trimmed) on Valider or Enter; nothing on Annuler, Escape or closing.
QCoro::Task<std::optional<QString>> ask(QWidget *context, QString title, QString fieldLabel, QString initial = {});

// The frame of the screens' dialogs: a modal dialog on the context's window with the title on
// top; the content goes into the column it returns.
QDialog *dialogFrame(QWidget *context, const QString &title, const QString &objectName);
// The same frame on a dialog of the caller's own class.
void frameDialog(QDialog *dialog, const QString &title, const QString &objectName);
QVBoxLayout *dialogColumn(QDialog *dialog);
// The buttons at the bottom right: cancel rejects, action accepts.
void addDialogButtons(QDialog *dialog, QPushButton *cancel, QPushButton *action);
// Opens the dialog and waits for it without a nested event loop; whether it was accepted. The
// answer is no when the dialog is destroyed first or the context goes away (which closes it).
// The dialog is deleted later; a caller reads its fields before the next event turn.
QCoro::Task<bool> runDialog(QDialog *dialog, QWidget *context = nullptr);

#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The system's folder and file dialogs, owned by the main window. Both wait for the user;
// cancelling gives an empty list.
QStringList pickFolderDialog(QWidget *owner, const QString &title);
QStringList pickFilesDialog(QWidget *owner, const QString &title);

#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// Paths handed to the program from outside (a file manager's entry, another launch), each made
// absolute against the folder the command was run in and checked: it exists, it is a file or
// a folder (never a device, a pipe or a socket) and, on Unix, the user owns it.
struct LocalPaths {
    QStringList accepted;   // absolute and canonical, each once, in the order given
    QStringList refused;    // as given
};
LocalPaths checkLocalPaths(const QStringList &paths, const QString &workingDir = QDir::currentPath());

// The one folder of "--share-folder", checked as above; empty when it is not a folder of the user's.
QString checkedFolder(const QString &path, const QString &workingDir = QDir::currentPath());

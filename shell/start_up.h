#pragma once

#include <QString>
#include <QStringList>

// Where this installation keeps its data, and what sets it apart from other installations.
struct DataLocation {
    QString path;           // empty: the application's default location
    bool portable = false;  // the "data" folder beside the program
};

// FENU_HOME when set; otherwise the "data" folder beside the program when it is a folder.
DataLocation decideDataLocation(const QString &fenuHome, const QString &programDir);
// A portable location is announced to every child process through the environment.
void announceDataLocation(const DataLocation &location);

// FNV-1a 64 over the text's UTF-16LE bytes, exactly as written: no case folding and no
// separator clean-up, so two spellings of one folder are two installations.
quint64 fnv1a64(const QString &text);
// Names the instance lock, the local socket and the show message.
QString instanceKey(const QString &location);

// "--hidden" anywhere among the program's own options (readCommandLine's): a link is outside
// input and its text never counts as an option.
bool startsHidden(const QStringList &options);

// Qt's Wayland platform loads an OpenGL driver the first time anything asks about OpenGL: some
// 30 ms and 50 MB at start-up, for a program that paints every pixel itself. Called before the
// application is made, this asks the platform for no client buffer integration, unless the
// user chose one.
void preferRasterWayland();
// Called once the application exists: the platform settles that answer now, then the setting
// leaves the environment, so the programs started from here keep their OpenGL.
void settleRasterWayland();

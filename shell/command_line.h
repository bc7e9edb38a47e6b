#pragma once

#include <QString>
#include <QStringList>

// What the program makes of its command line, before Qt sees any of it. A "fenu:" link is
// written by whoever wrote the web page or the document it came from; on Windows the desktop
// puts it in place of "%1" unescaped, so a quote in it can add arguments. A command line that
// holds a link is therefore taken whole or not at all: the program name and the link alone
// ("prog --link LINK", or "prog LINK" as older entries wrote it), and Qt gets the program name
// only, so none of its own options (-platform, -platformpluginpath …) can ride along.
struct CommandLine {
    QStringList qtArguments;  // what QApplication is given
    QString link;             // empty: none
    QStringList options;      // the program's own arguments after its name (--hidden)
    bool refused = false;     // a link came with something else: nothing is opened
};

CommandLine readCommandLine(const QStringList &arguments);

// The process's arguments as the system gave them, read without Qt (on Windows from the
// wide command line, so a link keeps its characters).
QStringList programArguments(int argc, char **argv);

// Qt wants argc and argv that outlive the application.
struct QtArgv {
    explicit QtArgv(const QStringList &arguments);
    int argc = 0;
    QList<QByteArray> bytes;
    QList<char *> pointers;
};

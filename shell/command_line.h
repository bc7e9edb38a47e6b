#pragma once

#include <QString>
#include <QStringList>

// What the program makes of its command line, before Qt sees any of it. A "fenu:" link is
// written by whoever wrote the web page or the document it came from; on Windows the desktop
// puts it in place of "%1" unescaped, so a quote in it can add arguments. A command line that
// holds a link is therefore taken whole or not at all: the program name and the link alone
// ("prog --link LINK", or "prog LINK" as older entries wrote it), and Qt gets the program name
// only, so none of its own options (-platform, -platformpluginpath …) can ride along.
// The file manager's entries write "prog --send PATH…" and "prog --share-folder PATH": the
// paths are anyone's names (one may read "-platform"), so Qt gets the program name alone there
// too, and everything after the option is a path.
struct CommandLine {
    // At most this many paths in one "--send": a selection of a whole disk is not a request.
    static constexpr int maxSendPaths = 1000;

    QStringList qtArguments;  // what QApplication is given
    QString link;             // empty: none
    QStringList send;         // --send: files and folders, as the system gave them
    QString shareFolder;      // --share-folder: empty for none
    QStringList options;      // the program's own arguments after its name (--hidden)
    bool refused = false;     // a link or paths came with something else: nothing is opened
    bool refusedPaths = false;  // what was refused was paths (else a link)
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

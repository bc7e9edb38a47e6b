#include "cli.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

int main(int argc, char **argv)
{
#ifdef Q_OS_WIN
    // The texts are French: a console in its default (OEM) code page would show them garbled.
    SetConsoleOutputCP(CP_UTF8);
#endif
    // Needed for the image format plugins (JPEG pictures and thumbnails); no event loop runs.
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return runCli(args);
}

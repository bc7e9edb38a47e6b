#include "cli.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    // Needed for the image format plugins (JPEG pictures and thumbnails); no event loop runs.
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return runCli(args);
}

// Prints the "reg" argument list that the autostart code builds, one argument after another,
// each ended by a NUL byte: reg_lines add|query|delete NAME [PROGRAM]; and those of the link
// handler: reg_lines link-add INDEX PROGRAM (nothing past the last run), link-query,
// link-delete. The Windows test runs these very lists against the system's own "reg".
#include "system/autostart.h"
#include "system/link_handler.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    const QString &verb = arguments.at(1);
    const QString name = arguments.value(2);
    QStringList list;
    if (verb == QLatin1String("link-add") && arguments.size() == 4)
        list = LinkHandler::addArguments(arguments.at(3)).value(name.toInt());
    else if (verb == QLatin1String("link-query"))
        list = LinkHandler::queryArguments();
    else if (verb == QLatin1String("link-delete"))
        list = LinkHandler::deleteArguments();
    else if (arguments.size() < 3)
        return 2;
    else if (verb == QLatin1String("add") && arguments.size() == 4)
        list = Autostart::addArguments(name, arguments.at(3));
    else if (verb == QLatin1String("query"))
        list = Autostart::queryArguments(name);
    else if (verb == QLatin1String("delete"))
        list = Autostart::deleteArguments(name);
    else
        return 2;
    for (const QString &argument : list) {
        const QByteArray bytes = argument.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()) + 1, stdout);
    }
    return 0;
}

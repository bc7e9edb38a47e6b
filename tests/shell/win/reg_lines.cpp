// Prints the "reg" argument list that the autostart code builds, one argument after another,
// each ended by a NUL byte: reg_lines add|query|delete NAME [PROGRAM]. The Windows test
// runs these very lists against the system's own "reg".
#include "system/autostart.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    const QString &verb = arguments.at(1);
    const QString &name = arguments.at(2);
    QStringList list;
    if (verb == QLatin1String("add") && arguments.size() == 4)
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

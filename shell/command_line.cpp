#include "command_line.h"

#include "models/invite_link.h"

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace {
const QString kLinkOption = QStringLiteral("--link");
const QString kSendOption = QStringLiteral("--send");
const QString kShareOption = QStringLiteral("--share-folder");

bool isPathsOption(const QString &argument) { return argument == kSendOption || argument == kShareOption; }

// "--send PATH…" or "--share-folder PATH", in first place; nothing else may come with them.
void readPaths(const QStringList &after, CommandLine &read)
{
    const QStringList paths = after.mid(1);
    const bool optionFirst = !after.isEmpty() && isPathsOption(after.first());
    const bool onlyPaths = std::none_of(paths.cbegin(), paths.cend(), isPathsOption);
    if (optionFirst && onlyPaths && after.first() == kSendOption && !paths.isEmpty()
        && paths.size() <= CommandLine::maxSendPaths)
        read.send = paths;
    else if (optionFirst && onlyPaths && after.first() == kShareOption && paths.size() == 1)
        read.shareFolder = paths.first();
    else
        read.refused = read.refusedPaths = true;
}
} // namespace

CommandLine readCommandLine(const QStringList &arguments)
{
    CommandLine read;
    const QStringList after = arguments.mid(1);
    const bool linkAsked = std::any_of(after.cbegin(), after.cend(), [](const QString &argument) {
        return argument == kLinkOption || invite_link::isLinkText(argument);
    });
    const bool pathsAsked = std::any_of(after.cbegin(), after.cend(), isPathsOption);
    if (!linkAsked && !pathsAsked) {
        read.qtArguments = arguments;
        read.options = after;
        return read;
    }
    read.qtArguments = arguments.mid(0, 1);
    if (!linkAsked) {
        readPaths(after, read);
        return read;
    }
    if (after.size() == 2 && after.at(0) == kLinkOption && invite_link::isLinkText(after.at(1)))
        read.link = after.at(1);
    else if (after.size() == 1 && invite_link::isLinkText(after.at(0)))
        read.link = after.at(0);
    else
        read.refused = true;
    return read;
}

QStringList programArguments(int argc, char **argv)
{
    QStringList arguments;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    if (LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments.append(QString::fromWCharArray(wide[i]));
        LocalFree(wide);
    }
#else
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
#endif
    return arguments;
}

QtArgv::QtArgv(const QStringList &arguments) : argc(int(arguments.size()))
{
    for (const QString &argument : arguments)
        bytes.append(argument.toLocal8Bit());
    for (QByteArray &argument : bytes)
        pointers.append(argument.data());
    pointers.append(nullptr);
}

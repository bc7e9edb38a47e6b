#include "system/link_handler.h"

#include "system/autostart.h"

#include <QCoreApplication>
#include <QDir>

namespace {
const QString kKey = QStringLiteral("HKCU\\Software\\Classes\\fenu");
const QString kCommandKey = kKey + QStringLiteral("\\shell\\open\\command");
} // namespace

LinkHandler::LinkHandler(QString program) : _program(std::move(program))
{
    if (_program.isEmpty())
        _program = QCoreApplication::applicationFilePath();
}

QString LinkHandler::command(const QString &program)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(program) + QStringLiteral("\" --link \"%1\"");
}

bool LinkHandler::holdsCommand(const QByteArray &queryOutput, const QString &command)
{
    // "    (Default)    REG_SZ    COMMAND", in the console's code page.
    const QString type = QStringLiteral("REG_SZ");
    for (const QString &line : QString::fromLocal8Bit(queryOutput).split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(type);
        if (at >= 0 && line.mid(at + type.size()).trimmed() == command)
            return true;
    }
    return false;
}

QList<QStringList> LinkHandler::addArguments(const QString &program)
{
    const QString command = LinkHandler::command(program);
    const QString add = QStringLiteral("add"), type = QStringLiteral("/t"), sz = QStringLiteral("REG_SZ"),
                  data = QStringLiteral("/d"), force = QStringLiteral("/f");
    return {
        {add, kKey, QStringLiteral("/ve"), type, sz, data, QStringLiteral("URL:Fenu"), force},
        // The empty value that marks the key as a URL protocol.
        {add, kKey, QStringLiteral("/v"), QStringLiteral("URL Protocol"), type, sz, data, QString(), force},
        {add, kCommandKey, QStringLiteral("/ve"), type, sz, data, command, force},
    };
}

QStringList LinkHandler::queryArguments() { return {QStringLiteral("query"), kCommandKey, QStringLiteral("/ve")}; }

QStringList LinkHandler::deleteArguments() { return {QStringLiteral("delete"), kKey, QStringLiteral("/f")}; }

QCoro::Task<bool> LinkHandler::set(bool on) const
{
    // Everything is read before the first wait: callers may start this on a temporary.
    const QList<QStringList> runs = on ? addArguments(_program) : QList<QStringList>{deleteArguments()};
    if (on) {
        const QString wanted = command(_program);
        const ProcessResult read = co_await Autostart::readReg(queryArguments());
        if (read.started && read.exitCode == 0 && holdsCommand(read.standardOutput, wanted))
            co_return true;
    }
    for (const QStringList &arguments : runs) {
        const bool ran = co_await Autostart::runReg(arguments);
        if (!ran)
            co_return false;
    }
    co_return true;
}

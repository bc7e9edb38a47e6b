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

QList<QStringList> LinkHandler::addArguments(const QString &program)
{
    const QString command = QLatin1Char('"') + QDir::toNativeSeparators(program) + QStringLiteral("\" --link \"%1\"");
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
    for (const QStringList &arguments : runs) {
        const bool ran = co_await Autostart::runReg(arguments);
        if (!ran)
            co_return false;
    }
    co_return true;
}

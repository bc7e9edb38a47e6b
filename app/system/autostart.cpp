#include "system/autostart.h"

#include "system/process_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString kRunKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// One argument of an Exec line: quoted, with the characters that are special inside quotes
// escaped, then the backslashes of the string value doubled and "%" kept from being a field code.
QString execArgument(const QString &argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // A second pass, because the entry's string value has its own escaping on top of the quoting.
    // A backslash becomes two in the first pass and four here, "$" ends as two backslashes and
    // "$", and "100%" as "100%%".
    QString value;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('%'))
            value += QStringLiteral("%%");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else
            value += c;
    }
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

Autostart::Method Autostart::nativeMethod()
{
#ifdef Q_OS_WIN
    return Method::Registry;
#else
    return Method::DesktopEntry;
#endif
}

bool Autostart::portable() { return qEnvironmentVariable("FENU_PORTABLE") == QLatin1String("1"); }

// A FENU_HOME that is set and not empty turns the feature off unless the copy is marked portable.
bool Autostart::supported() { return qEnvironmentVariableIsEmpty("FENU_HOME") || portable(); }

QString Autostart::valueName()
{
    // The separate name keeps a portable copy and an installed one from overwriting each other's
    // entry.
    return portable() ? QStringLiteral("Fenu (portable)") : QStringLiteral("Fenu");
}

Autostart::Autostart(Method method, QString program, QString entryFolder)
    : _method(method), _program(std::move(program)), _entryFolder(std::move(entryFolder))
{
    if (_program.isEmpty())
        _program = QCoreApplication::applicationFilePath();
    if (_entryFolder.isEmpty())
        _entryFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       QStringLiteral("/autostart");
}

QStringList Autostart::queryArguments(const QString &name)
{
    return {QStringLiteral("query"), kRunKey, QStringLiteral("/v"), name};
}

QStringList Autostart::addArguments(const QString &name, const QString &program)
{
    // The quotes hold a path with spaces together as one argument; --hidden stays outside them to
    // be an argument of its own.
    const QString data = QLatin1Char('"') + QDir::toNativeSeparators(program) + QStringLiteral("\" --hidden");
    // /f overwrites an existing value without the question that reg would otherwise wait on.
    return {QStringLiteral("add"), kRunKey,   QStringLiteral("/v"), name, QStringLiteral("/t"),
            QStringLiteral("REG_SZ"), QStringLiteral("/d"), data, QStringLiteral("/f")};
}

QStringList Autostart::deleteArguments(const QString &name)
{
    return {QStringLiteral("delete"), kRunKey, QStringLiteral("/v"), name, QStringLiteral("/f")};
}

QString Autostart::entryText(const QString &name, const QString &program)
{
    QString safeName = name;
    // A line feed in the name would start a new line, and so a new key, in the entry.
    safeName.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=") + safeName +
           QStringLiteral("\nExec=") + execArgument(program) + QStringLiteral(" --hidden\nTerminal=false\n");
}

QString Autostart::entryPath() const
{
    return QDir(_entryFolder).filePath(valueName() + QStringLiteral(".desktop"));
}

QCoro::Task<bool> Autostart::isEnabled() const
{
    if (!supported())
        co_return false;
    // The query ends with 0 when the value exists, so the exit code alone is the answer; the
    // stored command is not compared with _program.
    if (_method == Method::Registry)
        co_return co_await runReg(queryArguments(valueName()));
    co_return _entryEnabled();
}

QCoro::Task<bool> Autostart::set(bool on) const
{
    if (!supported())
        co_return false;
    if (_method == Method::DesktopEntry)
        co_return _writeEntry(on);
    // Built apart from the co_await: g++ 12 mishandles a conditional's temporaries there.
    QStringList arguments = on ? addArguments(valueName(), _program) : deleteArguments(valueName());
    co_return co_await runReg(std::move(arguments));
}

QString Autostart::regProgram(const QString &systemRoot)
{
    QString root = systemRoot.isEmpty() ? QStringLiteral("C:\\Windows") : systemRoot;
    while (root.endsWith(QLatin1Char('\\')) || root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QStringLiteral("\\System32\\reg.exe");
}

QCoro::Task<ProcessResult> Autostart::readReg(QStringList arguments)
{
    co_return co_await processRunner().run(regProgram(), arguments);
}

QCoro::Task<bool> Autostart::runReg(QStringList arguments)
{
    const ProcessResult result = co_await readReg(std::move(arguments));
    co_return result.started && result.exitCode == 0;
}

bool Autostart::_entryEnabled() const
{
    QFile entry(entryPath());
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // An entry marked hidden counts as removed by the desktop.
    for (const QByteArray &line : entry.readAll().split('\n')) {
        if (line.trimmed() == "Hidden=true")
            return false;
    }
    return true;
}

bool Autostart::_writeEntry(bool on) const
{
    // Turning off returns false when there is no entry to remove, so false does not always mean
    // that the entry is still there.
    if (!on)
        return QFile::exists(entryPath()) && QFile::remove(entryPath());
    if (!QDir().mkpath(_entryFolder))
        return false;
    QSaveFile entry(entryPath());
    if (!entry.open(QIODevice::WriteOnly))
        return false;
    entry.write(entryText(valueName(), _program).toUtf8());
    // A failed write() makes commit() fail too and leaves the old entry in place, so this one
    // result covers both.
    return entry.commit();
}

#pragma once

#include <QString>
#include <QStringList>
#include "system/process_runner.h"

#include <qcoro/qcorotask.h>

// Starting the client with the user's session. Windows keeps a value under the user's
// "Run" key, written and removed by the "reg" tool; other systems an XDG autostart entry.
// An installed copy and a portable copy use different names, so each can start without
// replacing the other. Both ways run the program with "--hidden".
class Autostart
{
public:
    enum class Method { Registry, DesktopEntry };
    static Method nativeMethod();

    // FENU_PORTABLE is "1".
    static bool portable();
    // Off when FENU_HOME was chosen by hand rather than by portable mode.
    static bool supported();
    // "Fenu", or "Fenu (portable)".
    static QString valueName();

    // program: the program to start (this one by default); entryFolder: where autostart
    // entries live (the user's "autostart" configuration folder by default).
    explicit Autostart(Method method = nativeMethod(), QString program = {}, QString entryFolder = {});

    QCoro::Task<bool> isEnabled() const;
    // True when the change succeeded; unsupported: false and nothing changes.
    QCoro::Task<bool> set(bool on) const;

    // The "reg" argument lists, one element per argument.
    static QStringList queryArguments(const QString &name);
    static QStringList addArguments(const QString &name, const QString &program);
    static QStringList deleteArguments(const QString &name);
    // The text of the autostart entry.
    static QString entryText(const QString &name, const QString &program);
    QString entryPath() const;

    // Runs the "reg" tool through the process runner: true when it ended with 0. The link
    // handler's key goes the same way.
    static QCoro::Task<bool> runReg(QStringList arguments);
    // The same, giving what the tool wrote.
    static QCoro::Task<ProcessResult> readReg(QStringList arguments);
    // The system's own tool, never one found through the search path: "SystemRoot\System32\reg.exe".
    static QString regProgram(const QString &systemRoot = qEnvironmentVariable("SystemRoot"));

private:
    bool _entryEnabled() const;
    bool _writeEntry(bool on) const;

    Method _method;
    QString _program;
    QString _entryFolder;
};

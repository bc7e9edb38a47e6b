#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

// How an awaited child process ended.
struct ProcessResult {
    bool started = false;
    int exitCode = -1;  // also -1 when the child crashed
    QByteArray standardOutput;
};

// Child processes are always started from an argument list, never through a shell.
// Tests swap in a recording runner so nothing touches the real desktop.
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;
    // Starts a detached child with the client's environment; false when it cannot start.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory = {}) = 0;
    // The same with the command line after the program given as written, for Windows programs
    // that parse their own (explorer's switches): no argument is quoted on the way.
    virtual bool startDetachedNative(const QString &program, const QString &commandLine) = 0;
    // Runs a child to its end and keeps its standard output; the caller's thread keeps
    // serving its event loop meanwhile. Standard input is empty, standard error discarded.
    // Implementations copy the arguments before their first suspension.
    virtual QCoro::Task<ProcessResult> run(const QString &program, const QStringList &arguments) = 0;
};

class SystemProcessRunner final : public ProcessRunner
{
public:
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override;
    bool startDetachedNative(const QString &program, const QString &commandLine) override;
    QCoro::Task<ProcessResult> run(const QString &program, const QStringList &arguments) override;
};

// The runner of the program; replaceable for tests (ownership stays with the caller).
ProcessRunner &processRunner();
void setProcessRunner(ProcessRunner *runner);

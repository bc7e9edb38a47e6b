#pragma once

#include <QString>
#include <QStringList>

// Child processes are always started from an argument list, never through a shell.
// Tests swap in a recording runner so nothing touches the real desktop.
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;
    // Starts a detached child with the client's environment; false when it cannot start.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory = {}) = 0;
};

class SystemProcessRunner final : public ProcessRunner
{
public:
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override;
};

// The runner of the program; replaceable for tests (ownership stays with the caller).
ProcessRunner &processRunner();
void setProcessRunner(ProcessRunner *runner);

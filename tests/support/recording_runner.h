#pragma once

#include "system/process_runner.h"

#include <QList>
#include <functional>

// Records every child process the client asks for instead of starting it.
class RecordingRunner final : public ProcessRunner
{
public:
    struct Call {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        bool native = false; // the arguments are one command line, passed as written
    };
    QList<Call> calls;
    std::function<bool(const Call &)> result = [](const Call &) { return true; };

    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override
    {
        calls.append({program, arguments, workingDirectory});
        return result(calls.constLast());
    }

    bool startDetachedNative(const QString &program, const QString &commandLine) override
    {
        calls.append({program, {commandLine}, {}, true});
        return result(calls.constLast());
    }

    // Awaited children: recorded apart from the detached ones, answered by the script.
    struct Run {
        QString program;
        QStringList arguments;
    };
    QList<Run> runs;
    std::function<ProcessResult(const Run &)> runResult = [](const Run &) { return ProcessResult{}; };

    QCoro::Task<ProcessResult> run(const QString &program, const QStringList &arguments) override
    {
        runs.append({program, arguments});
        co_return runResult(runs.constLast());
    }
};

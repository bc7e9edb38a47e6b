#include "system/process_runner.h"

#include <QProcess>
#include <QTimer>
#include <coroutine>

bool SystemProcessRunner::startDetached(const QString &program, const QStringList &arguments,
                                        const QString &workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

bool SystemProcessRunner::startDetachedNative(const QString &program, const QString &commandLine)
{
    QProcess process;
    process.setProgram(program);
#ifdef Q_OS_WIN
    process.setNativeArguments(commandLine);
#else
    process.setArguments(QProcess::splitCommand(commandLine));
#endif
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

namespace {
// Ends when the child has finished or could not start at all. QProcess reports the latter
// only through errorOccurred, which the ready-made waits do not watch, so they would wait
// forever for a missing program.
class ProcessEnd
{
public:
    explicit ProcessEnd(QProcess &process) : _process(process) {}
    bool await_ready() const noexcept { return _process.state() == QProcess::NotRunning; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto end = [this, waiting] {
            if (_ended)
                return;
            _ended = true;
            QObject::disconnect(_finished);
            QObject::disconnect(_failed);
            // Resumed outside the process's own signal, since the caller then destroys it.
            QTimer::singleShot(0, [waiting] { waiting.resume(); });
        };
        _finished = QObject::connect(&_process, &QProcess::finished, end);
        _failed = QObject::connect(&_process, &QProcess::errorOccurred, [end](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                end();
        });
    }
    void await_resume() const noexcept {}

private:
    QProcess &_process;
    QMetaObject::Connection _finished;
    QMetaObject::Connection _failed;
    bool _ended = false;
};
} // namespace

QCoro::Task<ProcessResult> SystemProcessRunner::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // A dialog may stay open for as long as the user likes: no time limit.
    co_await ProcessEnd(process);
    ProcessResult result;
    result.started = process.error() != QProcess::FailedToStart;
    if (result.started) {
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.standardOutput = process.readAllStandardOutput();
    }
    co_return result;
}

namespace {
ProcessRunner *g_runner = nullptr;
}

ProcessRunner &processRunner()
{
    static SystemProcessRunner system;
    if (g_runner)
        return *g_runner;
    return system;
}

void setProcessRunner(ProcessRunner *runner) { g_runner = runner; }

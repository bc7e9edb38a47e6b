#include "system/process_runner.h"

#include <QProcess>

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

namespace {
ProcessRunner *g_runner = nullptr;
}

ProcessRunner &processRunner()
{
    static SystemProcessRunner system;
    return g_runner ? *g_runner : system;
}

void setProcessRunner(ProcessRunner *runner) { g_runner = runner; }

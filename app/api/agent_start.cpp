/*
 * Starts the agent's `serve` process, first from the program folder and then by bare name, and
 * polls its status until it answers.
 */
#include "api/agent.h"

#include "api/delay.h"
#include "system/desktop_services.h"
#include "system/process_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString agentProgramName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("fenu.exe");
#else
    return QStringLiteral("fenu");
#endif
}

} // namespace

QCoro::Task<bool> Agent::startAgent()
{
    const QString dir = _programDir.value_or(QCoreApplication::applicationDirPath());
    const QStringList candidates{QDir(dir).filePath(agentProgramName()), agentProgramName()};
    for (const QString &candidate : candidates) {
        // A bare name has no folder to check, so it goes straight to the process runner.
        const bool hasFolder = candidate.contains(QLatin1Char('/')) || candidate.contains(QLatin1Char('\\'));
        if (hasFolder && !QFileInfo(candidate).isFile())
            continue;
        if (!processRunner().startDetached(candidate, {QStringLiteral("serve")}, QDir::currentPath()))
            continue;
        for (int attempt = 0; attempt < _startAttempts; ++attempt) {
            co_await Delay(_startInterval);
            // Dropping the token makes each poll read the credential files again, picking up what
            // the starting agent writes.
            _token.reset();
            try {
                co_await status();
                co_return true;
            } catch (const std::exception &) {
                // Not up yet: poll again.
            }
        }
    }
    // Also reached when a candidate was launched but stayed silent through all its attempts.
    co_return false;
}

void Agent::reveal(const QString &path) { desktopServices().reveal(path); }

#pragma once

#include "api/agent.h"
#include "await_task.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

// The development agent as an end-to-end test runs it: a seeded demo home of its own, served
// on a free port, with the program's agent client pointed at it, and stopped at the end.
class DevAgentProcess
{
public:
    DevAgentProcess(QString binary, QProcessEnvironment extra = {}) : _binary(std::move(binary)), _extra(std::move(extra)) {}
    ~DevAgentProcess() { stop(); }

    QString home() const { return _home.path(); }
    bool available() const { return QFile::exists(_binary); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FENU_HOME"), _home.path());
        env.insert(_extra);
        return env;
    }

    // Seeds the demo network and serves it; an empty text when the agent answers.
    QString start(int waitMs = 20000)
    {
        if (!_home.isValid())
            return QStringLiteral("no temporary home");
        QProcess seed;
        seed.setProcessEnvironment(environment());
        seed.start(_binary, {QStringLiteral("seed"), QStringLiteral("--demo")});
        if (!seed.waitForFinished(60000) || seed.exitCode() != 0)
            return QStringLiteral("seeding failed");
        _agent.setProcessEnvironment(environment());
#ifdef Q_OS_LINUX
        // A test that dies (a crash, a timeout) takes its agent with it: an orphan would keep
        // serving, and keep whatever the test run inherited open (a build lock) for ever.
        _agent.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
        _agent.start(_binary, {QStringLiteral("serve"), QStringLiteral("--port"), QStringLiteral("0")});
        if (!_agent.waitForStarted())
            return QStringLiteral("the agent did not start");
        const auto ready = [this] { return QFile::exists(_home.filePath(QStringLiteral("api.addr"))); };
        for (int waited = 0; !ready() && waited < waitMs; waited += 50)
            QTest::qWait(50);
        agent().setHome(_home.path());
        for (int waited = 0; waited < waitMs; waited += 100) {
            if (awaitTask(agent().status()).value)
                return {};
            QTest::qWait(100);
        }
        return QStringLiteral("the agent never answered");
    }

    // Asks the agent to stop (at most 3 s), then ends the process if it is still there.
    void stop()
    {
        if (_agent.state() == QProcess::NotRunning)
            return;
        awaitTask(agent().post(QStringLiteral("/api/shutdown")), 3000);
        if (!_agent.waitForFinished(5000)) {
            _agent.kill();
            _agent.waitForFinished();
        }
    }

private:
    QString _binary;
    QProcessEnvironment _extra;
    QTemporaryDir _home;
    QProcess _agent;
};

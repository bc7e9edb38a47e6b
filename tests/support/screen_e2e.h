#pragma once

#include "built_program.h"
#include "api/agent.h"
#include "dev_agent_process.h"
#include "fake_native.h"
#include "window/app_window.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <chrono>

// What an end-to-end test of a screen stands on: the development agent built beside the test,
// serving a seeded demo home, the agent client pointed at it (a generous head timeout: the
// agent works for real), and the window bridge on an in-process channel with a scripted native
// side. A test derives from it and adds its own test slots.
class ScreenE2ETest : public QObject
{
    Q_OBJECT
protected:
    DevAgentProcess _agent{builtProgram(QStringLiteral("fenu"))};
    channel::Pair _pair;
    FakeNative _native{_pair.native()};

private Q_SLOTS:
    void initTestCase()
    {
        if (!_agent.available())
            QSKIP("the development agent is not built next to this test");
        const QString failure = _agent.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        qputenv("FENU_HOME", _agent.home().toUtf8());
        agent().setReplyHeadTimeout(std::chrono::seconds(10));
        AppWindow::instance().init(_pair.application());
    }
    void cleanupTestCase() { _agent.stop(); }
};

/*
 * Runs startAgent() against a recording process runner and a fake HTTP agent, and checks which
 * programs it tries and when it reports success. The runner's recorded calls show the launches,
 * while the fake agent's requests show the polling that follows them. A test scripts both halves
 * itself, so it needs no real agent process.
 */
#include "api/agent.h"
#include "await_task.h"
#include "fake_agent.h"
#include "recording_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

class TestAgentStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this after a failed test too. The installed runner is a local of the test and
    // is gone by now, so its pointer must not stay behind for the next one.
    void cleanup() { setProcessRunner(nullptr); }
    void triesBesideTheProgramThenTheSearchPath();
    void skipsAMissingProgramAndGivesUpWhenNothingStarts();
    void succeedsOnceTheAgentAnswersWithANewToken();
};

static QString programName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("fenu.exe");
#else
    return QStringLiteral("fenu");
#endif
}

void TestAgentStart::triesBesideTheProgramThenTheSearchPath()
{
    QTemporaryDir programDir;
    // Existence is what counts here: an empty file is enough to make the path beside the program a
    // candidate.
    QFile program(programDir.filePath(programName()));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();

    FakeAgent fake;
    fake.stop();  // nothing ever answers
    RecordingRunner runner;
    setProcessRunner(&runner);
    Agent client;
    client.setHome(fake.home());
    client.setProgramDir(programDir.path());
    client.setStartPolling(3, 10ms);

    const auto outcome = awaitTask(client.startAgent());
    QCOMPARE(outcome.value, std::optional<bool>(false));
    QCOMPARE(runner.calls.size(), 2);
    QCOMPARE(runner.calls[0].program, programDir.filePath(programName()));
    // A bare name leaves the lookup to the system's search path.
    QCOMPARE(runner.calls[1].program, programName());
    for (const RecordingRunner::Call &call : runner.calls) {
        QCOMPARE(call.arguments, QStringList{QStringLiteral("serve")});
        QCOMPARE(call.workingDirectory, QDir::currentPath());
    }
}

void TestAgentStart::skipsAMissingProgramAndGivesUpWhenNothingStarts()
{
    QTemporaryDir emptyDir;
    RecordingRunner runner;
    runner.result = [](const RecordingRunner::Call &) { return false; };
    setProcessRunner(&runner);
    FakeAgent fake;
    Agent client;
    client.setHome(fake.home());
    client.setProgramDir(emptyDir.path());

    const auto outcome = awaitTask(client.startAgent());
    QCOMPARE(outcome.value, std::optional<bool>(false));
    // The empty folder yields no candidate, so the bare name is the single attempt.
    QCOMPARE(runner.calls.size(), 1);
    QCOMPARE(runner.calls[0].program, programName());
    QVERIFY(fake.requests().isEmpty());  // nothing started, so nothing polled
}

void TestAgentStart::succeedsOnceTheAgentAnswersWithANewToken()
{
    FakeAgent fake;
    int polls = 0;
    fake.setHandler([&polls](const FakeAgent::Request &request) {
        ++polls;
        if (request.header("Authorization") != "Bearer started-token")
            return FakeAgent::json(R"({"error":"non"})", 401);
        return FakeAgent::json(R"({"enrolled":false})");
    });
    RecordingRunner runner;
    runner.result = [&fake](const RecordingRunner::Call &) {
        fake.writeToken("started-token");  // a freshly started agent writes a new token
        return true;
    };
    setProcessRunner(&runner);
    QTemporaryDir emptyDir;
    Agent client;
    client.setHome(fake.home());
    client.setProgramDir(emptyDir.path());
    client.setStartPolling(5, 10ms);
    QVERIFY(awaitTask(client.status()).error);  // the old token is refused first

    const auto outcome = awaitTask(client.startAgent());
    QCOMPARE(outcome.value, std::optional<bool>(true));
    QCOMPARE(runner.calls.size(), 1);
    // One request is the refused status() above, the other the first poll after the launch. A
    // client still holding the old token would be refused again and push the count past 2.
    QCOMPARE(polls, 2);
}

QTEST_GUILESS_MAIN(TestAgentStart)
#include "tst_agent_start.moc"

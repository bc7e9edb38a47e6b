// The client with no agent running finds the development agent beside the program,
// starts it, and reaches the joining screen (fresh home) or the pages (enrolled home); from the
// joining screen, the demo invitation code leads to the pages.
#include "api/agent.h"
#include "await_task.h"
#include "main/shell.h"
#include "main/sidebar.h"
#include "pages/setup/setup_page.h"
#include "theme/components/tone_label.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

class TestE2eStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { _home = std::make_unique<QTemporaryDir>(); }
    void cleanup();
    void reachesTheView_data();
    void reachesTheView();
    void joinsWithTheDemoCode();

private:
    std::unique_ptr<QTemporaryDir> _home;
};

void TestE2eStart::cleanup()
{
    // Whatever happened, the agent started for this test stops with it.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(_home->filePath(QStringLiteral("api.token"))), 10000);
    const auto stopped = awaitTask(agent().post(QStringLiteral("/api/shutdown")), 5000);
    QVERIFY2(stopped.value, qPrintable(stopped.error.value_or(QString())));
    // The home is removed after this: wait until the agent has really gone.
    QFile addr(_home->filePath(QStringLiteral("api.addr")));
    QVERIFY(addr.open(QIODevice::ReadOnly));
    const QList<QByteArray> hostPort = addr.readAll().trimmed().split(':');
    const auto listening = [&hostPort] {
        QTcpSocket probe;
        probe.connectToHost(QString::fromLatin1(hostPort.value(0)), quint16(hostPort.value(1).toUInt()));
        return probe.waitForConnected(300);
    };
    QTRY_VERIFY_WITH_TIMEOUT(!listening(), 10000);
}

void TestE2eStart::reachesTheView_data()
{
    QTest::addColumn<bool>("seeded");
    QTest::addColumn<QString>("view");
    QTest::newRow("fresh home shows the joining screen") << false << "joining";
    QTest::newRow("enrolled demo home shows the pages") << true << "pages";
}

void TestE2eStart::reachesTheView()
{
    QFETCH(bool, seeded);
    QFETCH(QString, view);

    const QString bin = QCoreApplication::applicationDirPath();
    qputenv("FENU_HOME", _home->path().toUtf8());
    // A port of its own, so a developer's running agent is never disturbed.
    qputenv("FENU_PORT", "0");
    if (seeded) {
        QProcess seed;
        seed.start(bin + QStringLiteral("/fenu"), {QStringLiteral("seed"), QStringLiteral("--demo")});
        QVERIFY(seed.waitForFinished(60000));
        QCOMPARE(seed.exitCode(), 0);
    }
    agent().setHome(_home->path());
    agent().setProgramDir(bin);

    Shell shell;
    QTRY_COMPARE_WITH_TIMEOUT(shell.currentView()->objectName(), view, 30000);
    QVERIFY(QFile::exists(_home->filePath(QStringLiteral("api.token"))));
    if (seeded) {
        QVERIFY(shell.sidebar()->networkShown());
        QVERIFY(!shell.sidebar()->networkText().isEmpty());
    }
}

void TestE2eStart::joinsWithTheDemoCode()
{
    qputenv("FENU_HOME", _home->path().toUtf8());
    qputenv("FENU_PORT", "0");
    agent().setHome(_home->path());
    agent().setProgramDir(QCoreApplication::applicationDirPath());

    Shell shell;
    QTRY_COMPARE_WITH_TIMEOUT(shell.currentView()->objectName(), QStringLiteral("joining"), 30000);
    auto *setup = qobject_cast<SetupPage *>(shell.currentView());
    QVERIFY(setup);
    QTRY_VERIFY(!setup->deviceLabel()->text().startsWith(QStringLiteral("Appareil  ")));

    // A wrong code is refused with the agent's words, then the demo code joins.
    QTest::keyClicks(setup->coordinatorField(), QStringLiteral("https://coordinateur.exemple.fr"));
    QTest::keyClicks(setup->codeField(), QStringLiteral("ZZZZ-ZZZZ-ZZZZ"));
    setup->displayNameField()->setText(QStringLiteral("Léa"));
    setup->joinButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(setup->error().has_value(), 10000);
    QCOMPARE(*setup->error(), QStringLiteral("Ce code n'est pas valide."));
    QCOMPARE(shell.currentView(), setup);

    setup->codeField()->setText(QStringLiteral(" DEMO-FENU-JOIN "));
    QTest::keyClick(setup->codeField(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(shell.currentView()->objectName(), QStringLiteral("pages"), 15000);
    QTRY_VERIFY(shell.sidebar()->networkShown());
}

QTEST_MAIN(TestE2eStart)
#include "tst_e2e_start.moc"

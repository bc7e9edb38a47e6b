// Files a file manager hands over, from the window channel to the dialog where the user
// chooses: checked again on arrival, kept until the agent is ready, nothing sent before.
#include "api/agent.h"
#include "channel.h"
#include "fake_agent.h"
#include "fake_native.h"
#include "main/file_handover.h"
#include "main/page_slots.h"
#include "main/shell.h"
#include "main/toast.h"
#include "pages/send_to/send_dialog.h"
#include "recording_runner.h"
#include "sentinel.h"
#include "shell_client.h"
#include "theme/elided_text.h"
#include "window/app_window.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

const QByteArray kEnrolled = R"({"enrolled":true,"coordinator":"coord.exemple.fr:7443"})";
const QByteArray kNotEnrolled = R"({"enrolled":false})";

// Files come the way the shell's command line hands them, as calls on the window channel.
struct Client : ShellClient {
    explicit Client(FakeAgent &fake) : ShellClient(fake), handover(new FileHandover(*shell, window, shell.get())) {}
    FileHandover *handover;
};

QDialog *openDialog(const Shell &shell, const QString &name)
{
    for (auto *dialog : shell.window()->findChildren<QDialog *>(name))
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class TestFileHandover : public QObject
{
    Q_OBJECT
    QTemporaryDir _home;
    QTemporaryDir _files;
    QTemporaryDir _noProgram;
    RecordingRunner _runner;
    std::unique_ptr<FakeAgent> _fake;

    QString file(const QString &name)
    {
        QFile out(_files.filePath(name));
        if (!out.open(QIODevice::WriteOnly))
            return {};
        out.write("x");
        return QFileInfo(out).canonicalFilePath();
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("FENU_HOME", _home.path().toUtf8());
        _runner.result = [](const RecordingRunner::Call &) { return false; };
        setProcessRunner(&_runner);
        agent().setProgramDir(_noProgram.path());
        agent().setReplyHeadTimeout(5s);
    }
    void init()
    {
        _fake = std::make_unique<FakeAgent>();
        _fake->onJson("GET", QStringLiteral("/api/status"), kEnrolled);
        _fake->onJson("GET", QStringLiteral("/api/remote"), "[]");
        _fake->onJson("GET", QStringLiteral("/api/shares"), "[]");
    }

    void filesWaitForTheAgentThenOpenTheDialog();
    void nothingOfTheUsersLeftIsSaid_data();
    void nothingOfTheUsersLeftIsSaid();
    void aFolderOpensTheShareEditor();
    void refusedCommandLinesAreSaid();
};

void TestFileHandover::filesWaitForTheAgentThenOpenTheDialog()
{
    // The status answer comes late: the files wait for it rather than open over nothing.
    FakeAgent::Reply slow = FakeAgent::json(kEnrolled);
    slow.delayMs = 300;
    _fake->on("GET", QStringLiteral("/api/status"), slow);
    Client client(*_fake);
    const QString a = file(QStringLiteral("a.txt")), b = file(QStringLiteral("Été 2026.jpg"));
    client.native.callApplication(QStringLiteral("send"), QVariantList{a, _files.filePath("absent.txt"), b});
    QVERIFY(!openDialog(*client.shell, QStringLiteral("sendDialog")));
    QTRY_VERIFY(openDialog(*client.shell, QStringLiteral("sendDialog")));
    QDialog *dialog = openDialog(*client.shell, QStringLiteral("sendDialog"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Envoyer 2 fichiers vers…"));
    QCOMPARE(currentToast(client.shell.get()), QStringLiteral("1 élément laissé de côté : introuvable, ou pas à toi."));
    QVERIFY(sentinelPassed(*_fake));
    QCOMPARE(_fake->count(QStringLiteral("/api/upload")), 0);
}

void TestFileHandover::nothingOfTheUsersLeftIsSaid_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("toast");
    QTest::newRow("files gone") << kEnrolled << "send" << nothingToSendText();
    QTest::newRow("a file is no folder to share") << kEnrolled << "shareFolder" << folderRefusedText();
    QTest::newRow("a device in no network")
        << kNotEnrolled << "send" << "Rejoins d'abord un réseau : Fenu enverra et partagera ensuite tes fichiers.";
}

void TestFileHandover::nothingOfTheUsersLeftIsSaid()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, method);
    QFETCH(QString, toast);
    _fake->onJson("GET", QStringLiteral("/api/status"), status);
    Client client(*_fake);
    const QString path = method == QLatin1String("send") && status == kEnrolled ? _files.filePath("absent.txt")
                                                                                : file(QStringLiteral("a.txt"));
    client.native.callApplication(method, method == QLatin1String("send") ? QVariant(QVariantList{path}) : QVariant(path));
    QTRY_COMPARE(currentToast(client.shell.get()), toast);
    QVERIFY(!openDialog(*client.shell, QStringLiteral("sendDialog")));
    QVERIFY(!openDialog(*client.shell, QStringLiteral("shareEditor")));
    QVERIFY(sentinelPassed(*_fake));
    for (const FakeAgent::Request &request : _fake->requests())
        QCOMPARE(request.method, QByteArray("GET"));
}

void TestFileHandover::aFolderOpensTheShareEditor()
{
    Client client(*_fake);
    QVERIFY(QDir(_files.path()).mkpath(QStringLiteral("Photos")));
    const QString folder = QFileInfo(_files.filePath("Photos")).canonicalFilePath();
    client.native.callApplication(QStringLiteral("shareFolder"), folder);
    QTRY_VERIFY(openDialog(*client.shell, QStringLiteral("shareEditor")));
    QCOMPARE(client.shell->page(), int(PageSlots::shares));
    QDialog *editor = openDialog(*client.shell, QStringLiteral("shareEditor"));
    QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Nouveau partage"));
    QCOMPARE(editor->findChild<ElidedText *>(QStringLiteral("path"))->text(), folder);
    editor->reject();
    QVERIFY(sentinelPassed(*_fake));
    for (const FakeAgent::Request &request : _fake->requests())
        QCOMPARE(request.method, QByteArray("GET"));
}

void TestFileHandover::refusedCommandLinesAreSaid()
{
    Client client(*_fake);
    client.native.callApplication(QStringLiteral("pathsRefused"));
    QTRY_COMPARE(currentToast(client.shell.get()), pathsRefusedText());
    // Anything but a list of texts is no list of files.
    QVERIFY(!client.native.callApplication(QStringLiteral("send"), QStringLiteral("/etc/passwd")).isSuccess());
    QVERIFY(!client.native.callApplication(QStringLiteral("shareFolder"), QVariantList{}).isSuccess());
}

QTEST_MAIN(TestFileHandover)
#include "tst_file_handover.moc"

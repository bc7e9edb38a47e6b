#include "recording_runner.h"
#include "system/desktop_services.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestDesktopServices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowsReveal();
    void windowsRevealCommandLine_data();
    void windowsRevealCommandLine();
    void freedesktopRevealPlan();
    void onlyWebLinksAreOpened_data();
    void onlyWebLinksAreOpened();
};

void TestDesktopServices::windowsReveal()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rapport été.pdf"));
    QFile(file).open(QIODevice::WriteOnly);
    RecordingRunner runner;
    WindowsDesktopServices services(runner);
    services.reveal(file);
    services.reveal(dir.path());
    services.reveal(dir.filePath(QStringLiteral("a\"b")));
    QCOMPARE(runner.calls.size(), 2);
    QCOMPARE(runner.calls[0].program, QStringLiteral("explorer.exe"));
    QVERIFY(runner.calls[0].native);
    QCOMPARE(runner.calls[0].arguments,
             QStringList{QStringLiteral("/select,\"") + QString(file).replace('/', '\\') + '"'});
    QCOMPARE(runner.calls[1].arguments, QStringList{'"' + dir.path().replace('/', '\\') + '"'});
}

// explorer reads its switches up to each comma: a path from the agent is always one quoted piece,
// and a path that no quoting can hold is not shown at all.
void TestDesktopServices::windowsRevealCommandLine_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("commandLine"); // empty: nothing started
    QTest::newRow("comma in a file name") << "C:\\Fenu\\a,/root,C:\\Windows.txt" << false
                                         << "/select,\"C:\\Fenu\\a,\\root,C:\\Windows.txt\"";
    QTest::newRow("spaces") << "D:/Mes documents/rapport été.pdf" << false
                            << "/select,\"D:\\Mes documents\\rapport été.pdf\"";
    QTest::newRow("a folder with a comma") << "D:\\a,b" << true << "\"D:\\a,b\"";
    QTest::newRow("a quote would end the piece") << "D:\\a\" /select,C:\\x" << false << "";
    QTest::newRow("a line break") << "D:\\a\nb" << true << "";
}

void TestDesktopServices::windowsRevealCommandLine()
{
    QFETCH(QString, path);
    QFETCH(bool, folder);
    QFETCH(QString, commandLine);
    const std::optional<QString> made = WindowsDesktopServices::revealCommandLine(path, folder);
    QCOMPARE(made.value_or(QString()), commandLine);
}

void TestDesktopServices::freedesktopRevealPlan()
{
#ifdef Q_OS_WIN
    QSKIP("Linux only: the freedesktop plan names Unix paths");
#endif
    const auto file = FreedesktopDesktopServices::revealPlan(QStringLiteral("/tmp/a b/été.txt"), false);
    QCOMPARE(file.dbusMethod, QStringLiteral("ShowItems"));
    QCOMPARE(file.uris, QStringList{QStringLiteral("file:///tmp/a%20b/%C3%A9t%C3%A9.txt")});
    QCOMPARE(file.fallbackFolder, QStringLiteral("/tmp/a b"));

    const auto folder = FreedesktopDesktopServices::revealPlan(QStringLiteral("/tmp/a b"), true);
    QCOMPARE(folder.dbusMethod, QStringLiteral("ShowFolders"));
    QCOMPARE(folder.fallbackFolder, QStringLiteral("/tmp/a b"));
}

void TestDesktopServices::onlyWebLinksAreOpened_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://fenu.example/telecharger" << true;
    QTest::newRow("http") << "http://fenu.example" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("command-like") << "calc.exe" << false;
    QTest::newRow("upper-case scheme") << "HTTPS://x" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a space that would start another argument") << "https://x.example/a b" << false;
    QTest::newRow("a line break") << "https://x.example/\ncalc" << false;
    QTest::newRow("a quote that would end the argument") << "https://x.example/\" /c calc" << false;
    QTest::newRow("no host") << "https://" << false;
    QTest::newRow("encoded characters are fine") << "https://x.example/a%20b?q=%C3%A9" << true;
}

void TestDesktopServices::onlyWebLinksAreOpened()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    RecordingRunner windowsRunner;
    WindowsDesktopServices windows(windowsRunner);
    windows.openUrl(link);
    QCOMPARE(windowsRunner.calls.size(), opened ? 1 : 0);
    if (opened) {
        QCOMPARE(windowsRunner.calls[0].program, QStringLiteral("rundll32"));
        QCOMPARE(windowsRunner.calls[0].arguments, (QStringList{QStringLiteral("url.dll,FileProtocolHandler"), link}));
    }
    RecordingRunner fdoRunner;
    FreedesktopDesktopServices freedesktop(fdoRunner);
    freedesktop.openUrl(link);
    QCOMPARE(fdoRunner.calls.size(), opened ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestDesktopServices)
#include "tst_desktop_services.moc"

/*
 * Checks how files and folders are picked: the window's native side is asked first, and a child
 * dialog runs when that side has no implementation, answers null or fails. The table tests compare
 * the pure steps with literal values: script text, quoting, command lines, choice of dialog and
 * parsing of output. The pick tests then drive the whole path through a scripted bridge and a
 * recording runner, so they can count the children that were started. The last tests start real
 * processes on Unix. Tasks are waited for with awaitTask, which wraps the task's own result in an
 * optional.
 */
#include "await_task.h"
#include "fake_native.h"
#include "picker/pickers.h"
#include "recording_runner.h"
#include "window/app_window.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using channel::Reply;
using picker::Fallback;

// Lets Fallback be a column type in the QTest tables, which store their cells by meta type.
Q_DECLARE_METATYPE(picker::Fallback)

namespace {

// A bridge whose native side answers the dialogs as scripted, and a runner that
// records the fallback children.
struct Pickers {
    // Must stay before native, which is built from pair.native(): members are initialised in
    // declaration order and destroyed in reverse.
    channel::Pair pair;
    FakeNative native{pair.native()};
    AppWindow window;
    RecordingRunner runner;

    explicit Pickers(const Reply &nativeDialog)
    {
        // Both methods get the same reply, so one fixture serves the file tests and the folder
        // tests.
        native.scripted.insert(QStringLiteral("pickFiles"), nativeDialog);
        native.scripted.insert(QStringLiteral("pickFolder"), nativeDialog);
        window.init(pair.application());
        // Whatever init sent is delivered first and then forgotten, because the tests compare the
        // whole call list with one entry and read calls.first() as the pick.
        native.flush();
        native.calls.clear();
    }
    void childPrints(const QByteArray &output, int exitCode = 0)
    {
        runner.runResult = [output, exitCode](const RecordingRunner::Run &) {
            return ProcessResult{true, exitCode, output};
        };
    }
};

// The script that "-EncodedCommand" carries, read back independently of the encoder.
QString decodedScript(const QStringList &arguments)
{
    // The script is the fourth argument, after three switches. value(3) gives an empty string for
    // a shorter list instead of asserting.
    const QByteArray bytes = QByteArray::fromBase64(arguments.value(3).toLatin1());
    // Two bytes make one UTF-16 unit, hence the halved length: "YQA=" decodes to 61 00, one unit,
    // "a". The cast reads units in the host's byte order, so it matches the payload on a
    // little-endian machine.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

} // namespace

// QTest runs the private slots as tests. A slot ending in _data is called first to fill a table,
// and the slot of the same name then runs once for each row.
class TestPickers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encodesScriptsAsUtf16LittleEndianBase64_data();
    void encodesScriptsAsUtf16LittleEndianBase64();
    void powerShellRunsTheExactScripts();
    void titlesCannotLeaveTheirString_data();
    void titlesCannotLeaveTheirString();
    void childDialogCommands_data();
    void childDialogCommands();
    void choosesTheChildDialog_data();
    void choosesTheChildDialog();
    void childOutputBecomesCleanPaths_data();
    void childOutputBecomesCleanPaths();
    void pickFilesAsksTheNativeDialogFirst_data();
    void pickFilesAsksTheNativeDialogFirst();
    void pickDirectoryAsksTheNativeDialogFirst_data();
    void pickDirectoryAsksTheNativeDialogFirst();
    void theProgramsPickersUseTheProgramsBridge();
    void aRealChildDialogLeavesTheLoopRunning();
    void aChildThatFailsGivesNothing();
};

void TestPickers::encodesScriptsAsUtf16LittleEndianBase64_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("one letter, padded") << "a" << "YQA=";
    // U+00E9 is written low byte first as E9 00, and those two bytes become "6QA=" with one pad
    // character.
    QTest::newRow("accented letter") << "é" << "6QA=";
    QTest::newRow("nothing") << "" << "";
    QTest::newRow("the usual PowerShell example")
        << "dir \"c:\\program files\" " << "ZABpAHIAIAAiAGMAOgBcAHAAcgBvAGcAcgBhAG0AIABmAGkAbABlAHMAIgAgAA==";
    // One character beyond 16 bits takes two units, D83D DE00. Each is swapped on its own while
    // their order stays: 3D D8 00 DE, four bytes and so two pad characters.
    QTest::newRow("surrogate pair, low byte first") << QStringLiteral("😀") << "PdgA3g==";
    QTest::newRow("title with accent") << "Dossier à partager" << "RABvAHMAcwBpAGUAcgAgAOAAIABwAGEAcgB0AGEAZwBlAHIA";
}

void TestPickers::encodesScriptsAsUtf16LittleEndianBase64()
{
    QFETCH(QString, script);
    QFETCH(QString, encoded);
    QCOMPARE(picker::_ps(script), encoded);
}

void TestPickers::powerShellRunsTheExactScripts()
{
    // UTF-8 output is set before anything is printed, so accented paths survive the pipe. The "`n"
    // is PowerShell's own escape, which puts one path on a line, and the if makes a cancelled
    // dialog print nothing.
    const QString files = QStringLiteral(
        "[Console]::OutputEncoding = [Text.Encoding]::UTF8\n"
        "Add-Type -AssemblyName System.Windows.Forms\n"
        "$d = New-Object System.Windows.Forms.OpenFileDialog\n"
        "$d.Title = \"Fichiers à envoyer\"\n"
        "$d.Multiselect = $true\n"
        "if ($d.ShowDialog() -eq \"OK\") { $d.FileNames -join \"`n\" }\n");
    const QString folder = QStringLiteral(
        "[Console]::OutputEncoding = [Text.Encoding]::UTF8\n"
        "Add-Type -AssemblyName System.Windows.Forms\n"
        "$d = New-Object System.Windows.Forms.FolderBrowserDialog\n"
        "$d.Description = \"Dossier de réception\"\n"
        "$d.ShowNewFolderButton = $true\n"
        "if ($d.ShowDialog() -eq \"OK\") { $d.SelectedPath }\n");
    QCOMPARE(picker::fileScript(), files);
    QCOMPARE(picker::folderScript(QStringLiteral("Dossier de réception")), folder);

    const auto filesCommand = picker::filesCommand(Fallback::PowerShell);
    // A failed QVERIFY leaves the test here, so the lines below never dereference an empty
    // optional.
    QVERIFY(filesCommand);
    QCOMPARE(filesCommand->program, QStringLiteral("powershell.exe"));
    // Windows Forms dialogs need the single-threaded apartment that -STA asks for. -EncodedCommand
    // comes last because it takes the following argument, the script, as its value.
    QCOMPARE(filesCommand->arguments.mid(0, 3),
             (QStringList{QStringLiteral("-NoProfile"), QStringLiteral("-STA"), QStringLiteral("-EncodedCommand")}));
    QCOMPARE(filesCommand->arguments.size(), 4);
    QCOMPARE(decodedScript(filesCommand->arguments), files);

    const auto folderCommand = picker::folderCommand(Fallback::PowerShell, QStringLiteral("Dossier de réception"));
    QVERIFY(folderCommand);
    QCOMPARE(folderCommand->program, QStringLiteral("powershell.exe"));
    QCOMPARE(folderCommand->arguments.mid(0, 3), filesCommand->arguments.mid(0, 3));
    QCOMPARE(decodedScript(folderCommand->arguments), folder);
}

void TestPickers::titlesCannotLeaveTheirString_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain text unchanged") << "Dossier à partager" << "Dossier à partager";
    // Inside a double-quoted PowerShell string a quote, a dollar sign and a backtick are special,
    // so each gets a backtick in front: x"; becomes x`"; and the rest stays text. Semicolons and
    // backslashes have no such role and are left alone.
    QTest::newRow("a quote and a command") << "x\"; Remove-Item C:\\ -Recurse; \"" << "x`\"; Remove-Item C:\\ -Recurse; `\"";
    QTest::newRow("a variable and a subexpression") << "$env:USERNAME $(calc)" << "`$env:USERNAME `$(calc)";
    QTest::newRow("a backtick") << "a`n" << "a``n";
    // PowerShell also accepts curly and low double quotes as string delimiters, so these are
    // escaped too, while the guillemets pass unchanged.
    QTest::newRow("typographic double quotes") << QString::fromUtf8("« “a” „b” »") << QString::fromUtf8("« `“a`” `„b`” »");
}

// Whatever the title, the script's description line is one string that ends where it should.
void TestPickers::titlesCannotLeaveTheirString()
{
    QFETCH(QString, title);
    QFETCH(QString, quoted);
    QCOMPARE(picker::powerShellQuoted(title), quoted);
    // The closing quote and the line end belong to the expected text, so anything left over after
    // the title on that line makes the test fail.
    QVERIFY(picker::folderScript(title).contains(QStringLiteral("$d.Description = \"") + quoted + QStringLiteral("\"\n")));
}

void TestPickers::childDialogCommands_data()
{
    QTest::addColumn<Fallback>("fallback");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // The separator is a real line feed, not a backslash and an n. It gives zenity the
    // one-path-a-line output that splitPaths expects, as --separate-output does for kdialog.
    QTest::newRow("zenity, files, one path a line")
        << Fallback::Zenity << false << "zenity"
        << QStringList{"--file-selection", "--multiple", "--separator=\n", "--title=Fichiers à envoyer"};
    QTest::newRow("zenity, folder")
        << Fallback::Zenity << true << "zenity"
        << QStringList{"--file-selection", "--directory", "--title=Dossier à partager"};
    QTest::newRow("kdialog, files, one path a line")
        << Fallback::KDialog << false << "kdialog"
        << QStringList{"--title", "Fichiers à envoyer", "--multiple", "--separate-output", "--getopenfilename"};
    QTest::newRow("kdialog, folder")
        << Fallback::KDialog << true << "kdialog"
        << QStringList{"--title", "Dossier à partager", "--getexistingdirectory"};
    // An empty program stands for "no command": the test then expects an empty optional and skips
    // the comparison of arguments.
    QTest::newRow("nothing to run, files") << Fallback::None << false << QString() << QStringList{};
    QTest::newRow("nothing to run, folder") << Fallback::None << true << QString() << QStringList{};
}

void TestPickers::childDialogCommands()
{
    QFETCH(Fallback, fallback);
    QFETCH(bool, folder);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const auto command = folder ? picker::folderCommand(fallback, QStringLiteral("Dossier à partager"))
                                : picker::filesCommand(fallback);
    QCOMPARE(command.has_value(), !program.isEmpty());
    if (command) {
        QCOMPARE(command->program, program);
        QCOMPARE(command->arguments, arguments);
    }
}

void TestPickers::choosesTheChildDialog_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<bool>("hasZenity");
    QTest::addColumn<bool>("hasKDialog");
    QTest::addColumn<Fallback>("chosen");
    QTest::newRow("Windows: PowerShell") << true << "" << false << false << Fallback::PowerShell;
    QTest::newRow("GNOME with both") << false << "ubuntu:GNOME" << true << true << Fallback::Zenity;
    // The desktop decides only when both tools exist. With one of them missing, the other is taken
    // whatever the desktop, as the next two rows show.
    QTest::newRow("KDE with both") << false << "KDE" << true << true << Fallback::KDialog;
    QTest::newRow("KDE without kdialog") << false << "KDE" << true << false << Fallback::Zenity;
    QTest::newRow("other desktop, only kdialog") << false << "XFCE" << false << true << Fallback::KDialog;
    QTest::newRow("neither installed") << false << "GNOME" << false << false << Fallback::None;
}

void TestPickers::choosesTheChildDialog()
{
    QFETCH(bool, windows);
    QFETCH(QString, desktop);
    QFETCH(bool, hasZenity);
    QFETCH(bool, hasKDialog);
    QFETCH(Fallback, chosen);
    QCOMPARE(picker::chooseFallback(windows, desktop, hasZenity, hasKDialog), chosen);
}

void TestPickers::childOutputBecomesCleanPaths_data()
{
    QTest::addColumn<ProcessResult>("child");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("paths");
    // Two stages are checked: "output" is what _run returns and "paths" what splitPaths makes of
    // it. _run takes off the last line end but keeps the inner carriage returns, which splitPaths
    // removes line by line.
    QTest::newRow("carriage returns before line feeds")
        << ProcessResult{true, 0, "C:\\a.txt\r\nC:\\b c.txt\r\nC:\\d.txt\r\n"}
        << "C:\\a.txt\r\nC:\\b c.txt\r\nC:\\d.txt"
        << QStringList{"C:\\a.txt", "C:\\b c.txt", "C:\\d.txt"};
    QTest::newRow("UTF-8 accents") << ProcessResult{true, 0, "/home/léa/été.png\n"} << "/home/léa/été.png"
                                   << QStringList{"/home/léa/été.png"};
    // _run trims both ends of the whole text, giving "/a \n\n/b". splitPaths then trims the space
    // after /a and drops the empty line between the two paths.
    QTest::newRow("blank lines left out") << ProcessResult{true, 0, "\n /a \n\n/b\n"} << "/a \n\n/b"
                                          << QStringList{"/a", "/b"};
    QTest::newRow("cancelled: empty output") << ProcessResult{true, 0, ""} << "" << QStringList{};
    // A non-zero exit code discards the output even though something was printed, so a cancelled
    // dialog cannot yield a path.
    QTest::newRow("cancelled: exit code 1") << ProcessResult{true, 1, "/ignored\n"} << "" << QStringList{};
    QTest::newRow("crashed") << ProcessResult{true, -1, "/ignored\n"} << "" << QStringList{};
    QTest::newRow("could not start") << ProcessResult{false, -1, ""} << "" << QStringList{};
}

void TestPickers::childOutputBecomesCleanPaths()
{
    QFETCH(ProcessResult, child);
    QFETCH(QString, output);
    QFETCH(QStringList, paths);
    RecordingRunner runner;
    runner.runResult = [child](const RecordingRunner::Run &) { return child; };
    const auto run = awaitTask(picker::_run(runner, {QStringLiteral("zenity"), {}}));
    QCOMPARE(run.value, std::optional<QString>(output));
    QCOMPARE(picker::splitPaths(output), paths);
}

void TestPickers::pickFilesAsksTheNativeDialogFirst_data()
{
    QTest::addColumn<Reply>("nativeDialog");
    QTest::addColumn<ProcessResult>("child");
    QTest::addColumn<bool>("childRuns");
    QTest::addColumn<QStringList>("paths");
    // The order c, a, b is deliberately unsorted, so a pick that sorted its result would fail. The
    // rows where no child may run carry this output too, which would show up in their paths if one
    // did.
    const ProcessResult threeFiles{true, 0, "C:\\Users\\léa\\c.txt\r\nC:\\a.txt\r\nC:\\b.txt\r\n"};
    const QStringList three{"C:\\Users\\léa\\c.txt", "C:\\a.txt", "C:\\b.txt"};
    QTest::newRow("native dialog chooses")
        << Reply::success(QVariantList{"/x", "/y"}) << threeFiles << false << QStringList{"/x", "/y"};
    // An empty list is an answer, the user's cancel, and ends the pick. A null reply, as in
    // success() below, is no answer and leads to the child dialog.
    QTest::newRow("native dialog cancelled: no second dialog")
        << Reply::success(QVariantList{}) << threeFiles << false << QStringList{};
    QTest::newRow("native side lacks pickFiles: child dialog, its order")
        << Reply::notImplemented() << threeFiles << true << three;
    QTest::newRow("native side answers null: child dialog") << Reply::success() << threeFiles << true << three;
    QTest::newRow("native side fails: child dialog") << Reply::error("x") << threeFiles << true << three;
    QTest::newRow("child dialog cancelled") << Reply::notImplemented() << ProcessResult{true, 1, ""} << true
                                            << QStringList{};
    QTest::newRow("child dialog missing") << Reply::notImplemented() << ProcessResult{false, -1, ""} << true
                                          << QStringList{};
}

void TestPickers::pickFilesAsksTheNativeDialogFirst()
{
    QFETCH(Reply, nativeDialog);
    QFETCH(ProcessResult, child);
    QFETCH(bool, childRuns);
    QFETCH(QStringList, paths);
    Pickers pickers(nativeDialog);
    pickers.runner.runResult = [child](const RecordingRunner::Run &) { return child; };

    const auto picked = awaitTask(picker::pickFiles(pickers.window, pickers.runner, Fallback::PowerShell));
    QCOMPARE(picked.value, std::optional<QStringList>(paths));
    QCOMPARE(pickers.native.methods(), QStringList{"pickFiles"});
    QCOMPARE(pickers.native.calls.first().argument, QVariant(picker::kFilesTitle));
    QCOMPARE(pickers.runner.runs.size(), childRuns ? 1 : 0);
    if (childRuns) {
        QCOMPARE(pickers.runner.runs.first().program, QStringLiteral("powershell.exe"));
        // The script is rebuilt with the same helpers here; its exact text is pinned in
        // powerShellRunsTheExactScripts.
        QCOMPARE(pickers.runner.runs.first().arguments, picker::powerShellArguments(picker::fileScript()));
    }
}

void TestPickers::pickDirectoryAsksTheNativeDialogFirst_data()
{
    QTest::addColumn<Reply>("nativeDialog");
    QTest::addColumn<ProcessResult>("child");
    QTest::addColumn<bool>("childRuns");
    QTest::addColumn<QString>("folder");  // null: nothing chosen
    const ProcessResult chosen{true, 0, "C:\\Users\\léa\\Dossier\r\n"};
    QTest::newRow("native dialog chooses") << Reply::success(QVariantList{"/home/a"}) << chosen << false << "/home/a";
    QTest::newRow("native dialog answers two: the first")
        << Reply::success(QVariantList{"/home/a", "/home/b"}) << chosen << false << "/home/a";
    QTest::newRow("native dialog cancelled") << Reply::success(QVariantList{}) << chosen << false << QString();
    QTest::newRow("no native dialog: child's folder without line end")
        << Reply::notImplemented() << chosen << true << "C:\\Users\\léa\\Dossier";
    // The output is trimmed to nothing, which must count as no choice and not as a folder with an
    // empty name.
    QTest::newRow("no native dialog: child prints nothing")
        << Reply::success() << ProcessResult{true, 0, "\r\n"} << true << QString();
    QTest::newRow("no native dialog: child cancelled")
        << Reply::error("x") << ProcessResult{true, 1, ""} << true << QString();
}

void TestPickers::pickDirectoryAsksTheNativeDialogFirst()
{
    QFETCH(Reply, nativeDialog);
    QFETCH(ProcessResult, child);
    QFETCH(bool, childRuns);
    QFETCH(QString, folder);
    Pickers pickers(nativeDialog);
    pickers.runner.runResult = [child](const RecordingRunner::Run &) { return child; };
    const QString title = QStringLiteral("Dossier à envoyer");

    const auto picked = awaitTask(picker::pickDirectory(pickers.window, pickers.runner, Fallback::PowerShell, title));
    // There are two optionals: the outer one says that the task finished, the inner one whether a
    // folder was chosen. A cancelled pick has the outer without a value in the inner.
    QVERIFY(picked.value.has_value());
    const std::optional<QString> result = *picked.value;
    QCOMPARE(result.has_value(), !folder.isNull());
    if (result)
        QCOMPARE(*result, folder);
    QCOMPARE(pickers.native.methods(), QStringList{"pickFolder"});
    QCOMPARE(pickers.native.calls.first().argument, QVariant(title));
    QCOMPARE(pickers.runner.runs.size(), childRuns ? 1 : 0);
    if (childRuns)
        QCOMPARE(pickers.runner.runs.first().arguments, picker::powerShellArguments(picker::folderScript(title)));
}

void TestPickers::theProgramsPickersUseTheProgramsBridge()
{
    channel::Pair pair;
    FakeNative native(pair.native());
    native.scripted.insert(QStringLiteral("pickFiles"), Reply::success(QVariantList{"/a", "/b"}));
    native.scripted.insert(QStringLiteral("pickFolder"), Reply::success(QVariantList{"/d"}));
    RecordingRunner runner;
    // The pickers called below take neither window nor runner; they use AppWindow::instance() and
    // the runner set here.
    setProcessRunner(&runner);
    AppWindow::instance().init(pair.application());

    QCOMPARE(awaitTask(pickFiles()).value, std::optional<QStringList>(QStringList{"/a", "/b"}));
    QCOMPARE(awaitTask(pickDirectory(QStringLiteral("Dossier de réception"))).value,
             std::optional<std::optional<QString>>(QStringLiteral("/d")));
    QCOMPARE(native.calls.last().argument, QVariant(QStringLiteral("Dossier de réception")));
    QVERIFY(runner.runs.isEmpty());

    // The instance and the runner setting outlast this function, while pair, native and runner do
    // not, so both are reset before the locals go.
    AppWindow::instance().init(nullptr);
    setProcessRunner(nullptr);
}

void TestPickers::aRealChildDialogLeavesTheLoopRunning()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a POSIX shell");
#else
    // A stand-in "zenity" that takes its time and answers like a Windows dialog would.
    QTemporaryDir bin;
    QFile tool(bin.filePath(QStringLiteral("zenity")));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    // The doubled backslashes leave \r\n for the shell's printf to turn into bytes. The first path
    // holds a space and the second has accents.
    tool.write(QStringLiteral("#!/bin/sh\nsleep 0.4\nprintf '/tmp/un fichier.txt\\r\\n/tmp/déjà\\r\\n'\n").toUtf8());
    // Closing writes the script out and releases it; a Unix system can refuse to start a file that
    // is still open for writing.
    tool.close();
    tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The folder goes in front of the old PATH, so this script is found before a zenity that may
    // be installed.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    AppWindow noNativeSide;  // never initialised: pick answers null at once
    SystemProcessRunner runner;
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(20);
    const auto picked = awaitTask(picker::pickFiles(noNativeSide, runner, Fallback::Zenity));
    // Restored before the comparisons, since a failing one returns at once and would leave the
    // changed PATH to the next test.
    qputenv("PATH", path);
    QCOMPARE(picked.value, std::optional<QStringList>(QStringList{"/tmp/un fichier.txt", "/tmp/déjà"}));
    // At 20 ms a tick, 0.4 s allows about 20. Asking for 5 leaves room for a busy machine, yet a
    // blocking wait would give almost none.
    QVERIFY2(ticks >= 5, "the event loop stalled while the child ran");
#endif
}

void TestPickers::aChildThatFailsGivesNothing()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a POSIX shell");
#else
    SystemProcessRunner runner;
    const auto missing = awaitTask(runner.run(QStringLiteral("/nonexistent/zenity"), {}));
    QVERIFY(missing.value);
    QVERIFY(!missing.value->started);
    // The runner reports the exit code and the output as they are. Turning a failure into an empty
    // string is the work of _run, checked with the same command below.
    const auto failing = awaitTask(runner.run(QStringLiteral("sh"), {"-c", "echo /a; exit 3"}));
    QVERIFY(failing.value && failing.value->started);
    QCOMPARE(failing.value->exitCode, 3);
    QCOMPARE(failing.value->standardOutput, QByteArray("/a\n"));
    QCOMPARE(awaitTask(picker::_run(runner, {QStringLiteral("sh"), {"-c", "echo /a; exit 3"}})).value,
             std::optional<QString>(QString()));
    QCOMPARE(awaitTask(picker::_run(runner, {QStringLiteral("/nonexistent/zenity"), {}})).value,
             std::optional<QString>(QString()));
#endif
}

// A QCoreApplication is enough for timers, processes and tasks, so the tests need no display.
QTEST_GUILESS_MAIN(TestPickers)
#include "tst_pickers.moc"

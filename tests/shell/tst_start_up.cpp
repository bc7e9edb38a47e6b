// Start-up rules of the shell: instance keys, data location, "--hidden", one instance per key.
#include "command_line.h"
#include "single_instance.h"
#include "models/invite_link.h"
#include "start_up.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

class TestStartUp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void instanceKeys_data();
    void instanceKeys();
    void dataLocation_data();
    void dataLocation();
    void portableLocationReachesChildren();
    void hiddenFlag_data();
    void hiddenFlag();
    void commandLine_data();
    void commandLine();
    void filesCommandLine_data();
    void filesCommandLine();
    void secondClaimAsksTheFirstToShow();
    void secondClaimHandsOverItsLink_data();
    void secondClaimHandsOverItsLink();
    void handoverMessages_data();
    void handoverMessages();
    void secondClaimHandsOverFiles();
    void otherKeysAndLaterClaims();
    void rasterWaylandLeavesNoTrace_data();
    void rasterWaylandLeavesNoTrace();
};

void TestStartUp::instanceKeys_data()
{
    // Reference values computed apart from this code, over the UTF-16LE bytes.
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("key");
    QTest::newRow("empty location") << QString() << "FenuApp-14695981039346656037";
    QTest::newRow("one letter") << "a" << "FenuApp-620337896427418084";
    QTest::newRow("installed folder") << R"(C:\Users\Ana\Fenu)" << "FenuApp-458969978365657004";
    QTest::newRow("same folder in lower case") << R"(c:\users\ana\fenu)" << "FenuApp-5739884509918506860";
    QTest::newRow("same folder with a trailing backslash") << R"(C:\Users\Ana\Fenu\)" << "FenuApp-14746493303105359216";
    QTest::newRow("accent and a character outside the BMP") << QString::fromUtf8("D:\\Données\\😀")
                                                            << "FenuApp-671349871349287320";
}

void TestStartUp::instanceKeys()
{
    QFETCH(QString, location);
    QFETCH(QString, key);
    QCOMPARE(instanceKey(location), key);
}

void TestStartUp::dataLocation_data()
{
    QTest::addColumn<QString>("fenuHome");
    QTest::addColumn<QString>("besideProgram");  // "folder", "file" or "none"
    QTest::addColumn<QString>("expected");       // "home", "data" or empty
    QTest::addColumn<bool>("portable");
    QTest::newRow("FENU_HOME wins over a data folder") << "/srv/fenu-home" << "folder" << "home" << false;
    QTest::newRow("data folder beside the program") << QString() << "folder" << "data" << true;
    QTest::newRow("data is a file, not a folder") << QString() << "file" << QString() << false;
    QTest::newRow("nothing: default location") << QString() << "none" << QString() << false;
}

void TestStartUp::dataLocation()
{
    QFETCH(QString, fenuHome);
    QFETCH(QString, besideProgram);
    QFETCH(QString, expected);
    QFETCH(bool, portable);

    QTemporaryDir program;
    const QString data = program.filePath(QStringLiteral("data"));
    if (besideProgram == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(data));
    if (besideProgram == QLatin1String("file")) {
        QFile file(data);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const DataLocation location = decideDataLocation(fenuHome, program.path());
    const QString want = expected == QLatin1String("home")   ? fenuHome
                         : expected == QLatin1String("data") ? QDir::toNativeSeparators(data)
                                                             : QString();
    QCOMPARE(location.path, want);
    QCOMPARE(location.portable, portable);
}

void TestStartUp::portableLocationReachesChildren()
{
    qunsetenv("FENU_HOME");
    qunsetenv("FENU_PORTABLE");
    announceDataLocation({QStringLiteral("/opt/fenu/elsewhere"), false});
    QVERIFY(qEnvironmentVariableIsEmpty("FENU_HOME"));
    QVERIFY(qEnvironmentVariableIsEmpty("FENU_PORTABLE"));

    announceDataLocation({QStringLiteral("/opt/fenu/data"), true});
    QCOMPARE(qEnvironmentVariable("FENU_HOME"), QStringLiteral("/opt/fenu/data"));
    QCOMPARE(qEnvironmentVariable("FENU_PORTABLE"), QStringLiteral("1"));
    qunsetenv("FENU_HOME");
    qunsetenv("FENU_PORTABLE");
}

void TestStartUp::hiddenFlag_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("no arguments") << QStringList{"/opt/fenu/fenu_app"} << false;
    QTest::newRow("--hidden alone") << QStringList{"/opt/fenu/fenu_app", "--hidden"} << true;
    QTest::newRow("--hidden after another argument") << QStringList{"fenu_app", "-x", "--hidden"} << true;
    QTest::newRow("inside a longer argument") << QStringList{"fenu_app", "--hidden-please"} << true;
    QTest::newRow("single dash") << QStringList{"fenu_app", "-hidden"} << false;
    QTest::newRow("other case") << QStringList{"fenu_app", "--Hidden"} << false;
    // A web page writes the link: its text is never an option.
    QTest::newRow("a link holding --hidden") << QStringList{"fenu_app", "fenu:ami?code=--hidden"} << false;
    QTest::newRow("a link and --hidden") << QStringList{"fenu_app", "--hidden", "FENU:ami?code=A"} << false;
}

void TestStartUp::hiddenFlag()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, hidden);
    QCOMPARE(startsHidden(readCommandLine(arguments).options), hidden);
}

void TestStartUp::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("qt");       // what QApplication is given
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("refused");
    const QString program = QStringLiteral("/usr/bin/fenu_app");
    const QString link = QStringLiteral("fenu:ami?code=ABCD-EFGH");
    const QStringList alone{program};

    QTest::newRow("no link: Qt and the program read it all")
        << QStringList{program, "--hidden", "-platform", "offscreen"} << QStringList{program, "--hidden", "-platform", "offscreen"}
        << QString() << QStringList{"--hidden", "-platform", "offscreen"} << false;
    QTest::newRow("registered position") << QStringList{program, "--link", link} << alone << link << QStringList() << false;
    QTest::newRow("bare link alone, as older entries wrote it") << QStringList{program, "FENU:ami?code=A"} << alone
                                                                << "FENU:ami?code=A" << QStringList() << false;
    // Each of these is what a quote in the link adds on Windows.
    for (const char *option : {"-platformpluginpath", "-platform", "-plugin", "-stylesheet", "--hidden"})
        QTest::addRow("link then %s", option)
            << QStringList{program, "--link", link, QString::fromLatin1(option), "\\\\host\\share"} << alone << QString()
            << QStringList() << true;
    QTest::newRow("option before a bare link") << QStringList{program, "-platform", "nope", link} << alone << QString()
                                               << QStringList() << true;
    QTest::newRow("two links") << QStringList{program, "--link", link, "fenu:groupe?code=ABCD-EFGH"} << alone
                               << QString() << QStringList() << true;
    QTest::newRow("two bare links") << QStringList{program, link, link} << alone << QString() << QStringList() << true;
    QTest::newRow("--link without a link") << QStringList{program, "--link"} << alone << QString() << QStringList() << true;
    QTest::newRow("--link then another scheme") << QStringList{program, "--link", "https://fenu.fr"} << alone
                                                << QString() << QStringList() << true;
    // Read as the link, for the link model to refuse with its own words.
    const QString quoted = link + QStringLiteral("\" -platform \"x");
    QTest::newRow("a quote inside the link") << QStringList{program, "--link", quoted} << alone << quoted << QStringList()
                                             << false;
    const QString huge = QStringLiteral("fenu:ami?code=") + QString(100 * 1024, QLatin1Char('A'));
    QTest::newRow("a link of 100 KB") << QStringList{program, "--link", huge} << alone << huge << QStringList() << false;
    QTest::newRow("the program's own name is no link") << QStringList{"fenu:app"} << QStringList{"fenu:app"} << QString()
                                                       << QStringList() << false;
}

void TestStartUp::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, qt);
    QFETCH(QString, link);
    QFETCH(QStringList, options);
    QFETCH(bool, refused);
    const CommandLine read = readCommandLine(arguments);
    QCOMPARE(read.qtArguments, qt);
    QCOMPARE(read.link, link);
    QCOMPARE(read.options, options);
    QCOMPARE(read.refused, refused);
}

void TestStartUp::filesCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("send");
    QTest::addColumn<QString>("shareFolder");
    QTest::addColumn<int>("refused");   // 0: no, 1: the paths, 2: a link
    const QString program = QStringLiteral("C:\\Program Files\\Fenu\\fenu_app.exe");
    const QStringList odd{"C:\\Users\\Ana\\rapport final \"v2\".pdf", "/home/ana/Été à Noël ✓.jpg", "-platform",
                          "--hidden"};
    QTest::newRow("names with spaces, quotes, accents and dashes are paths")
        << (QStringList{program, "--send"} + odd) << odd << QString() << 0;
    QTest::newRow("a folder to share") << QStringList{program, "--share-folder", "/home/ana/Photos"} << QStringList()
                                       << "/home/ana/Photos" << 0;
    QStringList thousand{program, "--send"};
    for (int i = 0; i < CommandLine::maxSendPaths; ++i)
        thousand.append(QStringLiteral("/tmp/f%1").arg(i));
    QTest::newRow("1,000 paths") << thousand << thousand.mid(2) << QString() << 0;
    QTest::newRow("1,001 paths") << (thousand + QStringList{"/tmp/one-more"}) << QStringList() << QString() << 1;
    QTest::newRow("--send without a path") << QStringList{program, "--send"} << QStringList() << QString() << 1;
    QTest::newRow("two folders to share") << QStringList{program, "--share-folder", "/a", "/b"} << QStringList()
                                          << QString() << 1;
    QTest::newRow("an option before --send") << QStringList{program, "--hidden", "--send", "/a"} << QStringList()
                                             << QString() << 1;
    QTest::newRow("--send and --share-folder") << QStringList{program, "--send", "/a", "--share-folder", "/b"}
                                               << QStringList() << QString() << 1;
    QTest::newRow("a link mixed in") << QStringList{program, "--send", "/a", "fenu:ami?code=ABCD-EFGH"} << QStringList()
                                     << QString() << 2;
}

void TestStartUp::filesCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, send);
    QFETCH(QString, shareFolder);
    QFETCH(int, refused);
    const CommandLine read = readCommandLine(arguments);
    // Qt never sees a name that could read as one of its options.
    QCOMPARE(read.qtArguments, arguments.mid(0, 1));
    QCOMPARE(read.send, send);
    QCOMPARE(read.shareFolder, shareFolder);
    QCOMPARE(read.link, QString());
    QCOMPARE(read.options, QStringList());
    QCOMPARE(read.refused, refused != 0);
    QCOMPARE(read.refusedPaths, refused == 1);
}

void TestStartUp::secondClaimAsksTheFirstToShow()
{
#ifdef Q_OS_WIN
    QSKIP("Windows: the lock lasts the process and its show message skips its own process; win_instance runs them between two");
#endif
    QTemporaryDir runtime;
    const QString key = instanceKey(QStringLiteral("/home/ana/Fenu"));
    SingleInstance first(key, runtime.path());
    QVERIFY(first.claim());
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    SingleInstance second(key, runtime.path());
    QVERIFY(!second.claim());
    QTRY_COMPARE(shown.count(), 1);

    SingleInstance third(key, runtime.path());
    QVERIFY(!third.claim());
    QTRY_COMPARE(shown.count(), 2);
}

void TestStartUp::secondClaimHandsOverItsLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("received");
    const QString link = QStringLiteral("fenu:ami?code=FN-1234");
    QTest::newRow("a link") << link << link;
    const QString odd = QStringLiteral("fenu:groupe?code=É\n\"'\u00a0%0A");
    QTest::newRow("accents, quotes and a line break, as they are") << odd << odd;
    // Cut where it already reads as too long: the first instance never holds 100 KB of it.
    const QString huge = QStringLiteral("fenu:ami?code=") + QString(100 * 1024, QLatin1Char('A'));
    QTest::newRow("100 KB") << huge << huge.left(invite_link::kMaxLength + 1);
}

void TestStartUp::secondClaimHandsOverItsLink()
{
    QFETCH(QString, link);
    QFETCH(QString, received);
    QTemporaryDir runtime;
    // A key per row: on Windows the lock lasts the process.
    const QString key = instanceKey(runtime.path());
    SingleInstance first(key, runtime.path());
    QVERIFY(first.claim());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    QSignalSpy links(&first, &SingleInstance::linkReceived);

    // A launch without a link only shows; the next one's link is then the first to arrive.
    SingleInstance plain(key, runtime.path());
    QVERIFY(!plain.claim());
    SingleInstance second(key, runtime.path());
    QVERIFY(!second.claim(link));
    QTRY_COMPARE(links.count(), 1);
#ifndef Q_OS_WIN
    // (On Windows the show goes by a window message, which skips its own process.)
    QCOMPARE(shown.count(), 2);
#endif
    QCOMPARE(links.first().first().toString(), received);
    QCOMPARE(invite_link::parse(links.first().first().toString()).problem, invite_link::parse(link).problem);

    // A command line that opened nothing says so through the first instance, and hands no link.
    QSignalSpy refusals(&first, &SingleInstance::refusedReceived);
    SingleInstance refused(key, runtime.path());
    QVERIFY(!refused.claim(link, true));
    QTRY_COMPARE(refusals.count(), 1);
    QCOMPARE(links.count(), 1);
}

void TestStartUp::handoverMessages_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("send");
    QTest::addColumn<QString>("shareFolder");
    QTest::addColumn<bool>("refusedPaths");
    const QStringList odd{"/home/ana/Été\n2026 \"v2\".jpg", "C:\\Users\\Ana\\a b.txt"};
    QTest::newRow("paths with a line break, quotes and accents, as they are")
        << SingleInstance::message(Handover{{}, odd, {}, false, false}) << odd << QString() << false;
    QTest::newRow("a folder to share") << SingleInstance::message(Handover{{}, {}, "/home/ana/Photos", false, false})
                                       << QStringList() << "/home/ana/Photos" << false;
    QTest::newRow("refused") << SingleInstance::message(Handover{{}, {}, {}, false, true}) << QStringList() << QString()
                             << true;
    // A message cut before its end never becomes a shorter name.
    QTest::newRow("cut inside a name") << QByteArrayLiteral("send\n/home/ana/a.txt\0/home/ana/b") << QStringList() << QString()
                                       << true;
    QByteArray many("send\n");
    for (int i = 0; i <= CommandLine::maxSendPaths; ++i)
        many += "/tmp/f" + QByteArray::number(i) + '\0';
    QTest::newRow("1,001 paths") << many << QStringList() << QString() << true;
    QTest::newRow("a folder with a NUL") << QByteArrayLiteral("share\n/a\0/b") << QStringList() << QString() << true;
    QTest::newRow("no path at all") << QByteArray("send\n") << QStringList() << QString() << true;
}

void TestStartUp::handoverMessages()
{
    QFETCH(QByteArray, message);
    QFETCH(QStringList, send);
    QFETCH(QString, shareFolder);
    QFETCH(bool, refusedPaths);
    const Handover read = SingleInstance::handoverOf(message);
    QCOMPARE(read.send, send);
    QCOMPARE(read.shareFolder, shareFolder);
    QCOMPARE(read.refusedPaths, refusedPaths);
    QVERIFY(read.link.isEmpty() && !read.refused);
}

void TestStartUp::secondClaimHandsOverFiles()
{
    QTemporaryDir runtime;
    // A key of its own: on Windows the lock lasts the process.
    const QString key = instanceKey(runtime.path());
    SingleInstance first(key, runtime.path());
    QVERIFY(first.claim());
    QSignalSpy sent(&first, &SingleInstance::sendReceived);
    QSignalSpy shared(&first, &SingleInstance::shareFolderReceived);
    QSignalSpy refused(&first, &SingleInstance::pathsRefusedReceived);
    // A thousand long names: far more than one write of the socket.
    QStringList paths;
    for (int i = 0; i < CommandLine::maxSendPaths; ++i)
        paths.append(QStringLiteral("/home/ana/") + QString(240, QChar(0xE9)) + QString::number(i));
    // From another thread, as from another process: the first one reads while the second writes.
    QFuture<bool> second = QtConcurrent::run([&] {
        return SingleInstance(key, runtime.path()).claim(Handover{{}, paths, {}, false, false});
    });
    QTRY_VERIFY_WITH_TIMEOUT(second.isFinished(), 10000);
    QVERIFY(!second.result());
    QTRY_COMPARE(sent.count(), 1);
    QCOMPARE(sent.first().first().toStringList(), paths);
    SingleInstance third(key, runtime.path());
    QVERIFY(!third.claim(Handover{{}, {}, QStringLiteral("/home/ana/Photos"), false, false}));
    QTRY_COMPARE(shared.count(), 1);
    QCOMPARE(shared.first().first().toString(), QStringLiteral("/home/ana/Photos"));
    SingleInstance fourth(key, runtime.path());
    QVERIFY(!fourth.claim(Handover{{}, {}, {}, false, true}));
    QTRY_COMPARE(refused.count(), 1);
    QCOMPARE(sent.count(), 1);
}

void TestStartUp::otherKeysAndLaterClaims()
{
#ifdef Q_OS_WIN
    QSKIP("Windows: the lock lasts the process and its show message skips its own process; win_instance runs them between two");
#endif
    QTemporaryDir runtime;
    const QString key = instanceKey(QStringLiteral("/home/ana/Fenu"));
    {
        SingleInstance first(key, runtime.path());
        QVERIFY(first.claim());
        SingleInstance other(instanceKey(QStringLiteral("/home/ana/Fenu/")), runtime.path());
        QVERIFY(other.claim());
    }
    // Once the first has ended, the next launch is the first again.
    SingleInstance next(key, runtime.path());
    QVERIFY(next.claim());
}

QTEST_GUILESS_MAIN(TestStartUp)
void TestStartUp::rasterWaylandLeavesNoTrace_data()
{
    QTest::addColumn<QByteArray>("chosen");
    QTest::newRow("nothing chosen") << QByteArray();
    QTest::newRow("the user's own choice") << QByteArray("wayland-egl");
}

// While the application is made the platform is asked for no OpenGL, and told so quietly; after
// that the environment is as it was, for the programs started from here, and so is the log.
void TestStartUp::rasterWaylandLeavesNoTrace()
{
#ifndef Q_OS_LINUX
    QSKIP("Linux only: the Wayland platform's setting");
#endif
    QFETCH(QByteArray, chosen);
    const char *name = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
    if (chosen.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, chosen);
    const QLoggingCategory wayland("qt.qpa.wayland");

    preferRasterWayland();
    QCOMPARE(qgetenv(name), chosen.isEmpty() ? QByteArray("none") : chosen);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("client buffer integration: \"none\"")));
    if (chosen.isEmpty())
        qCWarning(wayland) << "Failed to load client buffer integration:" << QStringLiteral("none");
    QTest::ignoreMessage(QtWarningMsg, "another warning");
    qCWarning(wayland, "another warning");

    settleRasterWayland();
    QCOMPARE(qgetenv(name), chosen);
    QCOMPARE(qEnvironmentVariableIsSet(name), !chosen.isEmpty());
    // Once settled, the platform's words reach the log again.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("client buffer integration")));
    qCWarning(wayland) << "Failed to load client buffer integration:" << "later";
    qunsetenv(name);
}

#include "tst_start_up.moc"

// Paths from a file manager's entry: what is sent and what is refused.
#include "system/local_paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestLocalPaths : public QObject
{
    Q_OBJECT
    QTemporaryDir _dir;

    QString at(const QString &name) const { return _dir.filePath(name); }
    void write(const QString &name)
    {
        QFile file(at(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

private Q_SLOTS:
    void initTestCase()
    {
        write(QStringLiteral("a.txt"));
        write(QStringLiteral("rapport final 'v2' (copie).pdf"));
        write(QStringLiteral("Été à Noël ✓.jpg"));
        QVERIFY(QDir(_dir.path()).mkdir(QStringLiteral("Photos")));
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(at(QStringLiteral("a.txt")), at(QStringLiteral("lien"))));
        QCOMPARE(::mkfifo(QFile::encodeName(at(QStringLiteral("tube"))).constData(), 0600), 0);
#endif
    }
    void paths_data();
    void paths();
    void notTheUsersOwn();
    void folderToShare();
};

void TestLocalPaths::paths_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("accepted");   // names in the folder
    QTest::addColumn<int>("refused");
    QTest::newRow("a file and a folder") << QStringList{"a.txt", "Photos"} << QStringList{"a.txt", "Photos"} << 0;
    QTest::newRow("spaces, quotes and accents") << QStringList{"rapport final 'v2' (copie).pdf", "Été à Noël ✓.jpg"}
                                                << QStringList{"rapport final 'v2' (copie).pdf", "Été à Noël ✓.jpg"} << 0;
    QTest::newRow("a missing path is refused, the rest kept") << QStringList{"absent.txt", "a.txt"} << QStringList{"a.txt"}
                                                               << 1;
    QTest::newRow("the same file twice, once by a detour") << QStringList{"a.txt", "Photos/../a.txt"}
                                                            << QStringList{"a.txt"} << 0;
    QTest::newRow("an empty name and a NUL") << QStringList{"", QStringLiteral("a.txt") + QChar(0) + "x"}
                                             << QStringList{} << 2;
#ifdef Q_OS_UNIX
    QTest::newRow("a link is sent as what it leads to") << QStringList{"lien"} << QStringList{"a.txt"} << 0;
    QTest::newRow("a pipe and a device are no files") << QStringList{"tube", "/dev/null"} << QStringList{} << 2;
#endif
}

void TestLocalPaths::paths()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, accepted);
    QFETCH(int, refused);
    // Relative paths are read against the folder the command ran in, absolute ones as they are.
    QStringList absolute = given;
    if (!absolute.isEmpty() && !absolute.first().isEmpty())
        absolute.first() = at(absolute.first());
    const LocalPaths checked = checkLocalPaths(absolute, _dir.path());
    QStringList expected;
    for (const QString &name : accepted)
        expected.append(QFileInfo(at(name)).canonicalFilePath());
    QCOMPARE(checked.accepted, expected);
    QCOMPARE(checked.refused.size(), refused);
}

void TestLocalPaths::notTheUsersOwn()
{
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    write(QStringLiteral("autre.txt"));
    QCOMPARE(::chown(QFile::encodeName(at(QStringLiteral("autre.txt"))).constData(), 65534, 65534), 0);
    const LocalPaths checked = checkLocalPaths({at(QStringLiteral("autre.txt")), at(QStringLiteral("a.txt"))});
    QCOMPARE(checked.refused, QStringList{at(QStringLiteral("autre.txt"))});
    QCOMPARE(checked.accepted.size(), 1);
#else
    QSKIP("Windows grants through access lists: any readable file is the user's to send");
#endif
}

void TestLocalPaths::folderToShare()
{
    QCOMPARE(checkedFolder(QStringLiteral("Photos"), _dir.path()), QFileInfo(at(QStringLiteral("Photos"))).canonicalFilePath());
    QCOMPARE(checkedFolder(QStringLiteral("a.txt"), _dir.path()), QString());
    QCOMPARE(checkedFolder(QStringLiteral("absent"), _dir.path()), QString());
}

QTEST_GUILESS_MAIN(TestLocalPaths)
#include "tst_local_paths.moc"

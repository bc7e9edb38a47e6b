#include "system/app_prefs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestAppPrefs : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir _dir;
    QString file() const { return _dir.filePath(QStringLiteral("sub/app.json")); }
    void write(const QByteArray &bytes)
    {
        QDir().mkpath(_dir.filePath(QStringLiteral("sub")));
        QFile out(file());
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }

private Q_SLOTS:
    void cleanup()
    {
        QFile::remove(file());
        QFile::remove(AppPrefs::keptAsideFile(file()));
    }
    void load_data();
    void load();
    void saveWritesCompactJsonInOrder();
    void damagedFileIsReplacedAtNextSave();
    void oversizedFileCountsAsDamaged();
    void fileThatDidNotReadIsKeptAside_data();
    void fileThatDidNotReadIsKeptAside();
    void savedFileIsTheUsersAlone();
    void saveThatCouldNotWriteIsWrittenLater();
    void fileThatCouldNotBeOpenedIsNeverWrittenOver();
    void openedMovesToFrontAndKeepsTwenty();
    void toggleFavoriteAppendsAtTheEnd();
};

void TestAppPrefs::load_data()
{
    QTest::addColumn<QByteArray>("content");   // "-" for no file
    QTest::addColumn<QByteArray>("expected");  // what save() would write after loading
    const QByteArray defaults = R"({"keep_in_tray":true,"notify_transfers":true,"background_hint_shown":false,"last_notice":0,"favorites":[],"recents":[]})";
    QTest::newRow("no file") << QByteArray("-") << defaults;
    QTest::newRow("invalid JSON") << QByteArray("{\"keep_in_tray\":fal") << defaults;
    QTest::newRow("top level list") << QByteArray("[1,2]") << defaults;
    QTest::newRow("text where a boolean belongs defaults that key alone")
        << QByteArray(R"({"keep_in_tray":"oui","notify_transfers":false,"favorites":["a/b"],"recents":["c/d"]})")
        << QByteArray(R"({"keep_in_tray":true,"notify_transfers":false,"background_hint_shown":false,"last_notice":0,"favorites":["a/b"],"recents":["c/d"]})");
    QTest::newRow("favorites not a list keep the rest")
        << QByteArray(R"({"notify_transfers":false,"favorites":"a/b","recents":["c/d"],"last_notice":7})")
        << QByteArray(R"({"keep_in_tray":true,"notify_transfers":false,"background_hint_shown":false,"last_notice":7,"favorites":[],"recents":["c/d"]})");
    QTest::newRow("last notice as text keeps the favourites")
        << QByteArray(R"({"last_notice":"12","favorites":["a/b"]})")
        << QByteArray(R"({"keep_in_tray":true,"notify_transfers":true,"background_hint_shown":false,"last_notice":0,"favorites":["a/b"],"recents":[]})");
    QTest::newRow("nulls and missing keys keep defaults")
        << QByteArray(R"({"keep_in_tray":null,"last_notice":null,"recents":null})") << defaults;
    QTest::newRow("real last notice is truncated")
        << QByteArray(R"({"last_notice":12.9})")
        << QByteArray(R"({"keep_in_tray":true,"notify_transfers":true,"background_hint_shown":false,"last_notice":12,"favorites":[],"recents":[]})");
    QTest::newRow("non-text keys are dropped from lists")
        << QByteArray(R"({"keep_in_tray":false,"background_hint_shown":true,"favorites":["d1/s1",3,null,"d2/s2"],"recents":[{"a":1},"d3/s3"]})")
        << QByteArray(R"({"keep_in_tray":false,"notify_transfers":true,"background_hint_shown":true,"last_notice":0,"favorites":["d1/s1","d2/s2"],"recents":["d3/s3"]})");
}

void TestAppPrefs::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    if (content != "-")
        write(content);
    const AppPrefs prefs = AppPrefs::load(file());
    QCOMPARE(prefs.toJson(), expected);
    // Loading never writes.
    if (content == "-")
        QVERIFY(!QFile::exists(file()));
}

void TestAppPrefs::saveWritesCompactJsonInOrder()
{
    AppPrefs prefs = AppPrefs::load(file());
    prefs.notifyTransfers = false;
    prefs.lastNotice = 1700000000;
    prefs.favorites = {QStringLiteral("dev/Été \"photos\"")};
    QVERIFY(prefs.save());  // creates the missing folder too
    {
        QFile in(file());
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(),
                 QByteArray(R"({"keep_in_tray":true,"notify_transfers":false,"background_hint_shown":false,"last_notice":1700000000,"favorites":["dev/Été \"photos\""],"recents":[]})"));
    }
    const AppPrefs again = AppPrefs::load(file());
    QCOMPARE(again.favorites, prefs.favorites);
    QCOMPARE(again.notifyTransfers, false);

    // A name starting with byte order marks reads back whole (a raw one would be dropped).
    prefs.recents = {QStringLiteral("\uFEFF\uFEFFdev/x")};
    QVERIFY(prefs.save());
    QCOMPARE(AppPrefs::load(file()).recents, prefs.recents);
}

void TestAppPrefs::damagedFileIsReplacedAtNextSave()
{
    write("{\"recents\":[\"a/b\"");   // a truncated file
    AppPrefs prefs = AppPrefs::load(file());
    QVERIFY(prefs.recents.isEmpty());
    prefs.opened(QStringLiteral("x/y"));
    QCOMPARE(AppPrefs::load(file()).recents, QStringList{QStringLiteral("x/y")});
}

void TestAppPrefs::oversizedFileCountsAsDamaged()
{
    // Valid JSON, but far larger than anything the client writes.
    QByteArray huge = "{\"favorites\":[";
    while (huge.size() <= AppPrefs::maxFileSize)
        huge += "\"device-with-a-long-name/share-with-a-long-name\",";
    huge += "\"a/b\"]}";
    write(huge);
    AppPrefs prefs = AppPrefs::load(file());
    QVERIFY(prefs.favorites.isEmpty());
    prefs.toggleFavorite(QStringLiteral("x/y"));
    QCOMPARE(AppPrefs::load(file()).favorites, QStringList{QStringLiteral("x/y")});
    QVERIFY(QFileInfo(file()).size() < 1000);
}

void TestAppPrefs::fileThatDidNotReadIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("keptAside");
    QTest::newRow("one key of the wrong kind") << QByteArray(R"({"keep_in_tray":"oui","favorites":["a/b"]})") << true;
    QTest::newRow("truncated JSON") << QByteArray(R"({"favorites":["a/b")") << true;
    QTest::newRow("a file that reads whole") << QByteArray(R"({"keep_in_tray":false,"favorites":["a/b"]})") << false;
}

void TestAppPrefs::fileThatDidNotReadIsKeptAside()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, keptAside);
    write(content);
    const QString aside = AppPrefs::keptAsideFile(file());
    AppPrefs prefs = AppPrefs::load(file());
    QVERIFY(!QFile::exists(aside));   // loading never writes
    prefs.toggleFavorite(QStringLiteral("x/y"));
    QCOMPARE(QFile::exists(aside), keptAside);
    if (keptAside) {
        QFile copy(aside);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), content);
    }
    // Only before the first save over it: later saves leave the copy as it is.
    prefs.toggleFavorite(QStringLiteral("x/z"));
    QCOMPARE(QFile::exists(aside), keptAside);
    QVERIFY(AppPrefs::load(file()).favorites.contains(QStringLiteral("x/z")));
}

void TestAppPrefs::savedFileIsTheUsersAlone()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps the profile folder private through its own rights");
#endif
    AppPrefs prefs = AppPrefs::load(file());
    prefs.toggleFavorite(QStringLiteral("x/y"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
    QCOMPARE(QFileInfo(file()).permissions() & others, QFileDevice::Permissions{});
    QVERIFY(QFileInfo(file()).permissions() & QFileDevice::ReadOwner);
}

void TestAppPrefs::fileThatCouldNotBeOpenedIsNeverWrittenOver()
{
    const QByteArray theirs = R"({"keep_in_tray":false,"last_notice":300,"favorites":["a/b"],"recents":["c/d"]})";
    write(theirs);
    // Held by another program (an antivirus, a backup) until told otherwise.
    bool held = true;
    int reads = 0;
    AppPrefs prefs = AppPrefs::load(file(), [&](const QString &path) -> std::optional<QByteArray> {
        ++reads;
        if (held)
            return std::nullopt;
        return AppPrefs::readFile(path);
    });
    QVERIFY(prefs.unread());
    QVERIFY(prefs.favorites.isEmpty() && prefs.keepInTray && prefs.lastNotice == 0);

    prefs.toggleFavorite(QStringLiteral("x/y"));
    prefs.notifyTransfers = false;
    prefs.save();
    QCOMPARE(reads, 3);  // tried again at each save
    QFile held1(file());
    QVERIFY(held1.open(QIODevice::ReadOnly));
    QCOMPARE(held1.readAll(), theirs);
    held1.close();  // Windows replaces no file that is open
    QVERIFY(!QFile::exists(AppPrefs::keptAsideFile(file())));
    QVERIFY(prefs.unread());

    // Readable again: the file's values come back, with what was changed meanwhile.
    held = false;
    prefs.opened(QStringLiteral("e/f"));
    QVERIFY(!prefs.unread());
    QCOMPARE(prefs.favorites, (QStringList{"a/b", "x/y"}));
    QCOMPARE(prefs.recents, (QStringList{"e/f", "c/d"}));
    QCOMPARE(prefs.keepInTray, false);
    QCOMPARE(prefs.notifyTransfers, false);
    QCOMPARE(prefs.lastNotice, qint64(300));
    QCOMPARE(AppPrefs::load(file()).toJson(), prefs.toJson());
    QVERIFY(!QFile::exists(AppPrefs::keptAsideFile(file())));
}

void TestAppPrefs::openedMovesToFrontAndKeepsTwenty()
{
    AppPrefs prefs = AppPrefs::load(file());
    for (int i = 1; i <= 20; ++i)
        prefs.opened(QStringLiteral("d/%1").arg(i));
    prefs.opened(QStringLiteral("d/5"));
    QCOMPARE(prefs.recents.size(), 20);
    QCOMPARE(prefs.recents.first(), QStringLiteral("d/5"));
    QCOMPARE(prefs.recents.count(QStringLiteral("d/5")), 1);
    QCOMPARE(prefs.recents.last(), QStringLiteral("d/1"));

    prefs.opened(QStringLiteral("d/21"));
    QCOMPARE(prefs.recents.size(), 20);
    QCOMPARE(prefs.recents.first(), QStringLiteral("d/21"));
    QVERIFY(!prefs.recents.contains(QStringLiteral("d/1")));
    QCOMPARE(AppPrefs::load(file()).recents, prefs.recents);
}

void TestAppPrefs::toggleFavoriteAppendsAtTheEnd()
{
    AppPrefs prefs = AppPrefs::load(file());
    prefs.toggleFavorite(QStringLiteral("a/1"));
    prefs.toggleFavorite(QStringLiteral("b/2"));
    prefs.toggleFavorite(QStringLiteral("a/1"));
    QCOMPARE(prefs.favorites, QStringList{QStringLiteral("b/2")});
    prefs.toggleFavorite(QStringLiteral("a/1"));
    QCOMPARE(prefs.favorites, (QStringList{QStringLiteral("b/2"), QStringLiteral("a/1")}));
    QCOMPARE(AppPrefs::load(file()).favorites, prefs.favorites);
}

void TestAppPrefs::saveThatCouldNotWriteIsWrittenLater()
{
    AppPrefs prefs = AppPrefs::load(file());
    QVERIFY(prefs.save());
    {
        // Windows refuses to replace a file another program holds open; elsewhere it is replaced.
        QFile held(file());
        QVERIFY(held.open(QIODevice::ReadOnly));
        prefs.opened(QStringLiteral("d/held"));
#ifdef Q_OS_WIN
        QVERIFY(prefs.unsaved());
#else
        QVERIFY(!prefs.unsaved());
#endif
    }
    QVERIFY(prefs.save());
    QVERIFY(!prefs.unsaved());
    QCOMPARE(AppPrefs::load(file()).recents, QStringList{QStringLiteral("d/held")});

    // A folder where the file belongs: nothing can be written, on any system.
    QFile::remove(file());
    QVERIFY(QDir().mkpath(file()));
    prefs.toggleFavorite(QStringLiteral("d/star"));
    QVERIFY(prefs.unsaved());
    QVERIFY(QDir(file()).removeRecursively());
    QVERIFY(prefs.save());
    QCOMPARE(AppPrefs::load(file()).favorites, QStringList{QStringLiteral("d/star")});
}

QTEST_GUILESS_MAIN(TestAppPrefs)
#include "tst_app_prefs.moc"

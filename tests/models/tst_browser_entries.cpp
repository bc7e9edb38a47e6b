#include "models/browser_entries.h"

#include <QJsonDocument>
#include <QtTest>

namespace {
FolderEntry entry(const QString &name, bool dir, qint64 size = 0, std::optional<qint64> modified = {})
{
    return FolderEntry{name, name.toLower(), dir, size, modified};
}

QStringList names(const FolderEntries &entries, const std::vector<int> &order)
{
    QStringList out;
    for (int i : order)
        out << entries[size_t(i)].name;
    return out;
}
} // namespace

class TestBrowserEntries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsEntriesTolerantly();
    void icons_data();
    void icons();
    void thumbnails_data();
    void thumbnails();
    void sortKeepsFoldersFirst_data();
    void sortKeepsFoldersFirst();
    void nameSortIsTheLoweredUnitsOrder();
    void choosingASort();
    void searchKeepsOrder();
    void addresses_data();
    void addresses();
    void selectionSummaries_data();
    void selectionSummaries();
    void batchMessages();
};

void TestBrowserEntries::readsEntriesTolerantly()
{
    const FolderEntries e = parseEntries(QJsonDocument::fromJson(
        R"([{"name":"Été.JPG","dir":false,"size":1536.9,"modified":1700000000},
            {"name":"docs","dir":true,"size":null,"modified":null},
            {"name":"x","dir":"yes"}, 5])").array());
    QCOMPARE(e.size(), size_t(4));
    QCOMPARE(e[0].lower, QStringLiteral("été.jpg"));
    QCOMPARE(e[0].size, 1536);
    QCOMPARE(e[0].modified, std::optional<qint64>(1700000000));
    QVERIFY(e[1].dir);
    QCOMPARE(e[1].size, 0);
    QCOMPARE(e[1].modified, std::nullopt);
    QVERIFY(!e[2].dir);   // only true counts
    QCOMPARE(e[3].name, QString());
}

void TestBrowserEntries::icons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dir");
    QTest::addColumn<QString>("icon");
    QTest::newRow("folder named like a picture") << "photos.jpg" << true << "folder";
    QTest::newRow("extension in capitals, last dot counts") << "archive.TAR.GZ" << false << "archive";
    QTest::newRow("no extension") << "README" << false << "file";
    QTest::newRow("heic picture") << "IMG.heic" << false << "image";
    QTest::newRow("film") << "a.MKV" << false << "clapperboard";
    QTest::newRow("music") << "b.m4a" << false << "music";
    QTest::newRow("text") << "notes.md" << false << "file-text";
    QTest::newRow("unknown extension") << "tool.exe" << false << "file";
    QTest::newRow("name ending with a dot") << "odd." << false << "file";
}

void TestBrowserEntries::icons()
{
    QFETCH(QString, name);
    QFETCH(bool, dir);
    QFETCH(QString, icon);
    QCOMPARE(iconFor(name, dir), icon);
    QCOMPARE(entryExt(QStringLiteral("archive.TAR.GZ")), QStringLiteral("gz"));
    QCOMPARE(entryExt(QStringLiteral("README")), QString());
}

void TestBrowserEntries::thumbnails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dir");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("thumb");
    QTest::newRow("small jpeg") << "a.jpg" << false << qint64(1000) << true;
    QTest::newRow("exactly 64 MiB") << "a.PNG" << false << qint64(67108864) << true;
    QTest::newRow("70 MB jpeg") << "big.jpeg" << false << qint64(70000000) << false;
    QTest::newRow("heic has an icon only") << "a.heic" << false << qint64(10) << false;
    QTest::newRow("folder named photos.jpg") << "photos.jpg" << true << qint64(0) << false;
    QTest::newRow("text file") << "a.txt" << false << qint64(10) << false;
}

void TestBrowserEntries::thumbnails()
{
    QFETCH(QString, name);
    QFETCH(bool, dir);
    QFETCH(qint64, size);
    QFETCH(bool, thumb);
    QCOMPARE(isImageEntry(entry(name, dir, size)), thumb);
}

void TestBrowserEntries::sortKeepsFoldersFirst_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("name A to Z, case lowered") << "name" << false << QStringList{"a-dir", "Z-dir", "b.txt", "C.txt", "é.txt"};
    QTest::newRow("name Z to A") << "name" << true << QStringList{"Z-dir", "a-dir", "é.txt", "C.txt", "b.txt"};
    QTest::newRow("size up, folders on top") << "size" << false << QStringList{"Z-dir", "a-dir", "C.txt", "é.txt", "b.txt"};
    QTest::newRow("size down, folders still on top") << "size" << true << QStringList{"a-dir", "Z-dir", "b.txt", "é.txt", "C.txt"};
    QTest::newRow("date down, null as 0") << "date" << true << QStringList{"Z-dir", "a-dir", "é.txt", "b.txt", "C.txt"};
}

void TestBrowserEntries::sortKeepsFoldersFirst()
{
    QFETCH(QString, sort);
    QFETCH(bool, descending);
    QFETCH(QStringList, order);
    const FolderEntries e{entry("b.txt", false, 300, 20), entry("Z-dir", true, 5, 30), entry("C.txt", false, 0, std::nullopt),
                          entry("a-dir", true, 9, 10), entry("é.txt", false, 100, 40)};
    QCOMPARE(names(e, sortedOrder(e, sort, descending)), order);
}

// Many names, so that the long lists' way of sorting is the one run: French names with accents
// and case, numbers, names that begin others, the same name twice, long shared beginnings and
// one name longer than any sane one. The order must be that of the lowered UTF-16 units, ties by
// place, folders first, in both directions.
void TestBrowserEntries::nameSortIsTheLoweredUnitsOrder()
{
    QStringList stems{"Été", "été", "Eté", "ete", "École", "ecole", "IMG_", "img_", "Vacances été ", "Œuvres ",
                      "Zoé", "zoe", "Ça", "ça va", "a", "A", "", "10", "9", "1 ", "Ñandú", "İstanbul", "ß", "abcd", "abcdefgh"};
    // A unit 0 inside a name reads apart from the name's end.
    stems << QStringLiteral("ab") + QChar(0) << QStringLiteral("abcd") + QChar(0) + QChar(0) + QChar(0) + QChar(0) + QStringLiteral("e");
    FolderEntries e;
    for (int i = 0; i < 3000; ++i) {
        QString name = stems.at(i % stems.size());
        if (i % 3)
            name += QString::number((i * 7919) % 1000);
        if (i % 7 == 0)
            name += QStringLiteral(".JPG");
        e.push_back(entry(name, i % 13 == 0));
    }
    for (int i = 0; i < 40; ++i)   // more than a few alike far beyond their beginning
        e.push_back(entry(QString(40, QLatin1Char('y')) + QString::number((i * 37) % 25), i % 9 == 0));
    e.push_back(entry(QString(400, QLatin1Char('x')) + QStringLiteral("b"), false));
    e.push_back(entry(QString(400, QLatin1Char('x')) + QStringLiteral("a"), false));
    e.push_back(entry(QString(400, QLatin1Char('X')) + QStringLiteral("a"), false));
    for (const bool descending : {false, true}) {
        std::vector<int> expected(e.size());
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = int(i);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            if (e[a].dir != e[b].dir)
                return e[a].dir;
            return descending ? e[b].lower < e[a].lower : e[a].lower < e[b].lower;
        });
        QCOMPARE(sortedOrder(e, QStringLiteral("name"), descending), expected);
    }
    // Nothing, or folders alone: one side of the split is empty.
    QVERIFY(sortedOrder({}, QStringLiteral("name"), false).empty());
    const FolderEntries folders{entry("b", true), entry("A", true)};
    QCOMPARE(names(folders, sortedOrder(folders, QStringLiteral("name"), true)), (QStringList{"b", "A"}));
}

void TestBrowserEntries::choosingASort()
{
    BrowserViewState v;
    v.choose(QStringLiteral("size"));
    QVERIFY(v.descending);   // largest first
    v.choose(QStringLiteral("size"));
    QVERIFY(!v.descending);  // the same order flips
    v.choose(QStringLiteral("date"));
    QVERIFY(v.descending);
    v.choose(QStringLiteral("name"));
    QVERIFY(!v.descending);
    QCOMPARE(v.sort, QStringLiteral("name"));
}

void TestBrowserEntries::searchKeepsOrder()
{
    const FolderEntries e{entry("Photo 2.jpg", false), entry("notes", false), entry("PHOTOS", true), entry("photo 1.jpg", false)};
    const std::vector<int> order = sortedOrder(e, QStringLiteral("name"), false);
    QCOMPARE(names(e, filterOrder(e, order, QStringLiteral("  PHOTO "))), (QStringList{"PHOTOS", "photo 1.jpg", "Photo 2.jpg"}));
    QCOMPARE(names(e, filterOrder(e, order, QStringLiteral("   "))).size(), 4);
    QCOMPARE(names(e, filterOrder(e, order, QStringLiteral("zzz"))).size(), 0);
}

void TestBrowserEntries::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("segments");
    QTest::newRow("share name, backslashes and repeats") << "Photos\\\\2024//été " << QStringList{"2024", "été"};
    QTest::newRow("share name in another case stays") << "photos/2024" << QStringList{"photos", "2024"};
    QTest::newRow("only separators is the root") << " / \\ // " << QStringList{};
    QTest::newRow("share name alone is the root") << "Photos" << QStringList{};
    QTest::newRow("pieces trimmed") << "  a / b  " << QStringList{"a", "b"};
    QTest::newRow("share name only dropped in front") << "a/Photos" << QStringList{"a", "Photos"};
}

void TestBrowserEntries::addresses()
{
    QFETCH(QString, text);
    QFETCH(QStringList, segments);
    QCOMPARE(parseAddress(text, QStringLiteral("Photos")), segments);
    QCOMPARE(childPath({}, QStringLiteral("a")), QStringLiteral("a"));
    QCOMPARE(childPath({"x", "y"}, QStringLiteral("a")), QStringLiteral("x/y/a"));
}

void TestBrowserEntries::selectionSummaries_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("summary");
    QTest::newRow("one folder, two files")
        << QStringList{"d1", "f1", "f2"} << "3 sélectionnés · 1,5 Ko · 1 dossier (taille calculée au téléchargement)";
    QTest::newRow("folders only, no size") << QStringList{"d1", "d2"} << "2 sélectionnés · 2 dossiers (taille calculée au téléchargement)";
    QTest::newRow("one file") << QStringList{"f2"} << "1 sélectionné · 512 o";
    QTest::newRow("a name no longer listed counts, adds nothing") << QStringList{"gone"} << "1 sélectionné";
}

void TestBrowserEntries::selectionSummaries()
{
    QFETCH(QStringList, selection);
    QFETCH(QString, summary);
    const FolderEntries e{entry("d1", true, 999999), entry("d2", true), entry("f1", false, 1024), entry("f2", false, 512)};
    QCOMPARE(selectionSummary(selection, e), summary);
}

void TestBrowserEntries::batchMessages()
{
    QCOMPARE(downloadSummary(1, QStringLiteral("/home/x/Fenu")), QStringLiteral("Téléchargement lancé vers /home/x/Fenu"));
    QCOMPARE(downloadSummary(2, QStringLiteral("D")), QStringLiteral("2 téléchargements lancés vers D"));
    QCOMPARE(downloadSummary(3, std::nullopt), QStringLiteral("3 téléchargements lancés"));
    QCOMPARE(uploadSummary(1), QStringLiteral("Envoi lancé"));
    QCOMPARE(uploadSummary(4), QStringLiteral("4 envois lancés"));
}

QTEST_GUILESS_MAIN(TestBrowserEntries)
#include "tst_browser_entries.moc"

/*
 * Checks the quick-switch search: how text is folded before comparing, which items a query finds
 * and in what order, and what a limit keeps. match() returns indexes into the catalogue's items,
 * which the tests turn into titles or compare as they are.
 */
#include "models/quick_switch.h"

#include <QtTest>

using Kind = SwitchItem::Kind;

class TestQuickSwitch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void folding_data();
    void folding();
    void matchingAndOrder_data();
    void matchingAndOrder();
    void limitKeepsTheBest();
};

void TestQuickSwitch::folding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("accents and case") << "Été à Brest" << "ete a brest";
    // The cedilla is dropped like an accent, but œ is a letter with no decomposition, so it is
    // only lowered.
    QTest::newRow("cedilla and ligature") << "Ça ŒUVRE" << "ca œuvre";
    // Compatibility forms are taken apart too: the single character ﬁ becomes two letters and ² a
    // plain 2.
    QTest::newRow("compatibility forms") << "ﬁchier ²" << "fichier 2";
}

void TestQuickSwitch::folding()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(foldForSearch(text), folded);
}

void TestQuickSwitch::matchingAndOrder_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("empty query finds nothing") << "  " << QStringList{};
    QTest::newRow("accents and case ignored") << "ETE" << QStringList{"Été 2024", "Photos d'été"};
    // "nas" is found only in the detail and "photos" in the title; Budget holds "photos" but not
    // "nas", so it is left out.
    QTest::newRow("word order free, over title and detail")
        << "nas photos" << QStringList{"Photos d'été"};
    QTest::newRow("a title starting with the words first, then titles holding them, then details")
        << "pho" << QStringList{"Photos d'été", "Phobos", "Agence photo", "Budget"};
    // Both people have titles starting with "l" and keep catalogue order. The two shares match in
    // their details only, Budget through "camille" in its path.
    QTest::newRow("same standing: by kind, then catalogue order")
        << "l" << QStringList{"Lucie", "Léa Dubois", "Photos d'été", "Budget"};
    QTest::newRow("every word must be found") << "photos zzz" << QStringList{};
}

void TestQuickSwitch::matchingAndOrder()
{
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    // Catalogue order differs from kind order on purpose.
    const SwitchCatalogue catalogue({
        {Kind::person, "Lucie", "", "u-2"},
        {Kind::group, "Agence photo", "", "g-1"},
        {Kind::share, "Photos d'été", "Léa Dubois · NAS", "d/s1"},
        {Kind::share, "Été 2024", "Hugo · PC", "d/s2"},
        {Kind::page, "Transferts", "", "", 3},
        {Kind::agent, "Phobos", "", "a-1"},
        {Kind::person, "Léa Dubois", "", "u-1"},
        {Kind::myShare, "Budget", "/home/camille/Documents/photos", "m-1"},
    });
    QStringList found;
    // The indexes are ints, while the vector is indexed by std::size_t, hence the cast.
    for (const int index : catalogue.match(query))
        found << catalogue.items()[std::size_t(index)].title;
    QCOMPARE(found, titles);
}

void TestQuickSwitch::limitKeepsTheBest()
{
    std::vector<SwitchItem> items;
    for (int i = 0; i < 200; ++i)
        items.push_back({Kind::share, QStringLiteral("Dossier %1").arg(i), "", QString::number(i)});
    // The best match is placed last, at index 200, behind 200 shares that match too.
    items.push_back({Kind::page, "Dossiers", "", "", 1});
    const SwitchCatalogue catalogue(std::move(items));
    const std::vector<int> found = catalogue.match(QStringLiteral("doss"), 5);
    // All titles start with "doss", so kind decides and the page leads. Stopping at the first five
    // matches would lose it; the limit has to apply after ranking.
    QCOMPARE(found, (std::vector<int>{200, 0, 1, 2, 3}));
}

QTEST_GUILESS_MAIN(TestQuickSwitch)
#include "tst_quick_switch.moc"

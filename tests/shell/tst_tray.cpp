// The tray icon's state and the cuts of its texts.
#include "recording_tray.h"

#include <QtTest>

// Checks what Tray passes on to its host, with RecordingTray in place of a real icon. Tray
// remembers the tooltip and whether the icon shows; tooltips and balloons get through only while
// it does. Texts are cut to a number of UTF-16 units before they are handed over, and balloon
// bodies are escaped after the cut where the host reads them as markup.
class TestTray : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cuts_data();
    void cuts();
    void tooltipBeforeAndAcrossTheIcon();
    void refusedIconStaysInactive();
    void balloonsOnlyWhileShown();
    void othersWordsStayWords_data();
    void othersWordsStayWords();
};

void TestTray::cuts_data()
{
    const QString smile = QString::fromUtf8("😀");  // two UTF-16 units
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("cut");
    QTest::newRow("empty") << QString() << 127 << QString();
    QTest::newRow("shorter than the limit") << "Fenu" << 127 << "Fenu";
    QTest::newRow("exactly the limit") << QString(127, QLatin1Char('a')) << 127 << QString(127, QLatin1Char('a'));
    QTest::newRow("200 characters keep 127") << QString(200, QLatin1Char('a')) << 127 << QString(127, QLatin1Char('a'));
    // The pair would fill units 127 and 128. Cutting at 127 would leave half a character, so 126
    // units are kept.
    QTest::newRow("pair across the tooltip limit is dropped whole")
        << QString(126, QLatin1Char('a')) + smile + "b" << 127 << QString(126, QLatin1Char('a'));
    QTest::newRow("pair ending at the limit is kept")
        << QString(125, QLatin1Char('a')) + smile + "b" << 127 << QString(125, QLatin1Char('a')) + smile;
    QTest::newRow("80-character title keeps 63") << QString(80, QLatin1Char('t')) << 63 << QString(63, QLatin1Char('t'));
    // The limit counts UTF-16 units, not bytes: the accented letter is one unit.
    QTest::newRow("accented body keeps 255 units")
        << QString(300, QChar(0xe9)) << 255 << QString(255, QChar(0xe9));
}

void TestTray::cuts()
{
    QFETCH(QString, text);
    QFETCH(int, units);
    QFETCH(QString, cut);
    QCOMPARE(cutUtf16(text, units), cut);
}

void TestTray::tooltipBeforeAndAcrossTheIcon()
{
    RecordingTray host;
    Tray tray(host);
    tray.setTooltip(QStringLiteral("Fenu — 2 transferts"));
    QVERIFY(host.tooltips.isEmpty());  // nothing shows yet
    tray.add();
    // A second add() while the icon shows must not reach the host, nor send the tooltip again.
    tray.add();
    QCOMPARE(host.adds, 1);
    QCOMPARE(host.tooltips, QStringList{QStringLiteral("Fenu — 2 transferts")});

    tray.setTooltip(QString(200, QLatin1Char('x')));
    QCOMPARE(host.tooltips.last(), QString(127, QLatin1Char('x')));
    tray.remove();
    tray.remove();
    QCOMPARE(*host.removes, 1);
    tray.add();
    QCOMPARE(host.tooltips.last(), QString(127, QLatin1Char('x')));

    RecordingTray fresh;
    Tray untouched(fresh);
    // With no tooltip ever set, the icon gets the default text.
    untouched.add();
    QCOMPARE(fresh.tooltips, QStringList{QStringLiteral("Fenu")});
}

void TestTray::refusedIconStaysInactive()
{
    RecordingTray host;
    host.accepts = false;
    Tray tray(host);
    tray.add();
    QVERIFY(!tray.active());
    // After a refused add() these calls reach nothing, and remove() must not ask the host to take
    // away an icon it never showed.
    tray.setTooltip(QStringLiteral("ignored"));
    tray.notify(QStringLiteral("Terminé"), QStringLiteral("photo.jpg"));
    tray.remove();
    QCOMPARE(host.tooltips, QStringList{});
    QVERIFY(host.balloons.isEmpty());
    QCOMPARE(*host.removes, 0);
}

void TestTray::balloonsOnlyWhileShown()
{
    RecordingTray host;
    Tray tray(host);
    tray.notify(QStringLiteral("avant"), QStringLiteral("rien"));
    QVERIFY(host.balloons.isEmpty());
    tray.add();
    // The early message was dropped, not kept for later: one balloon is recorded, and it is this
    // one.
    tray.notify(QString(80, QLatin1Char('t')), QString(300, QLatin1Char('b')));
    QCOMPARE(host.balloons.size(), 1);
    QCOMPARE(host.balloons[0].title, QString(63, QLatin1Char('t')));
    QCOMPARE(host.balloons[0].body, QString(255, QLatin1Char('b')));
}

void TestTray::othersWordsStayWords_data()
{
    QTest::addColumn<bool>("markup");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("shown");   // what the system is handed
    const QString link = QStringLiteral("<a href=\"https://x.example\">ici</a> & <img src=\"file:///x\">.jpg");
    // Angle brackets and ampersands are replaced; the double quotes stay as they are.
    QTest::newRow("a file name with tags, where bodies are markup")
        << true << link << QStringLiteral("&lt;a href=\"https://x.example\"&gt;ici&lt;/a&gt; &amp; &lt;img src=\"file:///x\"&gt;.jpg");
    QTest::newRow("the same name where bodies are plain") << false << link << link;
    // Text that already looks like an entity is escaped once more, so the reader sees the five
    // characters that were typed.
    QTest::newRow("an entity typed by someone") << true << QStringLiteral("&amp;") << QStringLiteral("&amp;amp;");
    // Cut to the limit first: the escape never leaves half an entity at the end.
    QTest::newRow("cut before escaping") << true << QString(254, QLatin1Char('b')) + QStringLiteral("<<")
                                         << QString(254, QLatin1Char('b')) + QStringLiteral("&lt;");
}

void TestTray::othersWordsStayWords()
{
    QFETCH(bool, markup);
    QFETCH(QString, body);
    QFETCH(QString, shown);
    RecordingTray host;
    host.markup = markup;
    Tray tray(host);
    tray.add();
    tray.notify(QStringLiteral("Terminé"), body);
    QCOMPARE(host.balloons.size(), 1);
    // In the last row 256 units are cut to 255, and the one bracket left then becomes four
    // characters: 258 are handed over, so the limit holds before escaping, not after.
    QCOMPARE(host.balloons[0].body, shown);
}

QTEST_GUILESS_MAIN(TestTray)
#include "tst_tray.moc"

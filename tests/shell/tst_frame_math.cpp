// Edge arithmetic of the frameless window: resize bands, their scaling, the maximised client.
#include "frame_math.h"

#include <QtTest>

// Checks, with no application object, the plain integer geometry that turns a DPI into a resize
// band, a point into a zone and a maximised window rectangle into its client area. Two of the
// tests are table-driven: the _data function fills rows, and the test of the same name runs once
// per row and fetches the columns. The zone test gets its band from resizeBorder, so a wrong band
// width shows up in both tables. Declaring the zone as a metatype lets it travel in a table
// column.
Q_DECLARE_METATYPE(frame::Zone)

class TestFrameMath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void border_data();
    void border();
    void zones_data();
    void zones();
    void maximizedClient();
};

void TestFrameMath::border_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pixels");
    // The widths follow 6 × dpi / 96 with halves going up: 144 gives exactly 9, while 168 gives
    // 10.5 and so 11.
    QTest::newRow("100 %") << 96 << 6;
    QTest::newRow("125 % rounds 7.5 up") << 120 << 8;
    QTest::newRow("150 %") << 144 << 9;
    QTest::newRow("175 % rounds 10.5 up") << 168 << 11;
    QTest::newRow("200 %") << 192 << 12;
    QTest::newRow("no window yet counts as 96") << 0 << 6;
}

void TestFrameMath::border()
{
    QFETCH(int, dpi);
    QFETCH(int, pixels);
    QCOMPARE(frame::resizeBorder(dpi), pixels);
}

void TestFrameMath::zones_data()
{
    // A window from (100, 50) to (1300, 830), right and bottom exclusive.
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<frame::Zone>("zone");
    using Z = frame::Zone;
    QTest::newRow("100 %: top-left pixel") << 96 << 100 << 50 << Z::TopLeft;
    QTest::newRow("100 %: last pixel of the top band") << 96 << 600 << 55 << Z::Top;
    QTest::newRow("100 %: first pixel below the top band") << 96 << 600 << 56 << Z::Client;
    // With the right side exclusive, the right band starts at 1300 - 6 = 1294 and its last pixel
    // is 1299.
    QTest::newRow("100 %: top band, right corner starts 6 from the edge") << 96 << 1294 << 50 << Z::TopRight;
    QTest::newRow("100 %: top band, one pixel before the right corner") << 96 << 1293 << 50 << Z::Top;
    QTest::newRow("100 %: left edge") << 96 << 105 << 400 << Z::Left;
    QTest::newRow("100 %: just inside the left edge") << 96 << 106 << 400 << Z::Client;
    QTest::newRow("100 %: right edge") << 96 << 1299 << 400 << Z::Right;
    QTest::newRow("100 %: bottom band starts 6 from the bottom") << 96 << 600 << 824 << Z::Bottom;
    QTest::newRow("100 %: one pixel above the bottom band") << 96 << 600 << 823 << Z::Client;
    QTest::newRow("100 %: bottom-left") << 96 << 100 << 829 << Z::BottomLeft;
    QTest::newRow("100 %: bottom-right") << 96 << 1299 << 829 << Z::BottomRight;
    QTest::newRow("150 %: 9 pixels on the left") << 144 << 108 << 400 << Z::Left;
    QTest::newRow("150 %: the tenth pixel is content") << 144 << 109 << 400 << Z::Client;
    // The band is 9 px here, so the corner square covers x 1291 to 1299 and y 50 to 58.
    QTest::newRow("150 %: top-right corner square") << 144 << 1291 << 58 << Z::TopRight;
    QTest::newRow("150 %: below the corner square") << 144 << 1291 << 59 << Z::Right;
    QTest::newRow("150 %: bottom band") << 144 << 600 << 821 << Z::Bottom;
}

void TestFrameMath::zones()
{
    QFETCH(int, dpi);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(frame::Zone, zone);
    QCOMPARE(frame::zoneAt(x, y, {100, 50, 1300, 830}, frame::resizeBorder(dpi)), zone);
}

void TestFrameMath::maximizedClient()
{
    // A maximised window hangs 8 px past each edge of a 1920 × 1040 work area at 100 %:
    // padded border 4 plus frame 4.
    const frame::Rect client = frame::maximizedClient({-8, -8, 1928, 1048}, 4, 4, 4);
    QCOMPARE(client.left, 0);
    QCOMPARE(client.top, 0);
    QCOMPARE(client.right, 1920);
    QCOMPARE(client.bottom, 1040);
    // At 150 % the frame metrics differ by axis.
    const frame::Rect scaled = frame::maximizedClient({-11, -11, 2571, 1571}, 6, 5, 7);
    // Sideways the inset is 6 + 5 = 11, up and down 6 + 7 = 13: top is -11 + 13 = 2, bottom 1571 -
    // 13 = 1558. Swapping the two frame sizes would give left 2 and top 0.
    QCOMPARE(scaled.left, 0);
    QCOMPARE(scaled.top, 2);
    QCOMPARE(scaled.right, 2560);
    QCOMPARE(scaled.bottom, 1558);
}

QTEST_APPLESS_MAIN(TestFrameMath)
#include "tst_frame_math.moc"

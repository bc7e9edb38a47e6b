/*
 * Checks contour drawing from the bottom up: noise values, the line pieces cut through one grid
 * cell, the left fade, whole pictures, and last a widget that keeps its rendered layer. Slots
 * ending in _data supply rows that Qt Test feeds one at a time to the slot of the same name, which
 * reads them with QFETCH. The test class holds no state of its own. The widget case works on the
 * process-wide Theme, so it sets the light appearance before it starts and puts it back at the
 * end.
 */
#include "contours/contours.h"
#include "theme/theme.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <algorithm>

#include "image_checks.h"

class TestContours : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueNoise_data();
    void valueNoise();
    void cellSegments_data();
    void cellSegments();
    void segmentTableCounts();
    void samePictureEveryTime();
    void appearanceChangesThePicture();
    void zeroSizeDrawsNothing();
    void fadesTowardsTheLeft();
    void fadeMatchesDestinationIn_data();
    void fadeMatchesDestinationIn();
    void nineLevelsWithTwoMajor();
    void backgroundKeepsItsLayer();
};

void TestContours::valueNoise_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("expected");
    // Worked out from the hash by hand: at (0, 0) n = 1243426786, then n ^ (n >> 13) = 1243578123, ...
    QTest::newRow("origin is the corner hash") << 0.0 << 0.0 << 0.4695053162215057;
    // Whole-number points have no fraction to blend, so this row and the next pin single corner
    // hashes; a change to the hash constants shows here first.
    QTest::newRow("next corner along x") << 1.0 << 0.0 << 0.241155092427776;
    QTest::newRow("next corner along y") << 0.0 << 1.0 << 0.8133346940887474;
    QTest::newRow("cell centre blends four corners") << 0.5 << 0.5 << 0.5849133589269857;
    QTest::newRow("off-centre point") << 2.25 << 3.75 << 0.15342342155011135;
    // x = -1.5 lies midway between the corner columns -2 and -1, which covers the hash for
    // negative coordinates.
    QTest::newRow("negative x wraps around") << -1.5 << 0.5 << 0.5465232541427303;
}

void TestContours::valueNoise()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, expected);
    // The tolerance only allows for rounding in the last digits. Seventeen significant digits are
    // enough to reproduce a double exactly, so the failure text can be pasted back as an expected
    // value.
    QVERIFY2(qAbs(vn3(x, y) - expected) < 1e-12, qPrintable(QString::number(vn3(x, y), 'g', 17)));
}

// The case number adds a weight for each corner above the level: bottom left 1, bottom right 2,
// top right 4, top left 8. Top right with bottom left therefore gives 5, and top left with bottom
// right gives 10. A crossing sits at (level - a) / (b - a) along the edge from a to b.
void TestContours::cellSegments_data()
{
    QTest::addColumn<QList<double>>("corners"); // tl, tr, br, bl
    QTest::addColumn<QList<QLineF>>("expected");
    const double c = 10.0; // cell size; the cell's corner is at (100, 50)
    QTest::newRow("all below: case 0") << QList<double>{0.1, 0.2, 0.3, 0.4} << QList<QLineF>{};
    QTest::newRow("all above: case 15") << QList<double>{0.9, 0.8, 0.7, 0.6} << QList<QLineF>{};
    // With the level at 0.5, the left edge runs from 0 to 1 and is crossed halfway at (100, 55);
    // the bottom edge is crossed at (105, 60).
    QTest::newRow("bottom left only: case 1, left to bottom")
        << QList<double>{0.0, 0.0, 0.0, 1.0}
        << QList<QLineF>{QLineF(100, 50 + 0.5 * c, 100 + 0.5 * c, 50 + c)};
    QTest::newRow("interpolates along the edge: case 8")
        << QList<double>{1.0, 0.0, 0.0, 0.0} << QList<QLineF>{QLineF(100, 50 + 0.5 * c, 100 + 0.5 * c, 50)};
    QTest::newRow("saddle 5: top to right and left to bottom")
        << QList<double>{0.0, 1.0, 0.0, 1.0}
        << QList<QLineF>{QLineF(100 + 0.5 * c, 50, 100 + c, 50 + 0.5 * c), QLineF(100, 50 + 0.5 * c, 100 + 0.5 * c, 50 + c)};
    QTest::newRow("saddle 10: left to top and bottom to right")
        << QList<double>{1.0, 0.0, 1.0, 0.0}
        << QList<QLineF>{QLineF(100, 50 + 0.5 * c, 100 + 0.5 * c, 50), QLineF(100 + 0.5 * c, 50 + c, 100 + c, 50 + 0.5 * c)};
    // A centre well above or below the level would flip a centre-tested saddle; these must not.
    QTest::newRow("saddle 5 with a high centre")
        << QList<double>{0.45, 1.0, 0.45, 1.0}
        << QList<QLineF>{QLineF(100 + (0.5 - 0.45) / 0.55 * c, 50, 100 + c, 50 + (0.5 - 1.0) / (0.45 - 1.0) * c),
                         QLineF(100, 50 + (0.5 - 0.45) / 0.55 * c, 100 + (0.5 - 1.0) / (0.45 - 1.0) * c, 50 + c)};
    // The corner mean is 0.275, below the level, yet the pairing stays that of case 10. The top
    // crossing is at (0.5 - 0.55) / -0.55 = 0.09 of the edge, so x is about 100.9.
    QTest::newRow("saddle 10 with a low centre")
        << QList<double>{0.55, 0.0, 0.55, 0.0}
        << QList<QLineF>{QLineF(100, 50 + (0.5 - 0.55) / -0.55 * c, 100 + (0.5 - 0.55) / -0.55 * c, 50),
                         QLineF(100 + 0.5 / 0.55 * c, 50 + c, 100 + c, 50 + 0.5 / 0.55 * c)};
}

void TestContours::cellSegments()
{
    QFETCH(QList<double>, corners);
    QFETCH(QList<QLineF>, expected);
    // The corners go clockwise from the top left, then come the level, the cell's corner and its
    // size. The rows' coordinates hold only for these last four arguments.
    const QList<QLineF> got = contourCellSegments(corners[0], corners[1], corners[2], corners[3], 0.5, 100, 50, 10);
    // QCOMPARE leaves the function on a mismatch, so the loop below can't index past the end of
    // expected.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        // The length of a line between the two points is their distance. Start is compared with
        // start and end with end, so a segment drawn in the opposite direction fails, as does a
        // saddle's pair in swapped order.
        QVERIFY2(QLineF(got[i].p1(), expected[i].p1()).length() < 1e-9, qPrintable(QStringLiteral("segment %1 start").arg(i)));
        QVERIFY2(QLineF(got[i].p2(), expected[i].p2()).length() < 1e-9, qPrintable(QStringLiteral("segment %1 end").arg(i)));
    }
}

void TestContours::segmentTableCounts()
{
    std::array<ContourEdgePair, 2> pairs;
    for (int n = 0; n < 16; ++n) {
        // Only the two saddles, 5 and 10, give two segments. Cases 0 and 15 have all corners on
        // one side of the level, so nothing crosses the cell.
        const int expected = (n == 0 || n == 15) ? 0 : (n == 5 || n == 10) ? 2 : 1;
        QCOMPARE(contourSegments(n, pairs), expected);
        // Complementary cases draw the same edges.
        std::array<ContourEdgePair, 2> other;
        contourSegments(15 - n, other);
        // The saddles are left out because 15 - 5 = 10 and the two join the edges differently: top
        // to right in one, left to top in the other. For single segments either direction counts
        // as the same edge pair.
        if (expected == 1) {
            const bool same = (pairs[0].from == other[0].from && pairs[0].to == other[0].to)
                || (pairs[0].from == other[0].to && pairs[0].to == other[0].from);
            QVERIFY2(same, qPrintable(QString::number(n)));
        }
    }
    // One past the last case must give no segments.
    QCOMPARE(contourSegments(16, pairs), 0);
}

namespace {
// Paints one contour picture on a clear image, with the colour set that belongs to the flag. Two
// calls with different flags therefore differ in both colours and opacities.
QImage picture(QSize size, bool dark)
{
    const Fz &t = dark ? Fz::dark() : Fz::light();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; without this fill the pixel counts and comparisons
    // would depend on leftover memory.
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintContours(p, size, dark, t.ink, t.accent);
    p.end();
    return image;
}

} // namespace

void TestContours::samePictureEveryTime()
{
    const QImage a = picture(QSize(640, 420), false);
    const QImage b = picture(QSize(640, 420), false);
    // Guards the comparison below, since two blank pictures would be equal too.
    QVERIFY(paintedPixels(a) > 1000);
    QCOMPARE(a, b);
}

void TestContours::appearanceChangesThePicture()
{
    QVERIFY(picture(QSize(640, 420), false) != picture(QSize(640, 420), true));
    // The same colours with only the dark flag differing still change the opacities.
    const ContourGeometry g = contourGeometry(QSize(300, 200));
    // Geometry, density and colours are the same on both sides here, so only the flag can make the
    // difference.
    QVERIFY(renderContours(g, 1.0, false, Qt::black, Qt::blue) != renderContours(g, 1.0, true, Qt::black, Qt::blue));
}

void TestContours::zeroSizeDrawsNothing()
{
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // All sizes paint on the same image, so one count afterwards covers them. A negative width is
    // treated like an empty one.
    for (const QSize size : {QSize(0, 0), QSize(0, 40), QSize(40, 0), QSize(-5, 40)})
        paintContours(p, size, false, Qt::black, Qt::blue);
    p.end();
    QCOMPARE(paintedPixels(image), 0);
    QVERIFY(renderContours(contourGeometry(QSize(0, 700)), 1.0, false, Qt::black, Qt::blue).isNull());
    for (const QPainterPath &level : contourGeometry(QSize(0, 0)).levels)
        QVERIFY(level.isEmpty());
}

void TestContours::fadesTowardsTheLeft()
{
    // The same opaque strokes everywhere would show the fade as the alpha ratio between strips.
    const QImage image = picture(QSize(1120, 700), false);
    // Takes the highest alpha in the columns from `from` up to but not including `to`. The maximum
    // is used because it depends on the strength of the lines and not on how many of them cross
    // the strip.
    const auto strongest = [&](int from, int to) {
        int best = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = from; x < to; ++x)
                best = qMax(best, qAlpha(image.pixel(x, y)));
        return best;
    };
    const int left = strongest(0, 20), right = strongest(1000, 1120);
    QVERIFY2(right > 0 && left > 0, "lines on both sides");
    // With the ramp checked in fadeMatchesDestinationIn, opacity at x = 20 of 1120 is about 0.2 +
    // 0.8 * 0.018 / 0.85 = 0.22, while from x = 952 it is full. A factor of three leaves room for
    // lines of different strength.
    QVERIFY2(left * 3 < right, qPrintable(QStringLiteral("left %1 right %2").arg(left).arg(right)));
}

void TestContours::fadeMatchesDestinationIn_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("standard density") << 1.0;
    QTest::newRow("double density") << 2.0;
    QTest::newRow("fractional density") << 1.5;
}

void TestContours::fadeMatchesDestinationIn()
{
    QFETCH(qreal, dpr);
    const QSize logical(300, 4);
    // The image is in device pixels, rounded up: at 1.5 a logical 300 by 4 becomes 450 by 6.
    QImage ours(qCeil(logical.width() * dpr), qCeil(logical.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    ours.setDevicePixelRatio(dpr);
    ours.fill(QColor(200, 40, 90, 180));
    ours.setPixel(3, 1, 0); // empty pixels stay empty
    // The copy has to be taken before the fade, so that both images start from the same pixels.
    QImage reference = ours.copy();
    fadeContourLayer(ours, dpr, logical.width());

    QLinearGradient fade(0, 0, logical.width(), 0);
    // DestinationIn multiplies the target by the source's alpha alone, so the black is irrelevant
    // and 51 / 255 = 0.2 is the factor at the left edge. It climbs to 1 at 85 % of the width and
    // stays there.
    fade.setColorAt(0.0, QColor(0, 0, 0, 51));
    fade.setColorAt(0.85, Qt::black);
    fade.setColorAt(1.0, Qt::black);
    QPainter p(&reference);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(QRect(QPoint(0, 0), logical), fade);
    p.end();

    int worst = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y), b = reference.pixel(x, y);
            worst = std::max({worst, qAbs(qAlpha(a) - qAlpha(b)), qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)),
                          qAbs(qBlue(a) - qBlue(b))});
        }
    // Three steps of 255 allow for the two ways of rounding; a ramp of another shape or a missed
    // density would exceed that.
    QVERIFY2(worst <= 3, qPrintable(QStringLiteral("largest channel difference %1").arg(worst)));
    QCOMPARE(ours.pixel(3, 1), 0u);
    // Left edge keeps about a fifth, the far right all of it.
    QVERIFY(qAbs(qAlpha(ours.pixel(0, 0)) - 36) <= 2);
    // 180 * 0.2 = 36 on the left, and the full 180 here, where the ramp has ended.
    QCOMPARE(qAlpha(ours.pixel(ours.width() - 1, 0)), 180);
}

void TestContours::nineLevelsWithTwoMajor()
{
    const ContourGeometry g = contourGeometry(QSize(1000, 700));
    int drawn = 0;
    // The negated test adds 1 for a level with a path and 0 for one without, so a level the noise
    // never crosses at this size lowers the count.
    for (const QPainterPath &level : g.levels)
        drawn += !level.isEmpty();
    QCOMPARE(drawn, 9);
    QList<int> major;
    for (int k = 0; k < 9; ++k)
        if (isMajorLevel(k))
            major << k;
    QCOMPARE(major, (QList<int>{1, 5}));
}

void TestContours::backgroundKeepsItsLayer()
{
    qputenv("FENU_APPEARANCE", "light");
    Theme::instance().setDark(false, false);
    ContoursBackground background;
    auto *child = new QWidget;
    background.setChild(child);
    background.resize(400, 300);
    background.show();
    QVERIFY(QTest::qWaitForWindowExposed(&background));
    // QTRY_COMPARE keeps the event loop running until the count matches, which gives a picture
    // drawn aside time to arrive.
    QTRY_COMPARE(background.renderCount(), 1);
    QCOMPARE(child->geometry(), background.rect());
    // Redrawing what lies above does not compute the picture again.
    for (int i = 0; i < 3; ++i) {
        child->repaint();
        background.repaint();
    }
    QCOMPARE(background.renderCount(), 1);
    // A new size is drawn aside; the old picture stays until the new one is ready.
    background.resize(500, 300);
    background.repaint();
    QTRY_COMPARE(background.renderCount(), 2);
    // With nothing pending, the repaint below has to be served from the picture already held.
    QVERIFY(!background.pending());
    background.repaint();
    QCOMPARE(background.renderCount(), 2);
    Theme::instance().setDark(true, false);
    background.repaint();
    QTRY_COMPARE(background.renderCount(), 3);
    // Both appearances are kept: going back and forth, or animating, draws nothing new.
    Theme::instance().setDark(false, false);
    background.repaint();
    Theme::instance().setDark(true);
    // The wait runs the event loop, without which the animation could not advance and the loop
    // would not end. Repainting at each step exercises the mix of both appearances.
    while (Theme::instance().animating()) {
        background.repaint();
        QTest::qWait(20);
    }
    QCOMPARE(background.renderCount(), 3);
    // The theme outlives this case, so it is left light.
    Theme::instance().setDark(false, false);
}

QTEST_MAIN(TestContours)
#include "tst_contours.moc"

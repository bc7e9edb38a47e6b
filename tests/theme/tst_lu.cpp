#include "icons/icon_pictures.h"
#include "icons/lu.h"

#include "system/assets.h"

#include <QApplication>
#include <QPainter>
#include <QFile>
#include <QTest>

#include "image_checks.h"

class TestLu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void iconsParsedAheadDrawAsParsedHere();
    void shippedIconsLoad();
    void noNameKeepsItsSquare();
    void missingFileStillShows();
    void dotIsCentredCircle();
    void tintReplacesEveryColour_data();
    void tintReplacesEveryColour();
    void highDensityRendering();
    void ambientSettingsApplyWhenNoneOfItsOwn();
    void iconFollowsTheTokens();
};

// First of the cases, so that no icon has been drawn yet: each comes from the worker's reading.
void TestLu::iconsParsedAheadDrawAsParsedHere()
{
    startParsingIcons();
    QVERIFY(waitForIconsParsed(30000));
    QFile file(assetPath(QStringLiteral("icons.pictures")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const IconPictures here = readIconPictures(file.readAll());
    for (const char *name : {"star", "folder", "chevron-right", "refresh-cw"}) {
        QVERIFY2(here.contains(QLatin1String(name)), name);
        QImage expected(22, 22, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            playIconPicture(p, here[QLatin1String(name)], 22);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(expected.rect(), QColor(10, 120, 200));
        }
        const QImage drawn = luPixmap(QLatin1String(name), 22, QColor(10, 120, 200)).toImage();
        QCOMPARE(drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    }
}

void TestLu::shippedIconsLoad()
{
    for (const char *name : {"play", "folder-down", "x", "shield-user", "arrow-down-up"})
        QVERIFY2(luExists(QLatin1String(name)), name);
    QVERIFY(!luExists(QStringLiteral("no-such-icon")));
}

void TestLu::noNameKeepsItsSquare()
{
    Lu icon(QString(), 20);
    QCOMPARE(icon.sizeHint(), QSize(20, 20));
    icon.resize(icon.sizeHint());
    QCOMPARE(paintedPixels(renderAlone(icon)), 0);
    Lu fallbackSize(QString(), 0);
    QCOMPARE(fallbackSize.sizeHint(), QSize(24, 24));
}

void TestLu::missingFileStillShows()
{
    const QImage image = luPixmap(QStringLiteral("no-such-icon"), 24, Qt::red).toImage();
    QCOMPARE(image.size(), QSize(24, 24));
    QVERIFY(paintedPixels(image) > 20);
    Lu widget(QStringLiteral("no-such-icon"), 24);
    widget.resize(24, 24);
    QVERIFY(paintedPixels(renderAlone(widget)) > 20);
}

void TestLu::dotIsCentredCircle()
{
    // A circle of 60 % of 30 px: radius 9 around the centre.
    const QImage image = luPixmap(QStringLiteral("dot"), 30, QColor(0, 128, 0)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.pixelColor(15, 15), QColor(0, 128, 0));
    QCOMPARE(image.pixelColor(15 + 7, 15).alpha(), 255);
    QCOMPARE(image.pixelColor(15, 15 - 7).alpha(), 255);
    QCOMPARE(image.pixelColor(15 + 11, 15).alpha(), 0);
    QCOMPARE(image.pixelColor(2, 2).alpha(), 0);
    QCOMPARE(image.pixelColor(15 + 7, 15 + 7).alpha(), 0); // outside the circle, inside its square
}

void TestLu::tintReplacesEveryColour_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    QTest::newRow("play in red") << "play" << QColor(220, 20, 60);
    QTest::newRow("folder in accent blue") << "folder" << QColor(0x3B, 0x7D, 0xDD);
    QTest::newRow("missing icon in green") << "no-such-icon" << QColor(0, 160, 80);
}

void TestLu::tintReplacesEveryColour()
{
    QFETCH(QString, name);
    QFETCH(QColor, color);
    const QImage image = luPixmap(name, 48, color).toImage().convertToFormat(QImage::Format_ARGB32);
    int solid = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200)
                continue;
            ++solid;
            QVERIFY(qAbs(c.red() - color.red()) <= 2 && qAbs(c.green() - color.green()) <= 2
                    && qAbs(c.blue() - color.blue()) <= 2);
        }
    }
    QVERIFY(solid > 30);
}

void TestLu::highDensityRendering()
{
    const QPixmap pm = luPixmap(QStringLiteral("play"), 20, Qt::black, 2.0);
    QCOMPARE(pm.size(), QSize(40, 40));
    QCOMPARE(pm.devicePixelRatio(), 2.0);
}

void TestLu::ambientSettingsApplyWhenNoneOfItsOwn()
{
    QWidget scope;
    QWidget inner(&scope);
    auto *plain = new Lu(QStringLiteral("play"), 0, &inner);
    auto *own = new Lu(QStringLiteral("play"), 16, &inner);
    own->setColor(QColor(Qt::blue));
    // Nothing ambient: the text colour and 24.
    QCOMPARE(plain->effectiveColor(), plain->palette().color(QPalette::WindowText));
    QCOMPARE(plain->iconSize(), 24);
    setAmbientIconColor(&scope, QColor(Qt::red));
    setAmbientIconSize(&scope, 18);
    QCOMPARE(plain->effectiveColor(), QColor(Qt::red));
    QCOMPARE(plain->sizeHint(), QSize(18, 18));
    QCOMPARE(own->effectiveColor(), QColor(Qt::blue));
    QCOMPARE(own->iconSize(), 16);
    // An opacity below 1 multiplies the colour's, own colour or not.
    setAmbientIconOpacity(&inner, 0.5);
    QCOMPARE(plain->effectiveColor().alpha(), 128);
    QCOMPARE(own->effectiveColor().alpha(), 128);
    // The nearest scope wins.
    setAmbientIconColor(&inner, &Fz::accent);
    QCOMPARE(plain->effectiveColor().rgb(), fz().accent.rgb());
}

namespace {
QColor solidColour(const QPixmap &pm)
{
    const QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 255)
                return image.pixelColor(x, y);
    return {};
}
} // namespace

void TestLu::iconFollowsTheTokens()
{
    const QIcon icon = luIcon(QStringLiteral("square"), &Fz::accent);
    QVERIFY(!icon.isNull());
    setCurrentFz(Fz::light());
    QCOMPARE(solidColour(icon.pixmap(QSize(24, 24))), Fz::light().accent);
    setCurrentFz(Fz::dark());
    QCOMPARE(solidColour(icon.pixmap(QSize(24, 24))), Fz::dark().accent);
    const QPixmap disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled);
    QVERIFY(!solidColour(disabled).isValid()); // half transparent everywhere
    const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
    QCOMPARE(sharp.deviceIndependentSize().toSize(), QSize(16, 16));
    setCurrentFz(Fz::light());
}

QTEST_MAIN(TestLu)
#include "tst_lu.moc"

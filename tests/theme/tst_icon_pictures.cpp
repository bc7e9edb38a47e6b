#include "icons/icon_pictures.h"
#include "system/assets.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

// The recorded icons against the SVG renderer they were recorded with: the program draws
// every shipped icon exactly as the renderer would, at any size and pixel ratio.
class TestIconPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void playedBackAsTheRendererDraws_data();
    void playedBackAsTheRendererDraws();
    void damagedFileGivesNoIcons_data();
    void damagedFileGivesNoIcons();

private:
    QByteArray _bytes;
    IconPictures _icons;
};

void TestIconPictures::initTestCase()
{
    QFile file(assetPath(QStringLiteral("icons.pictures")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    _bytes = file.readAll();
    _icons = readIconPictures(_bytes);
    const QStringList svgs = QDir(assetPath(QStringLiteral("lucide"))).entryList({QStringLiteral("*.svg")}, QDir::Files);
    QVERIFY(svgs.size() > 50);
    QCOMPARE(_icons.size(), svgs.size());
}

void TestIconPictures::playedBackAsTheRendererDraws_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("18 px") << 18 << 1.0;
    QTest::newRow("36 px") << 36 << 1.0;
    QTest::newRow("48 px") << 48 << 1.0;
    QTest::newRow("20 px at 150 %") << 20 << 1.5;
    QTest::newRow("24 px at 200 %") << 24 << 2.0;
}

void TestIconPictures::playedBackAsTheRendererDraws()
{
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    const int device = qCeil(size * ratio);
    const auto canvas = [&] {
        QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(ratio);
        return image;
    };
    for (auto it = _icons.cbegin(); it != _icons.cend(); ++it) {
        QSvgRenderer renderer(assetPath(QStringLiteral("lucide/%1.svg").arg(it.key())));
        QVERIFY2(renderer.isValid(), qPrintable(it.key()));
        QImage expected = canvas();
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            renderer.render(&p, QRectF(0, 0, size, size));
        }
        QImage played = canvas();
        {
            QPainter p(&played);
            p.setRenderHint(QPainter::Antialiasing);
            playIconPicture(p, it.value(), size);
        }
        QVERIFY2(played == expected, qPrintable(it.key()));
    }
}

void TestIconPictures::damagedFileGivesNoIcons_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<bool>("flipTag");
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("cut in the header") << 7 << false;
    QTest::newRow("cut inside an icon") << -100 << false;
    QTest::newRow("last byte missing") << -1 << false;
    QTest::newRow("another format") << 0 << true;
}

void TestIconPictures::damagedFileGivesNoIcons()
{
    QFETCH(int, cut);
    QFETCH(bool, flipTag);
    QByteArray bytes = _bytes;
    if (flipTag)
        bytes[0] = char(bytes[0] ^ 0x20);
    else
        bytes.truncate(cut >= 0 ? cut : bytes.size() + cut);
    QVERIFY(readIconPictures(bytes).isEmpty());
    // Written again from what was read, the file is the same to the byte.
    QCOMPARE(writeIconPictures(_icons), _bytes);
}

QTEST_MAIN(TestIconPictures)
#include "tst_icon_pictures.moc"

// Every screen drawn at twice the density, against the development agent's demo network: no
// picture (an icon, the logo, the background) may reach the screen enlarged from fewer device
// pixels than it covers, which is how an icon drawn at scale 1 looks blurred on a 200 % screen.
#include "main/page_slots.h"
#include "main/screens.h"
#include "main/shell.h"
#include "screen_e2e.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QtTest>

namespace {

// A paint engine that draws nothing and keeps, for each picture drawn, how many device pixels it
// brought against how many it covers.
class PictureEngine final : public QPaintEngine
{
public:
    struct Drawn {
        QSizeF source;   // the picture's own device pixels
        QSizeF target;   // the device pixels it covers
    };
    QList<Drawn> drawn;

    PictureEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }
    // Shapes and text end here; only pictures are kept.
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}

    // The source rectangle is in the picture's own device pixels.
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &sr) override { keep(r, sr.size()); }
    void drawImage(const QRectF &r, const QImage &, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        keep(r, sr.size());
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &) override
    {
        keep(QRectF(r.topLeft(), pm.deviceIndependentSize()), QSizeF(pm.size()));
    }

private:
    void keep(const QRectF &r, const QSizeF &source)
    {
        // What reaches the engine is in the painter's coordinates; its transform holds the density.
        drawn.append({source, state->transform().mapRect(r).size()});
    }
};

class DenseDevice final : public QPaintDevice
{
public:
    DenseDevice(QSize logical, qreal ratio) : _logical(logical), _ratio(ratio) {}
    PictureEngine engine;
    QPaintEngine *paintEngine() const override { return const_cast<PictureEngine *>(&engine); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return qRound(_logical.width() * _ratio);
        case PdmHeight: return qRound(_logical.height() * _ratio);
        case PdmWidthMM: return qRound(_logical.width() * _ratio * 25.4 / 96);
        case PdmHeightMM: return qRound(_logical.height() * _ratio * 25.4 / 96);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return qRound(_ratio);
        case PdmDevicePixelRatioScaled: return qRound(_ratio * devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize _logical;
    qreal _ratio;
};

} // namespace

class TestHighDensity : public ScreenE2ETest
{
    Q_OBJECT
private Q_SLOTS:
    void everyScreenDrawsAtTheScreensDensity();
};

void TestHighDensity::everyScreenDrawsAtTheScreensDensity()
{
    Shell shell;
    shell.resize(1200, 780);
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    const qreal ratio = shell.devicePixelRatioF();
    QVERIFY2(ratio >= 2, "the test runs at twice the density (QT_SCALE_FACTOR=2)");
    QTRY_VERIFY_WITH_TIMEOUT(shell.pageSlots() && shell.role() != QString(), 20000);

    int pages = 0;
    for (const ScreenSpec &screen : screens()) {
        if (!shell.pageSlots()->isOpen(screen.slot))
            continue;
        shell.setPage(screen.slot);
        QWidget *page = shell.pageSlots()->slot(screen.slot);
        QTRY_VERIFY(page->objectName() == QLatin1String(screen.name) && page->isVisible());
        // The page's first answers come in and are drawn.
        QTest::qWait(600);

        DenseDevice device(shell.size(), ratio);
        shell.render(&device);
        QVERIFY2(device.engine.drawn.size() > 5, screen.name);
        for (const PictureEngine::Drawn &d : std::as_const(device.engine.drawn)) {
            // A picture may be drawn smaller than it is, never larger (half a pixel for rounding).
            const bool enlarged = d.source.width() + 0.5 < d.target.width() || d.source.height() + 0.5 < d.target.height();
            QVERIFY2(!enlarged, qPrintable(QStringLiteral("%1: a picture of %2×%3 device pixels covers %4×%5")
                                               .arg(QLatin1String(screen.name))
                                               .arg(d.source.width()).arg(d.source.height())
                                               .arg(d.target.width()).arg(d.target.height())));
        }
        ++pages;
    }
    QVERIFY(pages >= 5);
}

QTEST_MAIN(TestHighDensity)
#include "tst_high_density.moc"

/*
 * Draws contour lines of a smooth pseudo-random height field behind a child widget. The geometry
 * step samples the field on a grid and traces each level cell by cell into a painter path; the
 * rendering step strokes the paths into an image and fades its left side. paintContours does this
 * at once, while ContoursBackground does it on worker threads, keeps one picture per theme and
 * blends them when painting. Each picture is stored with the key it was drawn for, so a new size,
 * pixel ratio or colour leads to a new picture.
 */
#include "contours/contours.h"

#include "theme/theme.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Hashes a grid corner to a fixed height from 0 to 1. The unsigned arithmetic wraps by design, and
// the same corner gives the same height on every call, so redrawing does not change the pattern.
double corner(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t n = a * 374761393u + b * 668265263u + 1243426786u;
    n ^= n >> 13;
    n *= 1274126177u;
    n ^= n >> 16;
    return double(n) / 4294967295.0;
}

double smooth(double f)
{
    // The slope is zero at 0 and 1, so heights join without a crease at cell borders; 0.25 maps to
    // 0.15625.
    return f * f * (3.0 - 2.0 * f);
}
} // namespace

double vn3(double x, double y)
{
    // Floor, not truncation, keeps the fraction in range for negative input: -0.25 lies in cell -1
    // at fraction 0.75.
    const double fx0 = std::floor(x), fy0 = std::floor(y);
    // Negative cells wrap like the rest of the 32-bit arithmetic.
    const auto X = std::uint32_t(std::int64_t(fx0)), Y = std::uint32_t(std::int64_t(fy0));
    const double sx = smooth(x - fx0), sy = smooth(y - fy0);
    // Neighbouring cells hash the same shared corners, which makes the field continuous across
    // their border.
    const double a = corner(X, Y), b = corner(X + 1, Y), c = corner(X, Y + 1), d = corner(X + 1, Y + 1);
    const double top = a + (b - a) * sx;
    const double bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

double contourField(double x, double y)
{
    // The weights add up to 1, so the sum keeps the 0 to 1 range of its parts. The higher
    // frequencies add finer detail, and the offsets keep the three grids from lining up at the
    // origin.
    return 0.75 * vn3(x, y) + 0.18 * vn3(2.1 * x + 7.3, 2.1 * y + 1.7) + 0.07 * vn3(4.4 * x + 3.1, 4.4 * y + 5.9);
}

int contourCase(double tl, double tr, double br, double bl, double v)
{
    // One bit per corner lying strictly above the level; a corner equal to it counts as below.
    // With only the top left above, the case is 8.
    return (tl > v ? 8 : 0) | (tr > v ? 4 : 0) | (br > v ? 2 : 0) | (bl > v ? 1 : 0);
}

// Looks up which cell edges the line joins: 0 is top, 1 right, 2 bottom, 3 left. Returns the
// number of segments, and leaves `out` untouched for a case outside 0 to 15.
int contourSegments(int caseNumber, std::array<ContourEdgePair, 2> &out)
{
    static constexpr ContourEdgePair none{-1, -1};
    // Indexed by contourCase, so the row order matters. Cases 5 and 10 have opposite corners above
    // the level and need two segments, each cutting off one of the high corners.
    static constexpr std::array<std::array<ContourEdgePair, 2>, 16> table{{
        {none, none},
        {ContourEdgePair{3, 2}, none},
        {ContourEdgePair{2, 1}, none},
        {ContourEdgePair{3, 1}, none},
        {ContourEdgePair{0, 1}, none},
        {ContourEdgePair{0, 1}, ContourEdgePair{3, 2}},
        {ContourEdgePair{0, 2}, none},
        {ContourEdgePair{3, 0}, none},
        {ContourEdgePair{3, 0}, none},
        {ContourEdgePair{0, 2}, none},
        {ContourEdgePair{3, 0}, ContourEdgePair{2, 1}},
        {ContourEdgePair{0, 1}, none},
        {ContourEdgePair{3, 1}, none},
        {ContourEdgePair{2, 1}, none},
        {ContourEdgePair{3, 2}, none},
        {none, none},
    }};
    if (caseNumber < 0 || caseNumber > 15)
        return 0;
    out = table[caseNumber];
    return (out[0].from >= 0 ? 1 : 0) + (out[1].from >= 0 ? 1 : 0);
}

namespace {
QPointF edgePoint(int edge, double tl, double tr, double br, double bl, double v, double x0, double y0, double cell)
{
    switch (edge) {
    case 0: return {x0 + (v - tl) / (tr - tl) * cell, y0};
    case 1: return {x0 + cell, y0 + (v - tr) / (br - tr) * cell};
    case 2: return {x0 + (v - bl) / (br - bl) * cell, y0 + cell};
    default: return {x0, y0 + (v - tl) / (bl - tl) * cell};
    }
}

template <typename Emit>
void cellSegments(double tl, double tr, double br, double bl, double v, double x0, double y0, double cell, Emit emit)
{
    std::array<ContourEdgePair, 2> pairs;
    const int count = contourSegments(contourCase(tl, tr, br, bl, v), pairs);
    for (int s = 0; s < count; ++s)
        emit(edgePoint(pairs[s].from, tl, tr, br, bl, v, x0, y0, cell),
             edgePoint(pairs[s].to, tl, tr, br, bl, v, x0, y0, cell));
}
} // namespace

QList<QLineF> contourCellSegments(double tl, double tr, double br, double bl, double v, double x0, double y0,
                                  double cell)
{
    QList<QLineF> lines;
    cellSegments(tl, tr, br, bl, v, x0, y0, cell, [&](QPointF a, QPointF b) { lines.append(QLineF(a, b)); });
    return lines;
}

bool isMajorLevel(int k)
{
    // Levels 1, 5, 9 and so on are major.
    return k % 4 == 1;
}

ContourGeometry contourGeometry(QSize size)
{
    ContourGeometry g;
    g.size = size;
    const int W = size.width(), H = size.height();
    if (W <= 0 || H <= 0)
        return g;
    const ContourStyle &cs = contourStyle;
    const int columns = cs.columns + 1;
    // Cells are square and sized from the width alone, so the height only decides how many rows
    // are needed.
    const double cell = double(W) / cs.columns;
    const int rows = int(std::ceil(H / cell));
    // The tracing loop runs through row `rows` and reads the sample line below it, hence two extra
    // lines. A height of 250 with cells of 100 gives 3 rows and 5 lines, indexed 0 to 4.
    const int lines = rows + 2;

    std::vector<double> samples(std::size_t(lines) * columns);
    for (int i = 0; i < lines; ++i)
        for (int j = 0; j < columns; ++j)
            samples[std::size_t(i) * columns + j] = contourField(j * cs.span / cs.columns, i * cs.span / cs.columns);

    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t N = sorted.size();
    // Levels are spread between the 3rd and 97th percentiles, so a few extreme samples do not
    // leave levels with hardly any line.
    const double lo = sorted[std::size_t(std::floor(0.03 * N))];
    const double hi = sorted[std::size_t(std::floor(0.97 * N))];

    const auto at = [&](int i, int j) { return samples[std::size_t(i) * columns + j]; };
    for (int k = 0; k < cs.levels; ++k) {
        // The half step centres each level in its band: with lo 0.2, hi 0.8 and 6 levels, the
        // first is 0.25 and the last 0.75.
        const double v = lo + (k + 0.5) * (hi - lo) / cs.levels;
        QPainterPath &path = g.levels[std::size_t(k)];
        for (int r = 0; r <= rows; ++r) {
            const double y0 = r * cell;
            for (int c = 0; c < cs.columns; ++c) {
                const double tl = at(r, c), tr = at(r, c + 1), br = at(r + 1, c + 1), bl = at(r + 1, c);
                cellSegments(tl, tr, br, bl, v, c * cell, y0, cell, [&path](QPointF a, QPointF b) {
                    // Every segment is a subpath of its own; segments of neighbouring cells meet
                    // because they interpolate the same shared edge.
                    path.moveTo(a);
                    path.lineTo(b);
                });
            }
        }
    }
    return g;
}

// Scales every pixel left of the fade's end by the fade's opacity at that column: the
// destination-in blend of the horizontal gradient, done only where something was drawn.
void fadeContourLayer(QImage &layer, qreal dpr, int logicalWidth)
{
    const ContourStyle &cs = contourStyle;
    const int width = layer.width();
    const double fadeEnd = cs.fadeEnd * logicalWidth;
    std::vector<quint32> factor;
    for (int x = 0; x < width; ++x) {
        const double at = (x + 0.5) / dpr; // pixel centre, in logical units
        // Columns from here on get no factor and keep their full opacity.
        if (at >= fadeEnd)
            break;
        const double opacity = cs.fadeLeft + (1.0 - cs.fadeLeft) * at / fadeEnd;
        // Fixed point where 256 means unchanged. With fadeLeft at 0.2, halfway through the fade
        // the opacity is 0.6 and the factor 154.
        factor.push_back(quint32(std::lround(opacity * 256.0)));
    }
    const int columns = int(factor.size());
    const auto scale = [](quint32 px, quint32 f) {
        // Scales two channels per multiplication, with a spare byte above each to hold the
        // product. Alpha is scaled along with the colours, as the premultiplied format requires.
        // With factor 128, a channel of 0x80 becomes 0x40.
        return (((px & 0x00ff00ffu) * f >> 8) & 0x00ff00ffu) | ((((px >> 8) & 0x00ff00ffu) * f) & 0xff00ff00u);
    };
    for (int y = 0; y < layer.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(layer.scanLine(y));
        int x = 0;
        // Nearly every pixel is empty: step over them two at a time.
        for (; x + 1 < columns; x += 2) {
            quint64 pair;
            std::memcpy(&pair, line + x, sizeof pair);
            if (!pair)
                continue;
            if (line[x])
                line[x] = scale(line[x], factor[std::size_t(x)]);
            if (line[x + 1])
                line[x + 1] = scale(line[x + 1], factor[std::size_t(x + 1)]);
        }
        // An odd number of columns leaves one pixel that the pair loop did not reach.
        if (x < columns && line[x])
            line[x] = scale(line[x], factor[std::size_t(x)]);
    }
}

namespace {

void renderInto(QImage &layer, const ContourGeometry &g, qreal dpr, bool dark, const QColor &ink, const QColor &accent)
{
    const ContourStyle &cs = contourStyle;
    // A plain clear; QImage::fill hands big images to worker threads, which costs more than it saves here.
    std::memset(layer.bits(), 0, std::size_t(layer.sizeInBytes()));
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < cs.levels; ++k) {
        const bool major = isMajorLevel(k);
        QColor color = major ? accent : ink;
        const double opacity = dark ? (major ? cs.darkMajor : cs.darkMinor) : (major ? cs.lightMajor : cs.lightMinor);
        // Multiplies the colour's own alpha, so a theme colour that is already translucent stays
        // proportionally fainter.
        color.setAlphaF(float(color.alphaF() * opacity));
        p.setPen(QPen(color, major ? cs.majorWidth : cs.minorWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawPath(g.levels[std::size_t(k)]);
    }
    // Painting must be finished before the fade edits the pixels directly.
    p.end();
    fadeContourLayer(layer, dpr, g.size.width());
}

QImage newLayer(QSize size, qreal dpr)
{
    // Rounds up so that a fractional ratio still covers the last logical pixel: 101 units at 1.5
    // need 152 pixels. Setting the ratio lets the painter work in logical units.
    QImage layer(qCeil(size.width() * dpr), qCeil(size.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    return layer;
}
} // namespace

// Allocates its own layer, unlike paintContours, so worker threads can run it side by side. An
// empty size gives a null image.
QImage renderContours(const ContourGeometry &g, qreal dpr, bool dark, const QColor &ink, const QColor &accent)
{
    if (g.size.width() <= 0 || g.size.height() <= 0)
        return {};
    QImage layer = newLayer(g.size, dpr);
    renderInto(layer, g, dpr, dark, ink, accent);
    return layer;
}

void paintContours(QPainter &p, QSize size, bool dark, const QColor &ink, const QColor &accent)
{
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // One scratch layer, kept between calls: a fresh buffer of this size costs more to map than to draw.
    static QImage scratch;
    // The null image of the first call fails this test too, so the layer is created here.
    if (scratch.devicePixelRatio() != dpr || scratch.width() != qCeil(size.width() * dpr)
        || scratch.height() != qCeil(size.height() * dpr))
        scratch = newLayer(size, dpr);
    renderInto(scratch, contourGeometry(size), dpr, dark, ink, accent);
    p.drawImage(QPointF(0, 0), scratch);
}

ContoursBackground::ContoursBackground(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setAutoFillBackground(true);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

ContoursBackground::~ContoursBackground()
{
    // A picture still being drawn only holds its own copies; let it finish unseen.
    for (QFutureWatcher<QImage> *job : _jobs)
        if (job)
            job->disconnect(this);
}

// Replaces the child shown over the contours; null just removes it. The previous child is deleted
// later from the event loop, so callers must not keep using it.
void ContoursBackground::setChild(QWidget *child)
{
    if (child == _child)
        return;
    if (_child) {
        layout()->removeWidget(_child);
        _child->deleteLater();
    }
    _child = child;
    if (_child)
        layout()->addWidget(_child);
}

// Gathers everything a picture depends on. An input added to the drawing must be added here too,
// or a stale picture would be taken as current.
ContoursBackground::Key ContoursBackground::_keyFor(bool dark) const
{
    const Fz &t = dark ? Fz::dark() : Fz::light();
    return {size(), devicePixelRatioF(), dark, t.ink, t.accent};
}

bool ContoursBackground::pending() const
{
    for (int slot = 0; slot < 2; ++slot)
        if (_jobs[slot] && _jobs[slot]->isRunning())
            return true;
    return false;
}

void ContoursBackground::_startJob(int slot, const Key &key)
{
    // A reference to the slot's pointer, so the watcher created below is stored in `_jobs`.
    QFutureWatcher<QImage> *&job = _jobs[slot];
    if (job && job->isRunning())
        return; // its answer will show whether another is needed
    if (!job) {
        job = new QFutureWatcher<QImage>(this);
        connect(job, &QFutureWatcher<QImage>::finished, this, [this, slot] {
            Layer &layer = _layers[slot];
            layer.image = _jobs[slot]->result();
            // Records the key the job was started with, not the present one. If the widget was
            // resized meanwhile, the repaint requested below finds a mismatch and starts another
            // job.
            layer.key = _jobKeys[slot];
            ++_renders;
            update();
        });
    }
    _jobKeys[slot] = key;
    // The key is captured by value, so the worker never reads the widget.
    job->setFuture(QtConcurrent::run([key] {
        return renderContours(contourGeometry(key.size), key.dpr, key.dark, key.ink, key.accent);
    }));
}

// Returns the slot's picture at once, even if it is null or belongs to an older key, and asks for
// a new one on a mismatch.
const QImage &ContoursBackground::_layer(bool dark)
{
    const int slot = dark ? 1 : 0;
    const Key key = _keyFor(dark);
    Layer &layer = _layers[slot];
    if (layer.key == key)
        return layer.image;
    // Every picture is drawn aside, the first one too: the window's first frame does not wait
    // for it, and the faint lines appear a few milliseconds later.
    _startJob(slot, key);
    return layer.image;
}

void ContoursBackground::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    const qreal darkness = Theme::instance().darkness();
    QPainter p(this);
    // Both pictures are drawn only during a theme transition: darkness 0.25 paints light at 0.75
    // and dark at 0.25. At either end the other theme's picture is not even requested.
    if (darkness < 1.0) {
        p.setOpacity(1.0 - darkness);
        if (const QImage &light = _layer(false); !light.isNull())
            p.drawImage(QPointF(0, 0), light);
    }
    if (darkness > 0.0) {
        p.setOpacity(darkness);
        if (const QImage &dark = _layer(true); !dark.isNull())
            p.drawImage(QPointF(0, 0), dark);
    }
}

#pragma once

#include <QColor>
#include <QFutureWatcher>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QWidget>

#include <array>

class QPainter;

// One octave of value noise on a 32-bit integer hash, in [0, 1].
double vn3(double x, double y);
// Three octaves of vn3: the height field whose contour lines are drawn.
double contourField(double x, double y);

// Marching squares. Edges: 0 top, 1 right, 2 bottom, 3 left.
struct ContourEdgePair {
    int from;
    int to;
};
// 8 when tl is above v, + 4 for tr, + 2 for br, + 1 for bl.
int contourCase(double tl, double tr, double br, double bl, double v);
// The segments of a case (0, 1 or 2) written to out; saddles 5 and 10 always give two.
int contourSegments(int caseNumber, std::array<ContourEdgePair, 2> &out);
// The segments of one cell whose top-left corner is (x0, y0).
QList<QLineF> contourCellSegments(double tl, double tr, double br, double bl, double v, double x0, double y0,
                                  double cell);

struct ContourStyle {
    int columns = 56;             // cells across, whatever the width
    double span = 5.0;            // noise units across the width
    int levels = 9;
    double majorWidth = 1.4;
    double minorWidth = 1.0;
    double lightMajor = 0.18, lightMinor = 0.07;
    double darkMajor = 0.14, darkMinor = 0.05;
    double fadeLeft = 0.20;       // opacity kept at the left edge
    double fadeEnd = 0.85;        // fraction of the width where the lines reach full opacity
};
inline constexpr ContourStyle contourStyle;

// The nine level paths of an area; they depend on the size only.
struct ContourGeometry {
    QSize size;
    std::array<QPainterPath, 9> levels;
};
ContourGeometry contourGeometry(QSize size);
bool isMajorLevel(int k);

// Draws the contour picture of an area of `size` at the painter's origin, through a layer of its own.
void paintContours(QPainter &p, QSize size, bool dark, const QColor &ink, const QColor &accent);
// The fade towards the left applied to a premultiplied layer: what a destination-in fill with
// the horizontal gradient (20 % at the left edge, opaque from 85 % of the width) gives.
void fadeContourLayer(QImage &layer, qreal devicePixelRatio, int logicalWidth);
// The layer itself (premultiplied ARGB), at the device pixel ratio; null for an empty size.
QImage renderContours(const ContourGeometry &geometry, qreal devicePixelRatio, bool dark, const QColor &ink,
                      const QColor &accent);

// The contour drawing under one child that fills the area. The picture is kept and computed
// again only when the size changes or an appearance is first needed; a theme change fades
// between the light and the dark picture instead of drawing one per step. After the first
// picture, new sizes are drawn on a worker thread while the previous picture stays shown,
// so resizing a large window never waits for it.
class ContoursBackground : public QWidget {
    Q_OBJECT
public:
    explicit ContoursBackground(QWidget *parent = nullptr);
    ~ContoursBackground() override;

    void setChild(QWidget *child);
    QWidget *child() const { return _child; }
    // How many pictures were drawn (the cost that the cache avoids).
    int renderCount() const { return _renders; }
    // Whether a picture for the current size is still being drawn.
    bool pending() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Key {
        QSize size;
        qreal dpr = 0;
        bool dark = false;
        QColor ink;
        QColor accent;
        bool operator==(const Key &other) const = default;
    };
    struct Layer {
        QImage image;
        Key key;
    };
    Key _keyFor(bool dark) const;
    const QImage &_layer(bool dark);
    void _startJob(int slot, const Key &key);

    QWidget *_child = nullptr;
    Layer _layers[2];
    QFutureWatcher<QImage> *_jobs[2] = {nullptr, nullptr};
    Key _jobKeys[2];
    int _renders = 0;
};

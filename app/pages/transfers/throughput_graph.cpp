/*
 * Paints the feed's recent download and send samples as two filled curves and shows the current
 * figures beside them as text. Both widgets hold a reference to the same GlanceFeed and read it
 * afresh when they paint or refresh, so the feed must outlive them. Its sampled signal reaches the
 * strip, which updates the label and then asks the graph to repaint; the graph itself connects
 * only to theme changes. Painting and the hover tip use the same plot rectangle and time scale, so
 * a tip describes the curve under the pointer.
 */
#include "pages/transfers/throughput_graph.h"

#include "models/glance_feed.h"
#include "theme/components/plain_label.h"
#include "theme/format.h"
#include "theme/fz.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {
struct GraphStyle {
    int height = 64;
    int minWidth = 160;
    qreal line = 1.6;
    qreal fill = 0.14;        // opacity of the area under a curve
    qreal headroom = 1.15;    // above the highest point
    qreal radius = 10;
    int pad = 8;
    int legendPixels = 11;
    int quietPixels = 13;
    // Tokens are pointers to members of Fz, resolved against the current theme while painting, so
    // a theme change needs nothing but a repaint.
    FzToken down = &Fz::accent;   // as a download's card
    FzToken up = &Fz::ok;         // as a send's card
};
constexpr GraphStyle kGraph;

struct StripStyle {
    int gap = 16;
    int figuresWidth = 230;
};
constexpr StripStyle kStrip;

QString speed(qint64 bytesPerSecond) { return humanSize(double(bytesPerSecond)) + QStringLiteral("/s"); }
} // namespace

QString throughputFigures(qint64 down, qint64 up)
{
    return QStringLiteral("Réception ") + speed(down) + QStringLiteral(", envoi ") + speed(up);
}

ThroughputGraph::ThroughputGraph(const GlanceFeed &feed, QWidget *parent) : QWidget(parent), _feed(feed)
{
    setAccessibleName(QStringLiteral("Débit des deux dernières minutes"));
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

QSize ThroughputGraph::sizeHint() const { return {kGraph.minWidth * 3, kGraph.height}; }
QSize ThroughputGraph::minimumSizeHint() const { return {kGraph.minWidth, kGraph.height}; }

QRectF ThroughputGraph::_plot() const
{
    // The top margin also holds the legend row: 8 + 11 + 4 puts the plot 23 units down, which
    // leaves it 33 units tall at the preferred height of 64.
    return QRectF(rect()).adjusted(kGraph.pad, kGraph.pad + kGraph.legendPixels + 4, -kGraph.pad, -kGraph.pad);
}

void ThroughputGraph::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.card);
    p.drawRoundedRect(QRectF(rect()), kGraph.radius, kGraph.radius);

    const QRectF plot = _plot();
    const glance::Throughput &data = _feed.throughput();
    p.setPen(QPen(t.line, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());

    // The code below takes samples.back(), so it relies on quiet() being true when there are no
    // samples.
    if (data.quiet()) {
        p.setPen(t.muted);
        p.setFont(nunito(kGraph.quietPixels, 500));
        p.drawText(QRectF(rect()), Qt::AlignCenter, QStringLiteral("Rien ne circule en ce moment."));
        return;
    }

    // Legend: which colour is which direction.
    p.setFont(nunito(kGraph.legendPixels, 700));
    qreal x = kGraph.pad;
    const qreal legendY = kGraph.pad + kGraph.legendPixels / 2.0;
    for (const auto &[token, text] : {std::pair{kGraph.down, QStringLiteral("Réception")},
                                      std::pair{kGraph.up, QStringLiteral("Envoi")}}) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.*token);
        p.drawEllipse(QPointF(x + 4, legendY + 1), 3.5, 3.5);
        p.setPen(t.muted);
        const QRectF box(x + 12, kGraph.pad - 2, 200, kGraph.legendPixels + 6);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        x += 12 + p.fontMetrics().horizontalAdvance(text) + 14;
    }
    p.setPen(t.muted);
    p.drawText(QRectF(x, kGraph.pad - 2, 300, kGraph.legendPixels + 6), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("· deux dernières minutes"));
    p.drawText(QRectF(kGraph.pad, kGraph.pad - 2, width() - 2 * kGraph.pad, kGraph.legendPixels + 6),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("max ") + speed(data.peak()));

    const auto &samples = data.samples();
    const qint64 end = samples.back().at;
    // The floor of 1 keeps the scale from dividing by zero. With a peak of 1000, top is 1150 and
    // the highest point reaches about 87% of the plot height.
    const double top = std::max<double>(1.0, double(data.peak()) * kGraph.headroom);
    // Age counts back from the newest sample, not from the clock: the newest sits on the right
    // edge, one kWindowMs older on the left edge. The curve therefore stays still between samples.
    const auto at = [&](const glance::Throughput::Sample &s, qint64 value) {
        const double age = double(end - s.at) / double(glance::Throughput::kWindowMs);
        return QPointF(plot.right() - age * plot.width(), plot.bottom() - double(value) / top * plot.height());
    };
    // One run of joined samples per stretch without a gap; sends drawn under downloads.
    for (const bool down : {false, true}) {
        const QColor colour = t.*(down ? kGraph.down : kGraph.up);
        std::size_t first = 0;
        while (first < samples.size()) {
            std::size_t last = first;
            // This relies on samples being in time order. A sample with a gap on both sides forms
            // a run of its own, with first equal to last.
            while (last + 1 < samples.size() && samples[last + 1].at - samples[last].at <= glance::Throughput::kGapMs)
                ++last;
            QPainterPath curve;
            for (std::size_t i = first; i <= last; ++i) {
                const QPointF point = at(samples[i], down ? samples[i].flow.down : samples[i].flow.up);
                if (i == first)
                    curve.moveTo(point);
                else
                    curve.lineTo(point);
            }
            // The area is a copy, so the stroke drawn later follows the open curve alone and not
            // the baseline or the sides.
            QPainterPath area = curve;
            area.lineTo(at(samples[last], 0));
            area.lineTo(at(samples[first], 0));
            area.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(colour, kGraph.fill));
            p.drawPath(area);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(colour, kGraph.line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(curve);
            first = last + 1;
        }
    }
}

QString ThroughputGraph::tipAt(QPoint point) const
{
    const glance::Throughput &data = _feed.throughput();
    const QRectF plot = _plot();
    // One unit of slack on each side keeps the edge samples reachable, and the width test protects
    // the division below in a very narrow widget.
    if (data.quiet() || plot.width() <= 0 || point.x() < plot.left() - 1 || point.x() > plot.right() + 1)
        return {};
    const qint64 end = data.samples().back().at;
    // The inverse of the horizontal scale in paintEvent: halfway across the plot gives half of
    // kWindowMs.
    const double age = (plot.right() - point.x()) / plot.width() * double(glance::Throughput::kWindowMs);
    const glance::Throughput::Sample *sample = data.nearest(end - qint64(age));
    if (!sample)
        return {};
    // The age shown is that of the sample found, not of the pointer, in whole seconds cut down:
    // 1999 ms reads as 1 s, and 999 ms as the present.
    const qint64 seconds = (end - sample->at) / 1000;
    const QString when = seconds < 1 ? QStringLiteral("À l'instant") : QStringLiteral("Il y a %1 s").arg(seconds);
    return when + QStringLiteral(" : ") + throughputFigures(sample->flow.down, sample->flow.up);
}

bool ThroughputGraph::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = tipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // The event counts as handled even without a tip, so QWidget's own tooltip handling does
        // not run.
        return true;
    }
    return QWidget::event(event);
}

ThroughputStrip::ThroughputStrip(const GlanceFeed &feed, QWidget *parent)
    : QWidget(parent), _feed(feed), _graph(new ThroughputGraph(feed, this)), _figures(new PlainLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kStrip.gap);
    row->addWidget(_graph, 1);
    _figures->setObjectName(QStringLiteral("throughputFigures"));
    _figures->setFont(textFont(TextStyle::BodyMedium));
    _figures->setFixedWidth(kStrip.figuresWidth);
    _figures->setWordWrap(false);
    row->addWidget(_figures, 0, Qt::AlignVCenter);
    connect(&feed, &GlanceFeed::sampled, this, &ThroughputStrip::refresh);
    // Fills the label at once, without waiting for the next sample.
    refresh();
}

void ThroughputStrip::refresh()
{
    const glance::Flow now = _feed.throughput().latest();
    const QString text = throughputFigures(now.down, now.up);
    if (_figures->text() != text) {
        _figures->setText(text);
        _figures->setAccessibleName(text);
    }
    // The graph repaints even when the figures are the same, because a new sample still shifts the
    // curves to the left.
    _graph->update();
}

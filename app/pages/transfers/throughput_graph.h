#pragma once

#include <QWidget>

class GlanceFeed;
class PlainLabel;

// Download and send speed over the last two minutes, as the polls of the queue measured them:
// our own painted curves in the theme's tokens, a quiet line when nothing moves, the value of a
// moment on hover.
class ThroughputGraph : public QWidget
{
    Q_OBJECT
public:
    explicit ThroughputGraph(const GlanceFeed &feed, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // What the tooltip says at a point of the widget; empty where no sample lies near.
    QString tipAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRectF _plot() const;
    const GlanceFeed &_feed;
};

// The graph with the current figures beside it, as one line a screen reader reads whole:
// "Réception 4,2 Mo/s, envoi 0 o/s".
class ThroughputStrip : public QWidget
{
    Q_OBJECT
public:
    explicit ThroughputStrip(const GlanceFeed &feed, QWidget *parent = nullptr);
    ThroughputGraph *graph() const { return _graph; }
    PlainLabel *figures() const { return _figures; }
    // Follows the feed's latest sample.
    void refresh();

private:
    const GlanceFeed &_feed;
    ThroughputGraph *_graph;
    PlainLabel *_figures;
};

// "Réception 4,2 Mo/s, envoi 0 o/s".
QString throughputFigures(qint64 down, qint64 up);

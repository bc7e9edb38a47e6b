/*
 * Passes each poll's transfers to the throughput samples and the queue progress, then signals what
 * changed.
 */
#include "models/glance_feed.h"

#include <QElapsedTimer>

namespace {
qint64 steadyNow()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.elapsed();
}
} // namespace

GlanceFeed &GlanceFeed::instance()
{
    // Never deleted, so it outlives static destructors at exit.
    static GlanceFeed *feed = new GlanceFeed;
    return *feed;
}

GlanceFeed::GlanceFeed(QObject *parent) : QObject(parent), _clock(steadyNow) {}

// An empty function restores the steady clock.
void GlanceFeed::setClock(std::function<qint64()> clock) { _clock = clock ? std::move(clock) : steadyNow; }

void GlanceFeed::take(const std::vector<glance::Item> &items) { take(items, _clock()); }

void GlanceFeed::take(const std::vector<glance::Item> &items, qint64 atMs)
{
    _throughput.add(atMs, glance::flowOf(items));
    // Must be a copy: a reference could follow the update and hide the change.
    const glance::View before = _progress.view();
    const glance::View &after = _progress.update(items);
    Q_EMIT sampled();
    // Most polls change nothing the taskbar shows: nothing goes further then.
    if (!(after == before))
        Q_EMIT viewChanged(after);
}

void GlanceFeed::reset()
{
    _throughput.clear();
    _progress.reset();
}

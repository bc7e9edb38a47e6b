#pragma once

#include "models/transfer_glance.h"

#include <QObject>

#include <functional>
#include <vector>

// Where every poll of "/api/transfers" leaves what it read, for the throughput graph and the
// taskbar entry: the screen's polls while it is shown, the transfer watch's while it is not.
class GlanceFeed : public QObject
{
    Q_OBJECT
public:
    static GlanceFeed &instance();
    explicit GlanceFeed(QObject *parent = nullptr);

    // One poll's queue, at the steady clock's time.
    void take(const std::vector<glance::Item> &items);
    void take(const std::vector<glance::Item> &items, qint64 atMs);

    const glance::Throughput &throughput() const { return _throughput; }
    const glance::View &view() const { return _progress.view(); }
    // Transfers of the batch are still to be followed, so the queue is worth reading.
    bool open() const { return _progress.open(); }
    // Milliseconds of a steady clock (tests give their own).
    qint64 now() const { return _clock(); }
    void setClock(std::function<qint64()> clock);
    void reset();

Q_SIGNALS:
    void sampled();
    void viewChanged(const glance::View &view);

private:
    glance::Throughput _throughput;
    glance::QueueProgress _progress;
    std::function<qint64()> _clock;
};

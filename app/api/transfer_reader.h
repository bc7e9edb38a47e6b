#pragma once

#include "models/transfer_queue.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <memory>

class GlanceFeed;

// The one reader of the agent's queue: the transfers screen's polls and the transfer watch ask
// through it, it parses each answer once away from the window and hands the same queue to every
// listener and to the taskbar's feed. Readings are ordered by when they were asked: one that
// comes back after a newer one was taken is dropped, so the queue never moves backwards.
class TransferReader : public QObject
{
    Q_OBJECT
public:
    using Queue = std::shared_ptr<const TransferQueue>;

    static TransferReader &instance();
    explicit TransferReader(GlanceFeed &feed, QObject *parent = nullptr);

    // Asks for the queue once; true when this reading was taken (a failure, a body that is not a
    // queue or a newer reading taken first leave everything as it was).
    QCoro::Task<bool> read();

    // The latest reading taken; null before the first.
    const Queue &latest() const { return _latest; }
    GlanceFeed &feed() const { return _feed; }
    // Readings asked for that have not yet come to an end, taken or not.
    int reading() const { return _reading; }

Q_SIGNALS:
    void taken(const TransferReader::Queue &queue);
    // A reading came to its end, taken or not; sent from the event loop, after the reading.
    void readingEnded();

private:
    GlanceFeed &_feed;
    Queue _latest;
    quint64 _asked = 0;   // readings asked for so far
    quint64 _taken = 0;   // the order of the latest reading taken
    int _reading = 0;
};

#pragma once

#include "models/transfer_queue.h"

#include <QHash>
#include <QJsonArray>
#include <QString>
#include <QStringList>

// What the transfer watch takes from each reading of the queue: the notices' changes and the
// transfers that ended, for screen readers; and whether the queue is worth reading at all.
namespace transfer_watch {

struct Outcome {
    QJsonArray done, failed;   // transfers that reached that state since the notices last looked
    QStringList ended;         // "NAME : its state" of each transfer that ended since the last reading
};

// States of a transfer that the watch keeps following.
bool isLive(const QString &state);

class Watch
{
public:
    // `notify`: whether notices are wanted; without them their states are neither recorded nor
    // compared, so turned back on they compare with what they knew.
    Outcome take(const TransferQueue &queue, bool notify);

    // The queue is worth reading: the agent counts transfers moving, or a state the notices
    // recorded is still live, or the latest reading held something live (for screen readers).
    bool due(qint64 active, bool notify) const;
    // A reading was taken: what ends from now on is news.
    bool hasRead() const { return _read; }

private:
    QHash<qint64, QString> _notified;   // recorded only while notices are on
    QHash<qint64, QString> _spoken;     // as screen readers last heard them
    int _notifiedLive = 0;              // recorded states that are live
    bool _spokenLive = false;           // the latest reading held something live
    bool _read = false;                 // what the first reading held had ended before
};

} // namespace transfer_watch

#pragma once

#include "models/transfer_glance.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the transfer watch takes from one reading of the queue: the taskbar's items, the notices'
// changes and the transfers that ended, for screen readers. Read away from the window, since the
// queue can hold tens of thousands of transfers.
namespace transfer_watch {

// What the previous readings left, to compare the next one with.
struct Known {
    QHash<qint64, QString> notified;   // the notices' states, recorded only while notices are on
    QHash<qint64, QString> spoken;     // the states of the last reading, as screen readers heard them
    bool read = false;                 // the queue was read once: what it held then had ended before
};

struct Reading {
    std::vector<glance::Item> items;   // by id
    Known known;
    QJsonArray done, failed;           // transfers that reached that state since the notices last looked
    QStringList ended;                 // "NAME : its state" of each transfer that ended since the last reading
    bool live = false;                 // something runs, waits in the queue or retries
};

// `notify`: whether notices are wanted; without them their states are neither recorded nor
// compared. Nothing when the body is not a JSON array.
std::optional<Reading> read(const QByteArray &body, const Known &before, bool notify);

// States of a transfer that the watch keeps following.
bool isLive(const QString &state);

} // namespace transfer_watch

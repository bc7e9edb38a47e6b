#pragma once

#include "models/transfer_glance.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QString>

#include <optional>
#include <vector>

// What the transfer watch takes from one reading of the queue while the transfers screen is not
// shown: the taskbar's items and the notices' changes. Read away from the window, since the
// queue can hold tens of thousands of transfers.
namespace transfer_watch {

struct Reading {
    std::vector<glance::Item> items;   // by id
    QHash<qint64, QString> states;     // each transfer's state, to compare the next reading with
    QJsonArray done, failed;           // transfers that reached that state since the last reading
    bool live = false;                 // something runs, waits in the queue or retries
};

// `previous` is the last reading's states, `notify` whether notices are wanted: without them no
// state is recorded and nothing is compared. Nothing when the body is not a JSON array.
std::optional<Reading> read(const QByteArray &body, const QHash<qint64, QString> &previous, bool notify);

// States of a transfer that the watch keeps following.
bool isLive(const QString &state);

} // namespace transfer_watch

#pragma once

#include "api/reply.h"
#include "models/transfer_glance.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The agent's queue as the transfers screen reads it: one entry per transfer id (a repeated id
// keeps its first place) with its key, and whether anything finished. Read from the reply's
// bytes away from the window, so a long queue never holds the screen. The queue keeps the
// answer's text and where each transfer lies in it rather than the parsed tree, which takes
// several times the room: an entry is parsed again when a card needs it.
struct TransferQueue {
    QByteArray body;
    std::vector<std::pair<qsizetype, qsizetype>> spans;   // start and length of each entry shown
    std::vector<qint64> ids;     // as the agent sent them, repeats included
    QStringList keys;            // the id of each entry shown, as text
    bool finished = false;
    // For each entry shown, the bulk actions its state allows (bit 1 << action), and how many
    // entries allow each: read with the rest, so the buttons cost nothing per poll.
    std::vector<quint8> bulkAllowed;
    std::array<int, 3> bulkCounts{};
    // What the throughput graph and the taskbar read of each entry shown, by id.
    std::vector<glance::Item> glance;
    // The state of each entry shown, for the transfer watch.
    QStringList states;

    int count() const { return int(spans.size()); }
    QJsonObject at(int index) const;

    static TransferQueue read(const QJsonArray &list);
    // Nothing when the body is not a JSON array (the screen keeps what it shows).
    static std::optional<TransferQueue> fromBytes(const QByteArray &body);
    // How many answers were parsed since the program started: each reading is parsed once.
    static int parses();
};


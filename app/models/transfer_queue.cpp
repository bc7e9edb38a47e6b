#include "models/transfer_queue.h"

#include "api/json.h"
#include "api/reply.h"
#include "models/transfer_bulk.h"
#include "models/transfers_state.h"

#include <QJsonDocument>
#include <QSet>

#include <atomic>

namespace {
std::atomic<int> parsed{0};
} // namespace

// The index counts entries shown, not those in ids; one out of range, negative included, throws.
// The bytes are borrowed from body without a copy, which holds because parsing ends before the
// call returns.
QJsonObject TransferQueue::at(int index) const
{
    const auto [start, length] = spans.at(std::size_t(index));
    return QJsonDocument::fromJson(QByteArray::fromRawData(body.constData() + start, length)).object();
}

TransferQueue TransferQueue::read(const QJsonArray &list)
{
    return *fromBytes(json::compactText(QJsonDocument(list)));
}

int TransferQueue::parses() { return parsed.load(); }

std::optional<TransferQueue> TransferQueue::fromBytes(const QByteArray &body)
{
    parsed.fetch_add(1);
    TransferQueue queue;
    std::vector<std::pair<qsizetype, qsizetype>> all = arrayElementSpans(body);
    std::vector<quint8> allowed;
    std::vector<glance::Item> items;
    QStringList states;
    const auto reserve = [&](qsizetype n) {
        queue.ids.reserve(std::size_t(n));
        allowed.reserve(std::size_t(n));
        items.reserve(std::size_t(n));
        states.reserve(n);
    };
    const auto take = [&](const QJsonValue &value) {
        const QJsonObject t = json::object(value);
        queue.ids.push_back(transfers::id(t));
        states.append(transfers::state(t));
        queue.finished = queue.finished || transfers::isFinished(states.constLast());
        quint8 mask = 0;
        for (const BulkAction action : kBulkActions)
            if (bulk::allows(action, t))
                mask |= quint8(1u << int(action));
        allowed.push_back(mask);
        items.push_back(glance::itemOf(t));
    };
    // A thousand entries are parsed at a time: the tree of a long queue (several times its text)
    // never exists whole, or every poll would swell the resident memory by that much.
    if (eachListElement(body, all, reserve, take)) {
        queue.body = body;
    } else {
        queue.ids.clear();
        allowed.clear();
        items.clear();
        states.clear();
        queue.finished = false;
        QJsonArray list;
        try {
            list = expectArray(decodeReply(body), "/api/transfers");
        } catch (const std::exception &) {
            return std::nullopt;
        }
        if (qsizetype(all.size()) == list.size()) {
            queue.body = body;
        } else {
            // Text the scan cannot follow element by element is written out again as it was read.
            queue.body = json::compactText(QJsonDocument(list));
            all = arrayElementSpans(queue.body);
        }
        reserve(list.size());
        for (const QJsonValue &value : std::as_const(list))
            take(value);
    }
    QSet<qint64> seen;
    seen.reserve(qsizetype(queue.ids.size()));
    queue.keys.reserve(qsizetype(queue.ids.size()));
    queue.spans.reserve(all.size());
    queue.bulkAllowed.reserve(all.size());
    queue.glance.reserve(all.size());
    queue.states.reserve(qsizetype(all.size()));
    for (std::size_t i = 0; i < queue.ids.size(); ++i) {
        const qint64 id = queue.ids[i];
        if (seen.contains(id))
            continue;
        seen.insert(id);
        queue.spans.push_back(all[i]);
        queue.bulkAllowed.push_back(allowed[i]);
        queue.glance.push_back(items[i]);
        queue.states.append(states.at(qsizetype(i)));
        for (const BulkAction action : kBulkActions)
            if (allowed[i] & (1u << int(action)))
                ++queue.bulkCounts[std::size_t(action)];
        queue.keys.append(QString::number(id));
    }
    // The batch walks the queue by id; sorted here, away from the window, each poll costs one pass.
    glance::sortById(queue.glance);
    return queue;
}

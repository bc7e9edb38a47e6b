#include "models/transfer_watch.h"

#include "api/json.h"
#include "api/reply.h"
#include "models/transfers_state.h"

namespace transfer_watch {

bool isLive(const QString &state)
{
    return state == QLatin1String("running") || state == QLatin1String("queued") || state == QLatin1String("retrying");
}

std::optional<Reading> read(const QByteArray &body, const Known &before, bool notify)
{
    QJsonArray list;
    try {
        list = expectArray(decodeReply(body), "/api/transfers");
    } catch (const std::exception &) {
        return std::nullopt;
    }
    Reading reading;
    reading.items.reserve(std::size_t(list.size()));
    reading.known.read = true;
    // Switched off, the notices keep what they knew; back on, they compare with it.
    reading.known.notified = before.notified;
    reading.known.spoken.reserve(list.size());
    for (const QJsonValue &value : std::as_const(list)) {
        const QJsonObject transfer = json::object(value);
        reading.items.push_back(glance::itemOf(transfer));
        const qint64 id = transfers::id(transfer);
        const QString state = transfers::state(transfer);
        reading.live = reading.live || isLive(state);

        // Screen readers hear every end; one first seen already over began and ended between two
        // readings, unless this is the first reading, where it had ended before.
        const auto spoken = before.spoken.constFind(id);
        const bool over = state == QLatin1String("done") || state == QLatin1String("failed");
        if (over && (spoken != before.spoken.constEnd() ? *spoken != state : before.read))
            reading.ended.append(json::toString(transfer.value(QLatin1String("name"))) + QStringLiteral(" : ")
                                 + transfers::stateLabel(transfer).text);
        reading.known.spoken.insert(id, state);

        if (!notify)
            continue;
        const auto notified = before.notified.constFind(id);
        reading.known.notified.insert(id, state);
        // A transfer seen for the first time is only recorded.
        if (notified == before.notified.constEnd() || *notified == state)
            continue;
        if (state == QLatin1String("done"))
            reading.done.append(transfer);
        else if (state == QLatin1String("failed"))
            reading.failed.append(transfer);
    }
    glance::sortById(reading.items);
    return reading;
}

} // namespace transfer_watch

#include "models/transfer_watch.h"

#include "api/json.h"
#include "api/reply.h"
#include "models/transfers_state.h"

namespace transfer_watch {

bool isLive(const QString &state)
{
    return state == QLatin1String("running") || state == QLatin1String("queued") || state == QLatin1String("retrying");
}

std::optional<Reading> read(const QByteArray &body, const QHash<qint64, QString> &previous, bool notify)
{
    QJsonArray list;
    try {
        list = expectArray(decodeReply(body), "/api/transfers");
    } catch (const std::exception &) {
        return std::nullopt;
    }
    Reading reading;
    reading.items.reserve(std::size_t(list.size()));
    if (notify)
        reading.states = previous;
    for (const QJsonValue &value : std::as_const(list)) {
        const QJsonObject transfer = json::object(value);
        reading.items.push_back(glance::itemOf(transfer));
        if (!notify)
            continue;
        const qint64 id = transfers::id(transfer);
        const QString state = transfers::state(transfer);
        const auto before = previous.constFind(id);
        reading.states.insert(id, state);
        // A transfer seen for the first time is only recorded.
        if (before == previous.constEnd() || *before == state)
            continue;
        if (state == QLatin1String("done"))
            reading.done.append(transfer);
        else if (state == QLatin1String("failed"))
            reading.failed.append(transfer);
    }
    for (const QString &state : std::as_const(reading.states))
        reading.live = reading.live || isLive(state);
    glance::sortById(reading.items);
    return reading;
}

} // namespace transfer_watch

#include "models/transfer_watch.h"

#include "api/json.h"
#include "models/transfers_state.h"

namespace transfer_watch {

bool isLive(const QString &state)
{
    return state == QLatin1String("running") || state == QLatin1String("queued") || state == QLatin1String("retrying");
}

bool Watch::due(qint64 active, bool notify) const
{
    return active > 0 || (notify && _notifiedLive > 0) || _spokenLive;
}

Outcome Watch::take(const TransferQueue &queue, bool notify)
{
    Outcome outcome;
    const bool firstReading = !_read;
    _read = true;
    _spokenLive = false;
    for (int i = 0; i < queue.count(); ++i) {
        const qint64 id = queue.keys.at(i).toLongLong();
        const QString &state = queue.states.at(i);
        const bool live = isLive(state);
        _spokenLive = _spokenLive || live;

        // Screen readers hear every end; one first seen already over began and ended between two
        // readings, unless this is the first reading, where it had ended before.
        const bool over = state == QLatin1String("done") || state == QLatin1String("failed");
        auto spoken = _spoken.find(id);
        const bool changed = spoken == _spoken.end() ? !firstReading : *spoken != state;
        if (over && changed) {
            const QJsonObject transfer = queue.at(i);
            outcome.ended.append(json::toString(transfer.value(QLatin1String("name"))) + QStringLiteral(" : ")
                                 + transfers::stateLabel(transfer).text);
        }
        if (spoken == _spoken.end())
            _spoken.insert(id, state);
        else if (*spoken != state)
            *spoken = state;

        if (!notify)
            continue;
        auto notified = _notified.find(id);
        // A transfer seen for the first time is only recorded.
        if (notified == _notified.end()) {
            _notified.insert(id, state);
            _notifiedLive += live;
            continue;
        }
        if (*notified == state)
            continue;
        _notifiedLive += int(live) - int(isLive(*notified));
        *notified = state;
        if (state == QLatin1String("done"))
            outcome.done.append(queue.at(i));
        else if (state == QLatin1String("failed"))
            outcome.failed.append(queue.at(i));
    }
    return outcome;
}

} // namespace transfer_watch

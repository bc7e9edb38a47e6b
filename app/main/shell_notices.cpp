#include "api/agent.h"
#include "api/json.h"
#include "main/notices.h"
#include "main/shell.h"
#include "main/toast.h"
#include "models/glance_feed.h"
#include "models/transfers_state.h"
#include "system/app_prefs.h"
#include "theme/components/announcer.h"
#include "window/app_window.h"

#include <qcoro/qcorosignal.h>

namespace {

const QStringList kLiveStates = {QStringLiteral("running"), QStringLiteral("queued"), QStringLiteral("retrying")};

// Signals the end of a detached wait, so the waiter can give up on it after a time limit.
class Finished final : public QObject
{
    Q_OBJECT
public:
    bool isDone = false;
    void finish()
    {
        isDone = true;
        Q_EMIT done();
    }
Q_SIGNALS:
    void done();
};

QCoro::Task<> signalWhenDone(QCoro::Task<QJsonValue> request, QPointer<Finished> finished)
{
    try {
        co_await request;
    } catch (const std::exception &) {
        // The program ends whatever the agent answers.
    }
    if (finished)
        finished->finish();
}

} // namespace

void Shell::_notify(const Notice &notice) { _window->notify(notice.title, notice.body); }

QCoro::Task<> Shell::_watchTransfers()
{
    const bool notify = prefs().notifyTransfers;
    const qint64 active = json::toInt(_lastStatus.value(QStringLiteral("active_transfers")));
    // Also read once at the start, and after the client asked for a transfer.
    bool live = active > 0 || !_transfersKnown || _transferLooks > 0;
    for (const QString &state : std::as_const(_spokenStates))
        live = live || kLiveStates.contains(state);
    if (notify)
        for (const QString &state : std::as_const(_transferStates))
            live = live || kLiveStates.contains(state);
    // The taskbar entry follows the queue until its batch ends, with notices or without.
    if (!live && !_feed.open())
        co_return;

    QPointer<Shell> self(this);
    QJsonArray transfers;
    try {
        transfers = co_await agent().transfers();
    } catch (const std::exception &) {
        co_return;
    }
    if (!self)
        co_return;
    std::vector<glance::Item> items;
    items.reserve(std::size_t(transfers.size()));
    for (const QJsonValue &value : std::as_const(transfers))
        items.push_back(glance::itemOf(value.toObject()));
    _feed.take(items);
    _transferLooks = qMax(0, _transferLooks - 1);
    _announceEnded(transfers);
    if (!notify)
        co_return;

    QJsonArray done, failed;
    for (const QJsonValue &value : std::as_const(transfers)) {
        const QJsonObject transfer = value.toObject();
        const qint64 id = json::toInt(transfer.value(QStringLiteral("id")));
        const QString state = json::toString(transfer.value(QStringLiteral("state")));
        const auto previous = _transferStates.constFind(id);
        const bool seenBefore = previous != _transferStates.constEnd();
        const bool changed = seenBefore && *previous != state;
        _transferStates.insert(id, state);
        // A transfer seen for the first time is only recorded.
        if (!changed)
            continue;
        if (state == QLatin1String("done"))
            done.append(transfer);
        else if (state == QLatin1String("failed"))
            failed.append(transfer);
    }
    if (const std::optional<Notice> notice = transferNotice(failed, done))
        _notify(*notice);
}

void Shell::_announceEnded(const QJsonArray &transfers)
{
    // Screen readers hear every transfer that ended, on any page, the keyboard left where it is.
    // What the first read finds is only recorded; one first seen later, already over, began and
    // ended between two reads.
    QStringList ended;
    for (const QJsonValue &value : transfers) {
        const QJsonObject transfer = value.toObject();
        const qint64 id = json::toInt(transfer.value(QStringLiteral("id")));
        const QString state = json::toString(transfer.value(QStringLiteral("state")));
        const auto previous = _spokenStates.constFind(id);
        const bool over = state == QLatin1String("done") || state == QLatin1String("failed");
        const bool ends = over && (previous != _spokenStates.constEnd() ? *previous != state : _transfersKnown);
        _spokenStates.insert(id, state);
        if (ends)
            ended.append(json::toString(transfer.value(QStringLiteral("name"))) + QStringLiteral(" : ")
                         + transfers::stateLabel(transfer).text);
    }
    _transfersKnown = true;
    announce(this, ended.join(QStringLiteral(". ")));
}

void Shell::_onWindowEvent(const QString &event)
{
    if (event == QLatin1String("downloads")) {
        if (const std::optional<QString> folder = json::optString(_lastStatus.value(QStringLiteral("download_dir"))))
            Agent::reveal(*folder);
    } else if (event == QLatin1String("quit") || event == QLatin1String("quitRequested")) {
        quit();
    } else if (event == QLatin1String("dropNowhere")) {
        toast(this, dropNowhereMessage());
    } else if (event == QLatin1String("hidden")) {
        if (!prefs().backgroundHintShown) {
            prefs().backgroundHintShown = true;
            prefs().save();
            _notify(backgroundNotice());
        }
    }
}

QCoro::Task<> Shell::quit()
{
    if (_quitting)
        co_return;
    _quitting = true;
    AppWindow *window = _window;
    auto *finished = new Finished;
    signalWhenDone(agent().post(QStringLiteral("/api/shutdown")), finished);
    if (!finished->isDone)
        co_await qCoro(finished, &Finished::done, std::chrono::milliseconds(2000));
    finished->deleteLater();
    co_await window->exit();
}

#include "shell_notices.moc"

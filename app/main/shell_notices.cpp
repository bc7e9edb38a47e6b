#include "api/agent.h"
#include "api/transfer_reader.h"
#include "models/one_line.h"
#include "api/json.h"
#include "main/notices.h"
#include "main/shell.h"
#include "main/taskbar_relay.h"
#include "main/toast.h"
#include "models/glance_feed.h"
#include "system/app_prefs.h"
#include "theme/components/announcer.h"
#include "window/app_window.h"

#include <qcoro/qcorosignal.h>

namespace {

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

void Shell::_notify(const Notice &notice) { _window->notify(oneLine(notice.title), oneLine(notice.body)); }

QCoro::Task<> Shell::_watchTransfers()
{
    const qint64 active = json::toInt(_lastStatus.value(QStringLiteral("active_transfers")));
    // Read while the agent counts something moving or a recorded state is still live; besides,
    // after the client asked for a transfer (a small file ends between two polls) and until the
    // taskbar's batch ends. Nothing moving at launch asks for nothing.
    if (!_transfers.due(active, prefs().notifyTransfers) && _transferLooks == 0 && !_feed.open())
        co_return;

    // One request at a time: a slow agent would otherwise be asked again at every poll.
    if (_watching)
        co_return;
    _watching = true;
    QPointer<Shell> self(this);
    const bool taken = co_await _reader.read();
    if (!self)
        co_return;
    _watching = false;
    if (taken)
        _transferLooks = qMax(0, _transferLooks - 1);
}

// Every reading of the queue, the transfers screen's included, is compared once, in the order
// taken: a state change is announced by the first reading that shows it.
void Shell::_onQueue(const TransferQueue &queue)
{
    const bool notify = prefs().notifyTransfers;
    const transfer_watch::Outcome outcome = _transfers.take(queue, notify);
    // Screen readers hear every transfer that ended, on any page, the keyboard left where it is.
    announce(this, outcome.ended.join(QStringLiteral(". ")));
    if (notify)
        if (const std::optional<Notice> notice = transferNotice(outcome.failed, outcome.done))
            _notify(*notice);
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
    _taskbar->stop();
    AppWindow *window = _window;
    auto *finished = new Finished;
    signalWhenDone(agent().post(QStringLiteral("/api/shutdown")), finished);
    if (!finished->isDone)
        co_await qCoro(finished, &Finished::done, std::chrono::milliseconds(2000));
    finished->deleteLater();
    co_await window->exit();
}

#include "shell_notices.moc"

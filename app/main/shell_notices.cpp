#include "api/agent.h"
#include "api/json.h"
#include "main/notices.h"
#include "main/shell.h"
#include "main/taskbar_relay.h"
#include "main/toast.h"
#include "models/one_line.h"
#include "system/app_prefs.h"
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

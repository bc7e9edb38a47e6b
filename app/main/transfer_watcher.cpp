#include "main/transfer_watcher.h"

#include "api/agent.h"
#include "api/json.h"
#include "api/transfer_reader.h"
#include "main/notices.h"
#include "models/glance_feed.h"
#include "system/app_prefs.h"
#include "theme/components/announcer.h"

#include <QWidget>
#include <qcoro/qcorosignal.h>

TransferWatcher::TransferWatcher(TransferReader &reader, QWidget *context, Notify notify, QObject *parent)
    : QObject(parent), _reader(reader), _feed(reader.feed()), _context(context), _notify(std::move(notify))
{
    connect(&agent(), &Agent::transfersTouched, this, [this] { _looks = 2; });
    connect(&_reader, &TransferReader::taken, this, [this](const TransferReader::Queue &queue) { _onQueue(*queue); });
    // Nothing is read at launch while nothing moves; without a first look, a file asked for and
    // over before the next one would pass for one that had ended before the client started.
    agent().setBeforeTransfer(this, [this] { return _lookFirst(); });
}

QCoro::Task<> TransferWatcher::_lookFirst()
{
    if (_watch.hasRead())
        co_return;
    // The reading goes on by itself; a slow queue holds the user's transfer up a moment at most.
    TransferReader *reader = &_reader;
    QCoro::Task<bool> reading = reader->read();
    co_await qCoro(reader, &TransferReader::readingEnded, std::chrono::milliseconds(1500));
}

QCoro::Task<> TransferWatcher::poll(QJsonObject status)
{
    const qint64 active = json::toInt(status.value(QStringLiteral("active_transfers")));
    // Read while the agent counts something moving or a recorded state is still live; besides,
    // after the client asked for a transfer (a small file ends between two polls) and until the
    // taskbar's batch ends. Nothing moving at launch asks for nothing.
    if (!_watch.due(active, prefs().notifyTransfers) && _looks == 0 && !_feed.open())
        co_return;

    // One request at a time: a slow agent would otherwise be asked again at every poll.
    if (_reading)
        co_return;
    _reading = true;
    QPointer<TransferWatcher> self(this);
    const bool taken = co_await _reader.read();
    if (!self)
        co_return;
    _reading = false;
    if (taken)
        _looks = qMax(0, _looks - 1);
}

// A state change is announced by the first reading that shows it.
void TransferWatcher::_onQueue(const TransferQueue &queue)
{
    const bool notify = prefs().notifyTransfers;
    const transfer_watch::Outcome outcome = _watch.take(queue, notify);
    // Screen readers hear every transfer that ended, on any page, the keyboard left where it is.
    if (_context)
        announce(_context, outcome.ended.join(QStringLiteral(". ")));
    if (notify && _notify)
        if (const std::optional<Notice> notice = transferNotice(outcome.failed, outcome.done))
            _notify(*notice);
}

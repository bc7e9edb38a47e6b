#pragma once

#include "models/transfer_watch.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

class GlanceFeed;
class QWidget;
class TransferReader;
struct Notice;

// The watch over the transfer queue: on each status poll it decides, from the states it recorded
// and the agent's count of transfers moving, whether the queue is read; every reading, the
// transfers screen's included, is compared once in the order taken, the ends announced to
// screen readers and, when notices are on, raised as a notice.
class TransferWatcher : public QObject
{
    Q_OBJECT
public:
    using Notify = std::function<void(const Notice &)>;
    // `context` is the window's widget that announces; `notify` raises a notice.
    TransferWatcher(TransferReader &reader, QWidget *context, Notify notify, QObject *parent = nullptr);

    // After each status answer: reads the queue when something is due.
    QCoro::Task<> poll(QJsonObject status);

private:
    // Before the first download or upload the client asks for: the queue as it stood.
    QCoro::Task<> _lookFirst();
    void _onQueue(const TransferQueue &queue);

    TransferReader &_reader;
    GlanceFeed &_feed;
    QPointer<QWidget> _context;
    Notify _notify;
    transfer_watch::Watch _watch;
    bool _reading = false;     // a reading of the queue is on its way
    int _looks = 0;            // readings still due since the client asked for a transfer
};

#include "api/transfer_reader.h"

#include "api/agent.h"
#include "models/glance_feed.h"

#include <QPointer>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

TransferReader &TransferReader::instance()
{
    static TransferReader *reader = new TransferReader(GlanceFeed::instance());
    return *reader;
}

TransferReader::TransferReader(GlanceFeed &feed, QObject *parent) : QObject(parent), _feed(feed) {}

QCoro::Task<bool> TransferReader::read()
{
    QPointer self(this);
    const quint64 order = ++_asked;
    ++_reading;
    const auto ended = qScopeGuard([self] {
        if (!self)
            return;
        --self->_reading;
        QMetaObject::invokeMethod(self, &TransferReader::readingEnded, Qt::QueuedConnection);
    });
    const qint64 askedAt = _feed.now();
    QByteArray body;
    try {
        body = co_await agent().transfersReply();
    } catch (const std::exception &) {
        co_return false;
    }
    if (!self || order < _taken)
        co_return false;
    // A long queue is read away from the window, which only takes the result.
    std::optional<TransferQueue> queue = co_await QtConcurrent::run(&TransferQueue::fromBytes, body);
    if (!self || !queue || order < _taken)
        co_return false;
    _taken = order;
    // Most readings hold the same transfers in the same order: lists then see the same keys.
    if (_latest && queue->ids == _latest->ids)
        queue->keys = _latest->keys;
    Queue next = std::make_shared<const TransferQueue>(std::move(*queue));
    // The previous reading is let go away from the window too: freeing a long one takes a while.
    (void)QtConcurrent::run([old = std::exchange(_latest, next)] { Q_UNUSED(old); });
    _feed.take(next->glance, askedAt);
    Q_EMIT taken(next);
    co_return true;
}

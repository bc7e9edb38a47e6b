#include "pages/browser/thumb_cache.h"

#include "api/agent.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

namespace {
constexpr qsizetype kCacheBytes = 96 * 1024 * 1024;
constexpr qsizetype kQueueLimit = 200;

QImage decode(QByteArray bytes)
{
    return QImage::fromData(bytes);
}
} // namespace

ThumbCache &ThumbCache::instance()
{
    static ThumbCache *cache = new ThumbCache;
    return *cache;
}

ThumbCache::ThumbCache(QObject *parent) : QObject(parent), _net(new QNetworkAccessManager(this))
{
    _images.setMaxCost(kCacheBytes);
    _clock.start();
}

ThumbCache::~ThumbCache() = default;

const ThumbCache::Thumb *ThumbCache::request(const QString &url)
{
    if (const Thumb *t = _images.object(url))
        return t;
    if (url.isEmpty() || _failed.contains(url))
        return nullptr;
    if (_pending.contains(url)) {
        // Still wanted: move it to the front of the queue.
        if (_queue.removeOne(url))
            _queue.append(url);
        return nullptr;
    }
    _pending.insert(url);
    _queue.append(url);
    // Entries scrolled past long ago are no longer on screen: forget the oldest wishes.
    while (_queue.size() > kQueueLimit)
        _pending.remove(_queue.takeFirst());
    _pump();
    return nullptr;
}

void ThumbCache::_pump()
{
    while (_running < maxRunning && !_queue.isEmpty())
        _fetch(_queue.takeLast());
}

void ThumbCache::_fetch(const QString &url)
{
    ++_running;
    QNetworkRequest request{QUrl(url)};
    const auto headers = agent().authHeaders();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        request.setRawHeader(it.key(), it.value());
    _receive(_net->get(request), url);
}

// Plain statements only in here: GCC 12 mishandles temporaries (conditional expressions,
// lambdas) inside coroutines.
QCoro::Task<> ThumbCache::_receive(QNetworkReply *reply, QString url)
{
    QPointer self(this);
    co_await reply;
    QByteArray bytes;
    if (reply->error() == QNetworkReply::NoError)
        bytes = reply->readAll();
    reply->deleteLater();
    QImage image;
    if (!bytes.isEmpty()) {
        QFuture<QImage> decoding = QtConcurrent::run(&decode, bytes);
        image = co_await decoding;
    }
    if (!self)
        co_return;
    --_running;
    _pending.remove(url);
    if (image.isNull()) {
        _failed.insert(url);
    } else {
        _images.insert(url, new Thumb{image, _clock.elapsed()}, qsizetype(image.sizeInBytes()));
        Q_EMIT ready(url);
    }
    _pump();
}

/*
 * Fetches pictures over the network, decodes them on a worker thread and keeps them in a cache
 * bounded by bytes. A request answers at once with a cached picture or null; a miss is queued, and
 * the pump starts the newest wishes while running slots are free. Each finished fetch frees its
 * slot, records success or failure, and pumps again, so the queue drains without further requests.
 */
#include "pages/browser_thumbs.h"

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
} // namespace

ThumbCache &ThumbCache::instance()
{
    // Allocated once and not deleted, so the cache outlives the models and views that use it.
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
    // The cache owns the returned picture and a later insert may evict it, so callers should use
    // the pointer at once and not keep it.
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
    QNetworkReply *reply = _net->get(request);
    QPointer self(this);
    // The cache, reply and address are parameters, not captures: the coroutine frame copies
    // parameters, whereas captures would die with the temporary lambda at its first suspension.
    [](ThumbCache *cache, QPointer<ThumbCache> self, QNetworkReply *reply, QString url) -> QCoro::Task<> {
        co_await reply;
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QByteArray bytes = ok ? reply->readAll() : QByteArray();
        reply->deleteLater();
        QImage image;
        if (ok)
            image = co_await QtConcurrent::run([bytes] { return QImage::fromData(bytes); });
        // The cache may have been destroyed during either wait, so no member is touched before
        // this check.
        if (!self)
            co_return;
        --cache->_running;
        cache->_pending.remove(url);
        if (image.isNull()) {
            cache->_failed.insert(url);
        } else {
            // The cost is the decoded size in bytes: a 512 by 512 picture at 4 bytes a pixel costs
            // 1 MiB, so 96 of them fill the cache.
            cache->_images.insert(url, new Thumb{image, cache->_clock.elapsed()}, qsizetype(image.sizeInBytes()));
            Q_EMIT cache->ready(url);
        }
        cache->_pump();
    }(this, self, reply, url);
}

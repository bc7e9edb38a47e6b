#include "pages/browser/thumb_cache.h"

#include "api/agent.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {
constexpr qsizetype kCacheBytes = 96 * 1024 * 1024;
constexpr qsizetype kQueueLimit = 200;
} // namespace

QImage ThumbCache::decode(QByteArray bytes)
{
    // A picture is measured before it is decoded: one that claims more pixels than any thumbnail
    // has is refused without allocating them, and a large one is decoded at thumbnail size.
    if (bytes.size() > maxBytes)
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(maxDecodeMb);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return {};
    if (size.width() > maxSide || size.height() > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    return reader.read();
}

ThumbCache &ThumbCache::instance()
{
    static ThumbCache *cache = new ThumbCache;
    return *cache;
}

ThumbCache::ThumbCache(QObject *parent) : QObject(parent)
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

void ThumbCache::forgetWishes()
{
    for (const QString &url : std::as_const(_queue))
        _pending.remove(url);
    _queue.clear();
}

void ThumbCache::_pump()
{
    while (_running < maxRunning && !_queue.isEmpty())
        _fetch(_queue.takeLast());
}

void ThumbCache::_fetch(const QString &url)
{
    ++_running;
    _receive(url);
}

// Plain statements only in here: GCC 12 mishandles temporaries (conditional expressions,
// lambdas) inside coroutines. Thumbnails go through the agent client like every request: the
// token never follows a redirect or a proxy, and the reply-head limit holds.
QCoro::Task<> ThumbCache::_receive(QString url)
{
    QPointer self(this);
    QByteArray bytes;
    try {
        bytes = co_await agent().fetch(QUrl(url));
    } catch (const std::exception &) {
        bytes.clear();
    }
    QImage image;
    if (!bytes.isEmpty()) {
        QFuture<QImage> decoding = QtConcurrent::run(&ThumbCache::decode, bytes);
        image = co_await decoding;
    }
    if (!self)
        co_return;
    --_running;
    _pending.remove(url);
    const qsizetype cost = image.sizeInBytes();
    // The cache refuses an item costlier than it holds: such a picture counts as failed, or the
    // view would ask for it again at every paint.
    if (image.isNull() || cost > _images.maxCost()) {
        _failed.insert(url);
    } else {
        _images.insert(url, new Thumb{image, _clock.elapsed()}, cost);
        Q_EMIT ready(url);
    }
    _pump();
}

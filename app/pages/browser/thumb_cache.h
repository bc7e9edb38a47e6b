#pragma once

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <qcoro/qcorotask.h>


// Thumbnails of remote pictures: fetched through the agent client, decoded off the UI thread at
// thumbnail size, kept in a bounded cache shared by every browser. Only what a view paints is asked for.
class ThumbCache : public QObject {
    Q_OBJECT
public:
    static ThumbCache &instance();
    explicit ThumbCache(QObject *parent = nullptr);
    ~ThumbCache() override;

    struct Thumb {
        QImage image;
        qint64 readyAtMs = 0;   // on the cache's clock, for the fade-in
    };
    // The decoded picture, or null; a miss starts a fetch unless one ran or failed before.
    const Thumb *request(const QString &url);
    const Thumb *peek(const QString &url) const { return _images.object(url); }
    qint64 nowMs() const { return _clock.elapsed(); }

    // Drops the wishes not yet sent: the view that made them now shows other rows, or is gone.
    // What it still shows is asked again at its next paint.
    void forgetWishes();

    // Whether the picture could not be had (refused, unreadable, too large); it is not asked again.
    bool hasFailed(const QString &url) const { return _failed.contains(url); }

    // Thumbnails share the agent's connections with every screen: leave some to the others.
    static constexpr int maxRunning = 4;
    static constexpr int fadeMs = 150;
    static constexpr qsizetype maxBytes = 16 * 1024 * 1024;
    static constexpr qint64 maxPixels = 4096LL * 4096;
    static constexpr int maxSide = 512;       // decoded no larger than this
    static constexpr int maxDecodeMb = 64;
    // The picture in a reply body, or null when it is refused or unreadable.
    static QImage decode(QByteArray bytes);

Q_SIGNALS:
    void ready(const QString &url);

private:
    void _pump();
    void _fetch(const QString &url);
    QCoro::Task<> _receive(QString url);

    QCache<QString, Thumb> _images;
    QSet<QString> _failed;
    QSet<QString> _pending;    // queued or running
    QStringList _queue;        // newest last: what was just scrolled to comes first
    int _running = 0;
    QElapsedTimer _clock;
};

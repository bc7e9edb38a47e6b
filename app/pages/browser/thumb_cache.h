#pragma once

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QNetworkReply;

// Thumbnails of remote pictures: fetched with the agent's bearer header, decoded off the UI
// thread, kept in a bounded cache shared by every browser. Only what a view paints is asked for.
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

    static constexpr int maxRunning = 6;
    static constexpr int fadeMs = 150;

Q_SIGNALS:
    void ready(const QString &url);

private:
    void _pump();
    void _fetch(const QString &url);
    QCoro::Task<> _receive(QNetworkReply *reply, QString url);

    QNetworkAccessManager *_net;
    QCache<QString, Thumb> _images;
    QSet<QString> _failed;
    QSet<QString> _pending;    // queued or running
    QStringList _queue;        // newest last: what was just scrolled to comes first
    int _running = 0;
    QElapsedTimer _clock;
};

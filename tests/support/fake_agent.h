#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>

class QTcpServer;
class QTcpSocket;

// A scripted agent on a loopback port inside the test process: it records every
// request and answers what the test says, so the client is exercised over real HTTP.
class FakeAgent : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;                 // path and query, exactly as sent
        QHash<QByteArray, QByteArray> headers;  // lower-case names
        QByteArray body;
        QString path() const;              // target without the query, still encoded
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
        bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
    };
    struct Reply {
        int status = 200;
        QByteArray body;                   // sent as is
        QByteArray contentType = "application/json";
        int delayMs = 0;                   // before the status line
        QByteArray location;               // a redirect's target
        bool drop = false;                 // close the connection without answering
        bool hang = false;                 // never answer
        int trickleMs = 0;                 // the body sent a piece at a time over this long
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit FakeAgent(QObject *parent = nullptr);
    ~FakeAgent() override;

    quint16 port() const;
    QString address() const;               // "127.0.0.1:PORT"
    // A temporary agent home holding "api.token" and "api.addr" for this server.
    QString home() const { return _home.path(); }
    void writeToken(const QByteArray &token);
    void writeAddr(const QByteArray &addr);
    void removeFile(const QString &name);

    // Answers by "METHOD /path" (query ignored); unmatched requests get the fallback.
    void on(const QByteArray &method, const QString &path, Reply reply);
    void onJson(const QByteArray &method, const QString &path, const QByteArray &json, int status = 200);
    void setFallback(Handler handler) { _fallback = std::move(handler); }
    void setHandler(Handler handler) { _handler = std::move(handler); }

    const QList<Request> &requests() const { return _requests; }
    QList<Request> requestsTo(const QString &path) const;
    int count(const QString &path) const { return int(requestsTo(path).size()); }
    // How many answers to that path have been written (a delayed one counts once it leaves).
    int answered(const QString &path) const { return int(_answered.count(path)); }
    void clearRequests() { _requests.clear(); }
    // Bodies still being trickled out.
    int trickling() const { return _trickling; }
    // Stops listening: later connections are refused.
    void stop();

    static Reply json(const QByteArray &body, int status = 200);
    // Always answered at once, whatever the script: see sentinel.h.
    static constexpr const char *kSentinel = "/api/sentinel";

Q_SIGNALS:
    void requestReceived(const FakeAgent::Request &request);

private:
    void _onConnection();
    void _onReadable(QTcpSocket *socket);
    void _answer(QTcpSocket *socket, const Request &request);

    QTcpServer *_server;
    QTemporaryDir _home;
    QList<Request> _requests;
    QList<QString> _answered;
    QHash<QByteArray, Reply> _routes;
    Handler _handler;
    Handler _fallback;
    QHash<QTcpSocket *, QByteArray> _buffers;
    int _trickling = 0;
};

#include "fake_agent.h"

#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

QString FakeAgent::Request::path() const
{
    const int query = target.indexOf('?');
    return QString::fromUtf8(query < 0 ? target : target.left(query));
}

FakeAgent::FakeAgent(QObject *parent)
    : QObject(parent), _server(new QTcpServer(this))
{
    _server->listen(QHostAddress::LocalHost, 0);
    connect(_server, &QTcpServer::newConnection, this, &FakeAgent::_onConnection);
    writeToken("test-token");
    writeAddr(address().toUtf8());
    _fallback = [](const Request &) { return json(R"({"error":"Route inconnue"})", 404); };
}

FakeAgent::~FakeAgent() = default;

quint16 FakeAgent::port() const { return _server->serverPort(); }

QString FakeAgent::address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

void FakeAgent::writeToken(const QByteArray &token)
{
    QFile file(_home.filePath(QStringLiteral("api.token")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(token);
}

void FakeAgent::writeAddr(const QByteArray &addr)
{
    QFile file(_home.filePath(QStringLiteral("api.addr")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(addr);
}

void FakeAgent::removeFile(const QString &name) { QFile::remove(_home.filePath(name)); }

void FakeAgent::on(const QByteArray &method, const QString &path, Reply reply)
{
    _routes.insert(method + ' ' + path.toUtf8(), std::move(reply));
}

void FakeAgent::onJson(const QByteArray &method, const QString &path, const QByteArray &body, int status)
{
    on(method, path, json(body, status));
}

QList<FakeAgent::Request> FakeAgent::requestsTo(const QString &path) const
{
    QList<Request> found;
    for (const Request &request : _requests)
        if (request.path() == path)
            found.append(request);
    return found;
}

void FakeAgent::stop() { _server->close(); }

FakeAgent::Reply FakeAgent::json(const QByteArray &body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

void FakeAgent::_onConnection()
{
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeAgent::_onReadable(QTcpSocket *socket)
{
    QByteArray &buffer = _buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = request.headers.value("content-length", "0").toInt();
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        _requests.append(request);
        Q_EMIT requestReceived(request);
        _answer(socket, request);
    }
}

void FakeAgent::_answer(QTcpSocket *socket, const Request &request)
{
    Reply reply;
    const auto route = _routes.constFind(request.method + ' ' + request.path().toUtf8());
    if (request.path() == QLatin1String(kSentinel))
        reply = json("{}");
    else if (_handler)
        reply = _handler(request);
    else if (route != _routes.constEnd())
        reply = *route;
    else
        reply = _fallback(request);

    if (reply.hang)
        return;
    QPointer<QTcpSocket> guarded(socket);
    auto send = [this, guarded, reply, path = request.path()] {
        if (!guarded)
            return;
        _answered.append(path);
        if (reply.drop) {
            guarded->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        if (!reply.body.isEmpty() || reply.status != 204)
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        if (!reply.contentType.isEmpty() && !reply.body.isEmpty())
            head += "Content-Type: " + reply.contentType + "\r\n";
        if (!reply.location.isEmpty())
            head += "Location: " + reply.location + "\r\n";
        head += "Connection: keep-alive\r\n\r\n";
        if (reply.trickleMs <= 0 || reply.body.isEmpty()) {
            guarded->write(head + reply.body);
            return;
        }
        // The head at once, then the body in twenty pieces spread over the time asked.
        guarded->write(head);
        ++_trickling;
        constexpr int kPieces = 20;
        const qsizetype piece = std::max<qsizetype>(1, (reply.body.size() + kPieces - 1) / kPieces);
        for (int i = 1; i <= kPieces; ++i) {
            QTimer::singleShot(reply.trickleMs * i / kPieces, this, [this, guarded, body = reply.body, piece, i] {
                if (guarded)
                    guarded->write(body.mid((i - 1) * piece, piece));
                if (i == kPieces)
                    --_trickling;
            });
        }
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}

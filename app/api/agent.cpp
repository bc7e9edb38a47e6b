#include "api/agent.h"
#include "system/allocator.h"

#include "api/api_exception.h"
#include "api/encoding.h"
#include "api/reply.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include <exception>

#include <memory>

namespace {

const QString kNeverStarted = QStringLiteral("L'agent Fenu n'a jamais été démarré sur cette machine.");
const QString kNoAnswer = QStringLiteral("L'agent Fenu ne répond pas.");
const QString kTooSlow = QStringLiteral("L'agent Fenu met trop de temps à répondre.");
const QString kDefaultAddress = QStringLiteral("127.0.0.1:53530");

// "host:port" where the host is this machine: a loopback address or "localhost", nothing
// around it (no user part that would make the rest the host, no path).
bool isLoopbackAddress(const QString &address)
{
    const QUrl url(QStringLiteral("http://") + address, QUrl::StrictMode);
    if (!url.isValid() || !url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

std::optional<QString> readStripped(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll()).trimmed();
}

QByteArray encodeBody(const QJsonValue &body)
{
    if (body.isObject())
        return QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    if (body.isArray())
        return QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    // Scalars have no document form: encode inside a list and take the element back out.
    const QByteArray wrapped = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

bool hasDotSegment(const QUrl &url)
{
    const QStringList segments = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    return segments.contains(QStringLiteral(".")) || segments.contains(QStringLiteral(".."));
}

} // namespace

QString agentHome()
{
    QString fromEnvironment = qEnvironmentVariable("FENU_HOME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
#ifdef Q_OS_WIN
    return qEnvironmentVariable("APPDATA") + QStringLiteral("\\Fenu");
#else
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Fenu");
#endif
}

Agent::Agent(QObject *parent)
    : QObject(parent), _client(new QNetworkAccessManager(this)), _statusClient(new QNetworkAccessManager(this))
{
    for (QNetworkAccessManager *client : {_client, _statusClient}) {
        // Loopback traffic must never go through a proxy taken from the environment.
        client->setProxy(QNetworkProxy::NoProxy);
        client->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
}

Agent::~Agent() = default;

void Agent::setHome(const QString &home)
{
    _homeOverride = home;
    _token.reset();
    _baseUrl.reset();
}

void Agent::setStartPolling(int attempts, std::chrono::milliseconds interval)
{
    _startAttempts = attempts;
    _startInterval = interval;
}

QString Agent::_home() const { return _homeOverride.value_or(agentHome()); }

bool Agent::_loadCredentials()
{
    const QString home = _home();
    const std::optional<QString> token = readStripped(home + QStringLiteral("/api.token"));
    if (!token)
        return false;
    QString address = kDefaultAddress;
    if (QFile::exists(home + QStringLiteral("/api.addr"))) {
        const std::optional<QString> stored = readStripped(home + QStringLiteral("/api.addr"));
        if (!stored)
            return false;
        address = *stored;
    }
    // The token goes to this machine's agent only: an address file naming another host (a
    // portable copy keeps it beside the program, where anyone may have put it) is not followed.
    if (!isLoopbackAddress(address)) {
        _token.reset();
        _baseUrl.reset();
        return false;
    }
    _token = *token;
    _baseUrl = QStringLiteral("http://") + address;
    return !_token->isEmpty();
}

namespace {
struct Decoded {
    QJsonValue value;
    std::exception_ptr error;
};

// Takes the body over, so that the worker lets it go as soon as it is read.
Decoded decodeAside(QByteArray bytes)
{
    try {
        return {decodeReply(bytes), nullptr};
    } catch (...) {
        return {{}, std::current_exception()};
    }
}
} // namespace

QCoro::Task<QJsonValue> Agent::_call(QByteArray method, QString path, std::optional<QJsonValue> body, qint64 limit)
{
    QByteArray bytes = co_await _exchange(std::move(method), std::move(path), std::move(body), limit);
    if (bytes.size() < decodeAsideFrom)
        co_return decodeReply(bytes);
    // A long body is decoded on a worker thread, so the window keeps drawing meanwhile; its
    // failure comes back as the same error.
    Decoded decoded = co_await QtConcurrent::run(&decodeAside, std::move(bytes));
    if (decoded.error)
        std::rethrow_exception(decoded.error);
    co_return decoded.value;
}

void Agent::askEarly(const QStringList &paths)
{
    for (const QString &path : paths) {
        QElapsedTimer asked;
        asked.start();
        QCoro::Task<QByteArray> answer =
            _exchange("GET", path, std::nullopt, path == QLatin1String("/api/status") ? statusLimit : replyLimit);
        _early.push_back({path, std::move(answer), asked});
    }
}

std::optional<QCoro::Task<QByteArray>> Agent::_takeEarly(const QString &path)
{
    // Past this, an early answer may no longer be what a new request would get.
    constexpr qint64 kFreshMs = 5000;
    std::optional<QCoro::Task<QByteArray>> taken;
    for (auto it = _early.begin(); it != _early.end(); ++it) {
        if (it->path != path)
            continue;
        if (!it->asked.hasExpired(kFreshMs))
            taken = std::move(it->answer);
        _early.erase(it);
        break;
    }
    return taken;
}

QCoro::Task<QByteArray> Agent::_exchange(QByteArray method, QString path, std::optional<QJsonValue> body,
                                         qint64 limit)
{
    if (!_early.empty() && method == "GET") {
        if (std::optional<QCoro::Task<QByteArray>> early = _takeEarly(path)) {
            try {
                co_return co_await *early;
            } catch (const std::exception &) {
                // Asked before anything was known (the agent not started, the device not in a
                // network): this request asks again.
            }
        }
    }
    // An empty token is as good as none: read the files again rather than send it.
    if (!_token || _token->isEmpty()) {
        if (!_loadCredentials())
            throw ApiException(kNeverStarted);
    }
    const QUrl url = QUrl::fromEncoded((*_baseUrl + path).toUtf8());
    if (!url.isValid() || hasDotSegment(url))
        throw ApiException(QStringLiteral("Erreur 400"));

    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + _token->toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    // The status poll has connections of its own: however busy the screens keep the others (a
    // transfers page polling a slow agent), it never waits behind them and never looks dead.
    QNetworkAccessManager *client = path == QLatin1String("/api/status") ? _statusClient : _client;
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        body ? client->sendCustomRequest(request, method, encodeBody(*body))
             : client->sendCustomRequest(request, method),
        [](QNetworkReply *r) { r->deleteLater(); });

    // The limit covers the wait for the reply head only; a long body may take its time.
    bool timedOut = false;
    QTimer headTimer;
    headTimer.setSingleShot(true);
    QNetworkReply *raw = reply.get();
    connect(&headTimer, &QTimer::timeout, raw, [raw, &timedOut] {
        timedOut = true;
        raw->abort();
    });
    connect(raw, &QNetworkReply::metaDataChanged, &headTimer, &QTimer::stop);
    // The limit counts from the moment the request leaves: a request waiting for one of the
    // client's connections behind other screens' requests is not the agent being slow.
    const std::chrono::milliseconds headLimit = _headTimeout;
    connect(raw, &QNetworkReply::requestSent, &headTimer, [&headTimer, headLimit] {
        if (!headTimer.isActive())
            headTimer.start(headLimit);
    });
    // A body beyond the limit is cut off as soon as it is announced or has come that far.
    bool tooLarge = false;
    connect(raw, &QNetworkReply::downloadProgress, raw, [raw, limit, &tooLarge](qint64 received, qint64 total) {
        if (!tooLarge && (received > limit || total > limit)) {
            tooLarge = true;
            raw->abort();
        }
    });

    co_await raw;
    headTimer.stop();
    if (tooLarge)
        throw ApiException(QStringLiteral("Réponse de l'agent trop volumineuse (plus de %1 Mo).").arg(limit >> 20));

    const QVariant statusAttribute = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut && !statusAttribute.isValid())
        throw ApiException(kTooSlow);
    if (!statusAttribute.isValid()) {
        _token.reset();
        throw ApiException(kNoAnswer);
    }

    const int status = statusAttribute.toInt();
    QByteArray bytes = raw->readAll();
    // Whoever reads a long body does it on a worker thread within the next moments.
    releaseFreedMemory(bytes.size());
    if (status >= 200 && status <= 299)
        co_return bytes;
    // Forgotten before the body is read: an unreadable 401 must not keep a rotated token.
    if (status == 401)
        _token.reset();
    const QJsonValue decoded = decodeReply(bytes);
    if (decoded.isObject()) {
        const QJsonValue error = decoded.toObject().value(QStringLiteral("error"));
        if (!error.isNull() && !error.isUndefined())
            throw ApiException(error.isString() ? error.toString() : QString::fromUtf8(encodeBody(error)));
    }
    throw ApiException(QStringLiteral("Erreur ") + QString::number(status));
}

QCoro::Task<QJsonValue> Agent::get(const QString &path) { return _call("GET", path, std::nullopt); }

QCoro::Task<QJsonValue> Agent::post(QString path, std::optional<QJsonValue> body)
{
    const bool starts = path == QLatin1String("/api/download") || path == QLatin1String("/api/upload");
    if (starts || path.startsWith(QLatin1String("/api/transfers/")))
        Q_EMIT transfersTouched();
    if (starts && _beforeOwner && _beforeTransfer) {
        QCoro::Task<> before = _beforeTransfer();
        co_await std::move(before);
    }
    QJsonValue sent = body.value_or(QJsonObject{});
    QCoro::Task<QJsonValue> call = _call("POST", std::move(path), std::move(sent));
    co_return co_await std::move(call);
}

QCoro::Task<QJsonValue> Agent::put(const QString &path, QJsonValue body) { return _call("PUT", path, body); }

QCoro::Task<QJsonValue> Agent::del(const QString &path) { return _call("DELETE", path, std::nullopt); }

QCoro::Task<QJsonValue> Agent::coord(QByteArray method, const QString &path, std::optional<QJsonValue> body)
{
    if (!body && method != "GET")
        body = QJsonObject{};
    return _call(std::move(method), QStringLiteral("/api/coord") + path, std::move(body));
}

QCoro::Task<QByteArray> Agent::coordReply(const QString &path)
{
    return _exchange("GET", QStringLiteral("/api/coord") + path, std::nullopt, replyLimit);
}

QCoro::Task<QJsonObject> Agent::status()
{
    co_return expectObject(co_await _call("GET", QStringLiteral("/api/status"), std::nullopt, statusLimit), "/api/status");
}

QCoro::Task<QJsonArray> Agent::remote()
{
    co_return expectArray(co_await get(QStringLiteral("/api/remote")), "/api/remote");
}

QCoro::Task<QByteArray> Agent::remoteReply()
{
    return _exchange("GET", QStringLiteral("/api/remote"), std::nullopt);
}

QCoro::Task<QByteArray> Agent::listReply(const QString &device, const QString &share, const QString &path)
{
    const QString target = QStringLiteral("/api/remote/") + encodePathSegment(device) + QLatin1Char('/')
        + encodePathSegment(share) + QStringLiteral("/list?path=") + encodeQueryValue(path);
    return _exchange("GET", target, std::nullopt, listingLimit);
}

QCoro::Task<QJsonArray> Agent::list(const QString &device, const QString &share, const QString &path)
{
    const QByteArray bytes = co_await listReply(device, share, path);
    co_return expectArray(decodeReply(bytes), kListWhat);
}

QCoro::Task<QJsonArray> Agent::shares()
{
    co_return expectArray(co_await get(QStringLiteral("/api/shares")), "/api/shares");
}

QCoro::Task<QByteArray> Agent::sharesReply()
{
    return _exchange("GET", QStringLiteral("/api/shares"), std::nullopt);
}

QCoro::Task<QByteArray> Agent::manageReply(const QString &agentId, QJsonObject body)
{
    const QString target = QStringLiteral("/api/agents/") + encodePathSegment(agentId) + QStringLiteral("/manage");
    return _exchange("POST", target, QJsonValue(std::move(body)));
}

QCoro::Task<QJsonArray> Agent::transfers()
{
    co_return expectArray(co_await get(QStringLiteral("/api/transfers")), "/api/transfers");
}

QCoro::Task<QByteArray> Agent::fetch(const QUrl &address)
{
    QString target = address.path(QUrl::FullyEncoded);
    if (address.hasQuery())
        target += QLatin1Char('?') + address.query(QUrl::FullyEncoded);
    return _exchange("GET", target, std::nullopt);
}

QCoro::Task<QByteArray> Agent::transfersReply()
{
    return _exchange("GET", QStringLiteral("/api/transfers"), std::nullopt);
}

QCoro::Task<QJsonObject> Agent::me()
{
    co_return expectObject(co_await coord("GET", QStringLiteral("/v1/me")), "/v1/me");
}

QCoro::Task<QJsonObject> Agent::friends()
{
    co_return expectObject(co_await coord("GET", QStringLiteral("/v1/friends")), "/v1/friends");
}

QCoro::Task<QJsonObject> Agent::groups()
{
    co_return expectObject(co_await coord("GET", QStringLiteral("/v1/groups")), "/v1/groups");
}

QCoro::Task<QJsonArray> Agent::circles()
{
    co_return expectArray(co_await coord("GET", QStringLiteral("/v1/circles")), "/v1/circles");
}

QString Agent::thumbUrl(const QString &device, const QString &share, const QString &path)
{
    if (!_baseUrl)
        _loadCredentials();
    if (!_baseUrl)
        return {};
    return *_baseUrl + QStringLiteral("/api/remote/") + encodePathSegment(device) + QLatin1Char('/')
        + encodePathSegment(share) + QStringLiteral("/thumb?path=") + encodeQueryValue(path);
}

QHash<QByteArray, QByteArray> Agent::authHeaders()
{
    if (!_token)
        _loadCredentials();
    return {{"Authorization", "Bearer " + _token.value_or(QString()).toUtf8()}};
}

Agent &agent()
{
    static Agent *instance = new Agent;
    return *instance;
}

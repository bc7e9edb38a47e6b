/*
 * Serves a table of routes over HTTP on 127.0.0.1. The constructor installs the size limit, the
 * socket options, the token check and the fallback error replies. add() then wraps each route's
 * handler so that an HTTP request becomes a Request, the handler runs under the agent's mutex, and
 * its Reply is written back. bind() has to succeed before run(), because run() only listens on the
 * socket that bind() opened, and run() keeps its thread until stop() is called.
 */
#include "http_server.h"

#include "agent.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <httplib.h>

struct HttpServer::Impl {
    Agent &agent;
    QByteArray token;
    httplib::Server server;
    Impl(Agent &a, QByteArray t) : agent(a), token(std::move(t)) {}
};

namespace {

// QJsonDocument takes only an object or an array, so any other value, null included, goes out as
// an empty body with the given status.
void sendJson(httplib::Response &res, int status, const QJsonValue &v)
{
    res.status = status;
    QByteArray body;
    if (v.isObject())
        body = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    else if (v.isArray())
        body = QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    res.set_content(body.toStdString(), "application/json");
}

void sendError(httplib::Response &res, int status, const QString &message)
{
    sendJson(res, status, QJsonObject{{"error", message}});
}

// Compares without an early exit, so the time taken says nothing about the token.
bool sameSecret(const std::string &given, const QByteArray &expected)
{
    // An empty expected value would make the modulo below divide by zero, so it matches nothing.
    if (expected.isEmpty())
        return false;
    // The length difference seeds the result, because the loop wraps around expected and could
    // find every byte equal. Lengths 9 and 10 give 9 ^ 10 = 3, so the answer is already false.
    unsigned diff = unsigned(given.size() ^ size_t(expected.size()));
    for (size_t i = 0; i < given.size(); ++i)
        diff |= unsigned(uchar(given[i]) ^ uchar(expected.at(qsizetype(i % size_t(expected.size())))));
    return diff == 0;
}

QString statusText(int status)
{
    switch (status) {
    case 404: return QStringLiteral("Cette adresse n'existe pas sur l'agent.");
    case 405: return QStringLiteral("Méthode non prise en charge pour cette adresse.");
    case 413: return QStringLiteral("Requête trop volumineuse.");
    default: return QStringLiteral("Requête refusée par l'agent (erreur %1).").arg(status);
    }
}

} // namespace

HttpServer::HttpServer(Agent &agent, QByteArray token) : d(std::make_unique<Impl>(agent, std::move(token)))
{
    auto &s = d->server;
    s.set_payload_max_length(maxBody);
    // Never share the port with another agent (the library's default allows it).
    s.set_socket_options([](auto sock) {
        int yes = 1;
#ifdef _WIN32
        setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char *>(&yes), sizeof yes);
#else
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
    });
    s.set_keep_alive_max_count(1000);
    // Idle connections close soon, so a shutdown never waits on a client's kept connection.
    s.set_keep_alive_timeout(1);
    // Runs before routing, so a bad token gets 401 even for an unknown path, and Handled stops
    // httplib from going on to a route.
    s.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        if (!sameSecret(req.get_header_value("Authorization"), "Bearer " + d->token)) {
            sendError(res, 401, QStringLiteral("Accès refusé : jeton de l'agent invalide."));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // httplib also calls this for error statuses set by our own handlers. A filled body means
    // sendError() has already answered, so only bare refusals such as an unknown path get a text
    // here.
    s.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.body.empty())
            sendError(res, res.status, statusText(res.status));
    });
    s.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
        sendError(res, 500, QStringLiteral("Erreur interne de l'agent."));
    });
}

HttpServer::~HttpServer() = default;

void HttpServer::add(const Routes &routes)
{
    for (const Route &r : routes) {
        // Copies, since the lambda outlives both this loop and the caller's list.
        const Handler handler = r.handler;
        const QString method = QString::fromLatin1(r.method);
        auto fn = [this, handler, method](const httplib::Request &req, httplib::Response &res) {
            Request q;
            q.method = method;
            q.path = QString::fromStdString(req.path);
            // matches[0] is the whole path, so the pattern's capture groups start at 1.
            for (size_t i = 1; i < req.matches.size(); ++i)
                q.args << QString::fromStdString(req.matches[i].str());
            for (const auto &[k, v] : req.params)
                q.query.insert(QString::fromStdString(k), QString::fromStdString(v));
            if (!req.body.empty()) {
                QJsonParseError err{};
                const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &err);
                if (err.error != QJsonParseError::NoError || !doc.isObject())
                    return sendError(res, 400, QStringLiteral("Requête invalide : le corps doit être un objet JSON."));
                q.body = doc.object();
            }
            // httplib serves requests from several threads. The lock is held to the end of the
            // lambda, so save() sees the model just as this handler left it.
            std::lock_guard lock(d->agent.mu);
            try {
                const Reply r = handler(q);
                if (!r.raw.isNull()) {
                    res.status = r.status;
                    res.set_content(r.raw.toStdString(), r.type.toStdString());
                } else {
                    sendJson(res, r.status, r.json);
                }
            } catch (const ApiError &e) {
                sendError(res, e.status, e.message);
            }
            // Reached after an ApiError too, so changes made before the failure are also saved.
            // Another exception type leaves the lambda before this point and becomes a 500.
            if (method != QLatin1String("GET"))
                d->agent.save();
        };
        const std::string pattern = r.pattern.toStdString();
        if (method == QLatin1String("GET"))
            d->server.Get(pattern, fn);
        else if (method == QLatin1String("POST"))
            d->server.Post(pattern, fn);
        else if (method == QLatin1String("PUT"))
            d->server.Put(pattern, fn);
        else if (method == QLatin1String("DELETE"))
            d->server.Delete(pattern, fn);
    }
}

// Returns the port in use, or -1 on failure. bind(-1) gives 53530 when that is free and otherwise
// falls through to a port picked by the system; a positive port has no such fallback.
int HttpServer::bind(int port)
{
    auto &s = d->server;
    if (port < 0) {
        if (s.bind_to_port("127.0.0.1", defaultPort))
            return defaultPort;
        port = 0;
    }
    if (port == 0)
        return s.bind_to_any_port("127.0.0.1");
    return s.bind_to_port("127.0.0.1", port) ? port : -1;
}

void HttpServer::run() { d->server.listen_after_bind(); }

void HttpServer::stop() { d->server.stop(); }

bool HttpServer::isRunning() const { return d->server.is_running(); }

/*
 * Runs a development agent inside the test process and talks to it over loopback HTTP. The
 * constructor seeds a home and saves it, then restart() puts a service on it; call() adds the
 * token and passes through raw() to request(), which opens a new client for the exchange. After
 * stop() there is no service, so port(), token(), edit() and the helpers built on them need a
 * restart() first.
 */
#include "agent_fixture.h"

#include "agent.h"
#include "seed.h"
#include "service.h"

#include <QJsonDocument>
#include <QThread>
#include <QUrl>
#include <httplib.h>

QString enc(const QString &v)
{
    // Spaces are exempted from the encoding and then turned into "+". A literal plus is %2B by
    // that time, so "a b+c" gives "a+b%2Bc" without ambiguity.
    return QString::fromLatin1(QUrl::toPercentEncoding(v, " ")).replace(u' ', u'+');
}

AgentFixture::AgentFixture(bool enrolled)
{
    qputenv("FENU_DEMO_LARGE_MB", "3");
    {
        // The block ends this Agent before restart() opens the same home through the service.
        Agent seeded(_dir.path());
        seedWorld(seeded, enrolled);
        seeded.save();
    }
    restart();
}

AgentFixture::~AgentFixture() { stop(); }

void AgentFixture::stop()
{
    if (_service)
        _service->stop();
    _service.reset();
}

void AgentFixture::restart()
{
    // The old service has to go first, because a home accepts one agent at a time.
    stop();
    _service = std::make_unique<AgentService>(_dir.path(), 0, 0);
    if (!_service->start())
        qFatal("development agent did not start");
    _service->serveInBackground();
}

int AgentFixture::port() const { return _service->port(); }
QByteArray AgentFixture::token() const { return _service->token(); }

AgentFixture::Answer AgentFixture::raw(const char *method, const QString &path, const QByteArray &body, const QByteArray &auth)
{
    return request(port(), method, path, body, auth);
}

AgentFixture::Answer AgentFixture::request(int port, const char *method, const QString &path, const QByteArray &body, const QByteArray &auth)
{
    httplib::Client cli("127.0.0.1", port);
    cli.set_read_timeout(20, 0);
    cli.set_url_encode(false);
    httplib::Headers headers;
    // Only a null array leaves the header out; an empty one that is not null would be sent as an
    // empty header.
    if (!auth.isNull())
        headers.emplace("Authorization", auth.toStdString());
    const std::string p = path.toStdString();  // already encoded by the caller
    const std::string m = method, b = body.toStdString();
    // Whatever is not GET, POST or PUT goes out as DELETE, and GET ignores the body.
    httplib::Result r = m == "GET"      ? cli.Get(p, headers)
                        : m == "POST"   ? cli.Post(p, headers, b, "application/json")
                        : m == "PUT"    ? cli.Put(p, headers, b, "application/json")
                                        : cli.Delete(p, headers, b, "application/json");
    Answer a;
    // Without an HTTP response the status stays 0, which lets a test tell a dead port from an
    // error answer.
    if (!r)
        return a;
    a.status = r->status;
    a.body = QByteArray::fromStdString(r->body);
    a.type = QByteArray::fromStdString(r->get_header_value("Content-Type"));
    const QJsonDocument doc = QJsonDocument::fromJson(a.body);
    a.json = doc.isArray() ? QJsonValue(doc.array()) : doc.isObject() ? QJsonValue(doc.object()) : QJsonValue();
    return a;
}

AgentFixture::Answer AgentFixture::call(const char *method, const QString &path, const QJsonObject &body, const QByteArray &token)
{
    const QByteArray data = QByteArray(method) == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    return raw(method, path, data, "Bearer " + (token.isNull() ? this->token() : token));
}

void AgentFixture::edit(const std::function<void(Agent &)> &fn)
{
    std::lock_guard lock(_service->agent().mu);
    fn(_service->agent());
}

QJsonObject AgentFixture::transfer(int id)
{
    for (const auto &v : get("/api/transfers").list())
        if (v.toObject().value("id").toInt() == id)
            return v.toObject();
    return {};
}

QJsonObject AgentFixture::waitTransfer(int id, const std::function<bool(const QJsonObject &)> &pred, int ms)
{
    QJsonObject t;
    // With the default 15000 this makes up to 301 tries, 50 ms apart. On timeout the last state
    // seen is returned, so the caller has to check it again.
    for (int waited = 0; waited <= ms; waited += 50) {
        t = transfer(id);
        if (pred(t))
            return t;
        QThread::msleep(50);
    }
    return t;
}

QJsonObject AgentFixture::remote(const QString &name)
{
    for (const auto &v : get("/api/remote").list())
        if (v.toObject().value("share_name").toString() == name)
            return v.toObject();
    return {};
}

QString AgentFixture::shareRoot(const QString &name)
{
    QString path;
    edit([&](Agent &a) {
        // Without a match the path stays null; among shares of the same name the last one wins.
        for (const Share &s : a.m.shares)
            if (s.name == name)
                path = s.path;
    });
    return path;
}

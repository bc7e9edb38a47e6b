#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class AgentService;
class Agent;

// A development agent serving a seeded demo home on a free loopback port, and a plain
// HTTP client to talk to it, so every test goes through the real wire.
class AgentFixture
{
public:
    struct Answer {
        int status = 0;
        QJsonValue json;
        QByteArray body, type;
        QString error() const { return json.toObject().value("error").toString(); }
        QJsonArray list() const { return json.toArray(); }
        QJsonObject object() const { return json.toObject(); }
    };

    explicit AgentFixture(bool enrolled = true);
    ~AgentFixture();

    // Same home, new process state: stops the service and starts a fresh one on it.
    void restart();
    void stop();

    Answer call(const char *method, const QString &path, const QJsonObject &body = {}, const QByteArray &token = {});
    Answer raw(const char *method, const QString &path, const QByteArray &body, const QByteArray &authHeader);
    // The same request to any agent on this machine, such as one started as a process.
    static Answer request(int port, const char *method, const QString &path, const QByteArray &body, const QByteArray &authHeader);
    Answer get(const QString &path) { return call("GET", path); }
    Answer post(const QString &path, const QJsonObject &body = {}) { return call("POST", path, body); }

    // Runs `fn` on the live model under its lock (test set-up that has no endpoint).
    void edit(const std::function<void(Agent &)> &fn);
    // Polls until `pred` holds for the transfer with that id, at most `ms`.
    QJsonObject waitTransfer(int id, const std::function<bool(const QJsonObject &)> &pred, int ms = 15000);
    QJsonObject transfer(int id);
    // The share of the remote list with that name.
    QJsonObject remote(const QString &shareName);

    QString home() const { return _dir.path(); }
    QString shareRoot(const QString &shareName);
    int port() const;
    QByteArray token() const;

private:
    QTemporaryDir _dir;
    std::unique_ptr<AgentService> _service;
};

QString enc(const QString &queryValue);  // percent-encoding of a query value, space as "+"

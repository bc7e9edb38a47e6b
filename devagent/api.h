#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What every endpoint handler sees: one decoded request, one reply, and a single error
// type whose French text goes back to the client as {"error": ...}.

struct ApiError {
    int status;
    QString message;
};

[[noreturn]] void fail(int status, const QString &message);

struct Request {
    QString method, path;
    QStringList args;  // captures of the route pattern, already percent-decoded
    QHash<QString, QString> query;
    QJsonObject body;

    QString text(const char *key) const;         // required text, else 400
    QString optText(const char *key) const;      // missing or null gives ""
    bool flag(const char *key) const;            // required boolean, else 400
    QJsonArray list(const char *key) const;      // required list, else 400
    bool has(const char *key) const { return body.contains(QLatin1String(key)); }
};

struct Reply {
    int status = 200;
    QJsonValue json;
    QByteArray raw, type;  // a non-JSON answer (thumbnails)

    Reply(QJsonValue v = QJsonObject{}, int s = 200) : status(s), json(std::move(v)) {}
    static Reply bytes(QByteArray data, QByteArray contentType);
};

using Handler = std::function<Reply(Request &)>;

struct Route {
    const char *method;
    QString pattern;  // a regular expression on the decoded path
    Handler handler;
};

using Routes = QList<Route>;

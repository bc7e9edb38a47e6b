/*
 * Reads typed fields from a request's JSON body and reports a bad one by throwing ApiError with
 * status 400, so code after a reader can rely on the value's type.
 */
#include "api.h"

#include <QJsonArray>

void fail(int status, const QString &message) { throw ApiError{status, message}; }

namespace {
[[noreturn]] void missing(const char *key)
{
    fail(400, QStringLiteral("Requête incomplète : le champ « %1 » manque ou n'a pas le bon type.").arg(QLatin1String(key)));
}
} // namespace

QString Request::text(const char *key) const
{
    const QJsonValue v = body.value(QLatin1String(key));
    // An absent key reads as undefined, so this one test catches both a missing field and a wrong
    // type.
    if (!v.isString())
        missing(key);
    return v.toString();
}

QString Request::optText(const char *key) const
{
    const QJsonValue v = body.value(QLatin1String(key));
    // An absent field and an explicit null both read as an empty string, but a value of another
    // type, such as 5, still fails with 400.
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        missing(key);
    return v.toString();
}

bool Request::flag(const char *key) const
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (!v.isBool())
        missing(key);
    return v.toBool();
}

QJsonArray Request::list(const char *key) const
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (!v.isArray())
        missing(key);
    return v.toArray();
}

Reply Reply::bytes(QByteArray data, QByteArray contentType)
{
    Reply r;
    r.raw = std::move(data);
    r.type = std::move(contentType);
    return r;
}

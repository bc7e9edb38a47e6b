#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// Readers for agent answers, where any key may be missing or of another kind.
namespace json {

// Compact text that reads back exactly: Qt's parser drops a byte order mark that starts a
// string, so each one is written as an escape (outside strings the writer never puts one).
inline QByteArray compactText(const QJsonDocument &document)
{
    QByteArray text = document.toJson(QJsonDocument::Compact);
    text.replace("\xEF\xBB\xBF", "\\ufeff");
    return text;
}

// A real truncated towards zero, held inside the 64-bit range (casting beyond it is undefined).
inline qint64 truncate(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 9.2e18)
        return Q_INT64_C(9200000000000000000);
    if (value <= -9.2e18)
        return -Q_INT64_C(9200000000000000000);
    return static_cast<qint64>(value);
}

// A number read as an integer (truncated); absent for anything else.
inline std::optional<qint64> optInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return truncate(value.toDouble());
}
inline qint64 toInt(const QJsonValue &value, qint64 fallback = 0) { return optInt(value).value_or(fallback); }

inline std::optional<QString> optString(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
inline QString toString(const QJsonValue &value, const QString &fallback = {})
{
    return value.isString() ? value.toString() : fallback;
}

inline bool isTrue(const QJsonValue &value) { return value.isBool() && value.toBool(); }

inline QJsonObject object(const QJsonValue &value) { return value.isObject() ? value.toObject() : QJsonObject{}; }
inline QJsonArray array(const QJsonValue &value) { return value.isArray() ? value.toArray() : QJsonArray{}; }

} // namespace json

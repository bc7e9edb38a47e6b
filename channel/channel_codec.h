#pragma once

#include "channel_reply.h"

#include <QByteArray>
#include <QCborValue>
#include <QString>
#include <QVariant>
#include <optional>

// What crosses the channel: null, booleans, texts, lists and maps from text to value.
// Any other value (numbers, bytes, dates, ...) becomes null where it stands, and map
// entries whose key is not a text are left out, so both ends see exactly the same copy.
// On the application side null is an invalid QVariant, lists are QVariantList and maps
// QVariantMap.
namespace channel {

QCborValue toCbor(const QVariant &value);
QVariant fromCbor(const QCborValue &value);

// The value as the other end receives it.
QVariant copy(const QVariant &value);

QByteArray encodeCall(const QString &method, const QVariant &argument);
struct Call {
    QString method;
    QVariant argument;
};
std::optional<Call> decodeCall(const QByteArray &message);

QByteArray encodeReply(const Reply &reply);
// A damaged reply reads as an error "bad-reply".
Reply decodeReply(const QByteArray &message);

} // namespace channel

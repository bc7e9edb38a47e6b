/*
 * Converts calls and replies between Qt values and CBOR bytes. toCbor and fromCbor walk nested
 * lists and maps recursively, and the message functions wrap their results in one array per
 * message. Both decoders read through readMessage and then check the array's length and leading
 * element, so a message of the wrong shape ends as an empty optional or a bad-reply error.
 */
#include "channel_codec.h"

#include <QCborArray>
#include <QCborMap>
#include <QStringList>

namespace channel {

namespace {
// Shared by QVariantMap and QVariantHash, whose iterators both offer key() and value(). It and
// toCbor call each other, one round for each level of nested maps.
template<typename Map>
QCborMap mapToCbor(const Map &source)
{
    QCborMap map;
    for (auto it = source.cbegin(); it != source.cend(); ++it)
        map.insert(it.key(), toCbor(it.value()));
    return map;
}
} // namespace

QCborValue toCbor(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QCborValue(value.toBool());
    case QMetaType::QString:
        return QCborValue(value.toString());
    // Written the same way as a QVariantList, so a string list comes back from fromCbor as a
    // QVariantList of strings.
    case QMetaType::QStringList: {
        QCborArray list;
        for (const QString &text : value.toStringList())
            list.append(text);
        return list;
    }
    case QMetaType::QVariantList: {
        QCborArray list;
        for (const QVariant &element : value.toList())
            list.append(toCbor(element));
        return list;
    }
    case QMetaType::QVariantMap:
        return mapToCbor(value.toMap());
    case QMetaType::QVariantHash:
        return mapToCbor(value.toHash());
    default:
        // The null keeps the place of an unsupported value: the list [true, 5, "a"] crosses as
        // [true, null, "a"], with its length unchanged.
        return QCborValue(nullptr);
    }
}

QVariant fromCbor(const QCborValue &value)
{
    switch (value.type()) {
    case QCborValue::False:
        return false;
    case QCborValue::True:
        return true;
    case QCborValue::String:
        return value.toString();
    case QCborValue::Array: {
        QVariantList list;
        for (const QCborValue &element : value.toArray())
            list.append(fromCbor(element));
        return list;
    }
    case QCborValue::Map: {
        QVariantMap map;
        const QCborMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            if (it.key().isString())
                map.insert(it.key().toString(), fromCbor(it.value()));
        }
        return map;
    }
    default:
        return {};
    }
}

QVariant copy(const QVariant &value)
{
    return fromCbor(QCborValue::fromCbor(toCbor(value).toCbor()));
}

namespace {
// A message is read whole or not at all: the reader stops at damaged data or too deep a
// nesting and hands back what it had, which must not pass for the message that was sent.
std::optional<QCborArray> readMessage(const QByteArray &message)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(message, &error);
    if (error.error != QCborError::NoError)
        return std::nullopt;
    // toArray gives an empty array for a value of another type, which the length checks in both
    // decoders refuse.
    return value.toArray();
}
} // namespace

QByteArray encodeCall(const QString &method, const QVariant &argument)
{
    // An invalid argument is still written, as null, because decodeCall accepts exactly two
    // elements.
    return QCborValue(QCborArray{method, toCbor(argument)}).toCbor();
}

std::optional<Call> decodeCall(const QByteArray &message)
{
    const std::optional<QCborArray> read = readMessage(message);
    if (!read)
        return std::nullopt;
    const QCborArray &parts = *read;
    if (parts.size() != 2 || !parts.at(0).isString())
        return std::nullopt;
    return Call{parts.at(0).toString(), fromCbor(parts.at(1))};
}

namespace {
// A reply travels as [kind] + its fields: [0, value], [1, code, message, details], [2].
enum : int { SuccessTag = 0, ErrorTag = 1, NotImplementedTag = 2 };
} // namespace

QByteArray encodeReply(const Reply &reply)
{
    QCborArray parts;
    // The element counts here, 2, 4 and 1, must stay in step with the ones decodeReply tests.
    switch (reply.kind) {
    case Reply::Kind::Success:
        parts = {SuccessTag, toCbor(reply.value)};
        break;
    case Reply::Kind::Error:
        parts = {ErrorTag, reply.code, reply.message, toCbor(reply.details)};
        break;
    case Reply::Kind::NotImplemented:
        parts = {NotImplementedTag};
        break;
    }
    return QCborValue(parts).toCbor();
}

Reply decodeReply(const QByteArray &message)
{
    // Damaged bytes become an empty array, which gives tag -1, matches no case below and ends as
    // bad-reply. So does [1, "x"], whose tag is known but whose length is 2 instead of 4.
    const QCborArray parts = readMessage(message).value_or(QCborArray());
    // Only an integer is a kind: converting a NaN or a huge real to one is undefined.
    const qint64 tag = parts.isEmpty() || !parts.at(0).isInteger() ? -1 : parts.at(0).toInteger();
    if (tag == SuccessTag && parts.size() == 2)
        return Reply::success(fromCbor(parts.at(1)));
    if (tag == ErrorTag && parts.size() == 4)
        return Reply::error(parts.at(1).toString(), parts.at(2).toString(), fromCbor(parts.at(3)));
    if (tag == NotImplementedTag && parts.size() == 1)
        return Reply::notImplemented();
    return Reply::error(QStringLiteral("bad-reply"));
}

} // namespace channel

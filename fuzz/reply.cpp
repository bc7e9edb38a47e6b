// Reply bodies as the agent client decodes them: whatever comes, a value or a reply error;
// a value only from lossless UTF-8, and one that holds still when written out and read again.
// The transfer queue, which reads its body by spans, must give each entry the document gives.
#include "api/api_exception.h"
#include "api/json.h"
#include "api/reply.h"
#include "fuzz_check.h"
#include "models/transfer_queue.h"
#include "models/transfers_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStringDecoder>
#include <stdexcept>

namespace {

QByteArray written(const QJsonValue &value)
{
    const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return list.mid(1, list.size() - 2);
}

// Keys in order: Qt 6.4 places a key that lost its leading mark where the mark would sort it.
QJsonValue sortedKeys(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray list;
        for (const QJsonValue &element : value.toArray())
            list.append(sortedKeys(element));
        return list;
    }
    if (!value.isObject())
        return value;
    const QJsonObject object = value.toObject();
    QJsonObject sorted;
    for (auto it = object.begin(); it != object.end(); ++it)
        sorted.insert(it.key(), sortedKeys(it.value()));
    return sorted;
}

void checkQueue(const QByteArray &body, const QJsonValue &value)
{
    const std::optional<TransferQueue> queue = TransferQueue::fromBytes(body);
    require(queue.has_value() == value.isArray(), "the transfer queue reads what is not a list, or refuses a list");
    if (!queue)
        return;
    const QJsonArray list = value.toArray();
    require(qsizetype(queue->ids.size()) == list.size(), "the transfer queue lost or added an entry");
    QSet<qint64> seen;
    int shown = 0;
    for (const QJsonValue &element : list) {
        const QJsonObject t = json::object(element);
        const qint64 id = transfers::id(t);
        if (seen.contains(id))
            continue;
        seen.insert(id);
        require(shown < queue->count(), "the transfer queue shows fewer entries than there are ids");
        // As text: Qt 6.4 may take a value that lost a leading mark for unequal to its clean twin.
        require(written(sortedKeys(queue->at(shown))) == written(sortedKeys(t)),
                "a transfer read from its span differs from the document");
        require(queue->keys.at(shown) == QString::number(id), "a transfer's key is not its id");
        ++shown;
    }
    require(shown == queue->count(), "the transfer queue shows a repeated id twice");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonValue value;
    try {
        value = decodeReply(body);
    } catch (const ReplyFormatError &) {
        require(!TransferQueue::fromBytes(body), "the transfer queue reads a body the client refuses");
        return 0;
    }
    if (body.isEmpty()) {
        require(value.isUndefined(), "an empty body is not undefined");
        return 0;
    }
    // Read back with an initial byte order mark kept, clean UTF-8 gives its own bytes again.
    QStringDecoder lossless(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    require(QString(lossless(body)).toUtf8() == body, "a body that is not clean UTF-8 was accepted");
    // Qt's own parser drops a byte order mark that starts a string, one at each reading, so
    // writing out and reading again may rename a key or shorten a text until no string starts
    // with one (nothing the agent ever sends); past that the value must hold still. It is
    // compared as written: Qt 6.4 may take an object whose key lost its mark for unequal to the
    // same object read from clean text.
    QByteArray text = written(value);
    const qsizetype marks = QString::fromUtf8(text).count(QChar(0xFEFF));
    for (qsizetype round = 0; round <= marks; ++round) {
        const QJsonValue again = decodeReply(text);
        require(again.type() == value.type(), "a decoded value changes kind once written out and read again");
        const QByteArray next = written(again);
        if (next == text)
            break;
        text = next;
    }
    require(written(decodeReply(text)) == text, "a decoded value changes once written out and read again");
    try {
        expectObject(value, "fuzz");
        require(value.isObject(), "expectObject accepts what is not an object");
    } catch (const ReplyKindError &) {
        require(!value.isObject(), "expectObject refuses an object");
    }
    checkQueue(body, value);
    return 0;
}

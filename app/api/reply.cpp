#include "api/reply.h"

#include "api/api_exception.h"

#include <QJsonDocument>
#include <QUtf8StringView>

#include <string>

QJsonValue decodeReply(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // Checked in place: a long answer is not copied to UTF-16 and back (three copies of it at
    // once, the largest transient of a big network's loading).
    if (!QUtf8StringView(bytes).isValidUtf8())
        throw ReplyFormatError("Réponse de l'agent illisible (UTF-8 invalide).");
    static constexpr char kBom[] = "\xEF\xBB\xBF";
    const qsizetype bom = bytes.startsWith(kBom) ? 3 : 0;
    const QByteArray body = QByteArray::fromRawData(bytes.constData() + bom, bytes.size() - bom);
    qsizetype first = 0;
    while (first < body.size() && (body[first] == ' ' || body[first] == '\t' || body[first] == '\n' || body[first] == '\r'))
        ++first;
    QJsonParseError error{};
    if (first < body.size() && (body[first] == '[' || body[first] == '{')) {
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError)
            throw ReplyFormatError("Réponse de l'agent illisible (JSON invalide).");
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    // Wrapping in a list lets any other JSON value stand at the top (those are short).
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + body + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        throw ReplyFormatError("Réponse de l'agent illisible (JSON invalide).");
    return document.array().at(0);
}

QJsonObject expectObject(const QJsonValue &value, const char *what)
{
    if (!value.isObject())
        throw ReplyKindError(std::string("Réponse inattendue de l'agent : objet attendu pour ") + what);
    return value.toObject();
}

QJsonArray expectArray(const QJsonValue &value, const char *what)
{
    if (!value.isArray())
        throw ReplyKindError(std::string("Réponse inattendue de l'agent : liste attendue pour ") + what);
    return value.toArray();
}

#include "api/reply.h"

#include "api/api_exception.h"

#include <QJsonDocument>
#include <QStringDecoder>

#include <string>

QJsonValue decodeReply(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw ReplyFormatError("Réponse de l'agent illisible (UTF-8 invalide).");
    // Wrapping in a list lets any JSON value stand at the top, not only objects and lists.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]", &error);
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

#include "api/reply.h"

#include "api/api_exception.h"

#include <QJsonDocument>
#include <QUtf8StringView>

#include <string>

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
} // namespace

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

std::vector<std::pair<qsizetype, qsizetype>> arrayElementSpans(const QByteArray &json)
{
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    const char *p = json.constData();
    const qsizetype n = json.size();
    qsizetype i = 0;
    while (i < n && isSpace(p[i]))
        ++i;
    if (i == n || p[i] != '[')
        return {};
    ++i;
    int depth = 0;
    bool inString = false;
    bool afterComma = false;           // an element must follow: "[,", ",," and ",]" are not JSON
    qsizetype start = -1, last = -1;   // the element being read: its first and last byte
    for (; i < n; ++i) {
        const char c = p[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            last = i;
            continue;
        }
        if (isSpace(c))
            continue;
        if (depth == 0 && (c == ',' || c == ']')) {
            if (start >= 0)
                spans.emplace_back(start, last - start + 1);
            else if (c == ',' || afterComma)
                return {};
            afterComma = c == ',';
            start = -1;
            if (c == ']')
                return spans;
            continue;
        }
        if (start < 0)
            start = i;
        last = i;
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
    }
    return {};
}

bool eachListElement(const QByteArray &body, const std::function<void(qsizetype count)> &count,
                     const std::function<void(const QJsonValue &)> &take)
{
    return eachListElement(body, arrayElementSpans(body), count, take);
}

bool eachListElement(const QByteArray &body, const std::vector<std::pair<qsizetype, qsizetype>> &spans,
                     const std::function<void(qsizetype count)> &count, const std::function<void(const QJsonValue &)> &take)
{
    constexpr std::size_t kChunk = 1000;
    if (spans.empty() || !QUtf8StringView(body).isValidUtf8())
        return false;
    // Past the last element: the list's end, then nothing but JSON's four spaces (a vertical
    // tab or a form feed would pass Qt's trim but not its parser).
    qsizetype at = spans.back().first + spans.back().second;
    while (at < body.size() && isSpace(body[at]))
        ++at;
    if (at == body.size() || body[at] != ']')
        return false;
    while (++at < body.size())
        if (!isSpace(body[at]))
            return false;
    count(qsizetype(spans.size()));
    QByteArray chunk;
    for (std::size_t from = 0; from < spans.size(); from += kChunk) {
        const std::size_t last = std::min(spans.size(), from + kChunk) - 1;
        const qsizetype start = spans[from].first, end = spans[last].first + spans[last].second;
        chunk.clear();
        chunk += '[';
        chunk += QByteArrayView(body).sliced(start, end - start);
        chunk += ']';
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(chunk, &error);
        if (error.error != QJsonParseError::NoError)
            return false;
        for (const QJsonValue &v : document.array())
            take(v);
    }
    return true;
}

#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <functional>
#include <utility>
#include <vector>

// Reading a reply body: UTF-8 JSON of any kind at the top; an empty body is undefined.
// Throws ReplyFormatError for anything else.
QJsonValue decodeReply(const QByteArray &bytes);

// The value when it has the promised kind; ReplyKindError naming `what` otherwise.
QJsonObject expectObject(const QJsonValue &value, const char *what);
QJsonArray expectArray(const QJsonValue &value, const char *what);

// Where each element of a well-formed JSON array lies in its text; empty when the text is not one.
std::vector<std::pair<qsizetype, qsizetype>> arrayElementSpans(const QByteArray &json);

// Hands each element of a list answer's body to `take`, parsed a thousand at a time, so that
// the JSON tree of a long list (about seven times its text) never exists whole beside what is
// read from it. False when the body is not a plain list, possibly after some elements: the
// caller drops what it took and reads the body whole, for the error it has always given.
// `count` learns the length before the first element.
bool eachListElement(const QByteArray &body, const std::function<void(qsizetype count)> &count,
                     const std::function<void(const QJsonValue &)> &take);
// The same over the body's element spans found already.
bool eachListElement(const QByteArray &body, const std::vector<std::pair<qsizetype, qsizetype>> &spans,
                     const std::function<void(qsizetype count)> &count, const std::function<void(const QJsonValue &)> &take);

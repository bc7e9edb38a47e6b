#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// Reading a reply body: UTF-8 JSON of any kind at the top; an empty body is undefined.
// Throws ReplyFormatError for anything else.
QJsonValue decodeReply(const QByteArray &bytes);

// The value when it has the promised kind; ReplyKindError naming `what` otherwise.
QJsonObject expectObject(const QJsonValue &value, const char *what);
QJsonArray expectArray(const QJsonValue &value, const char *what);

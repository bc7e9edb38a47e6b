#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <stdexcept>

// The one failure of the agent client: a French message ready to show.
class ApiException : public std::exception
{
public:
    explicit ApiException(QString message) : _message(std::move(message)), _utf8(_message.toUtf8()) {}
    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};

// A reply body that is not UTF-8 JSON: passed on as is, it is not an agent refusal.
class ReplyFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A typed call got a JSON value of another kind than the one it promises.
class ReplyKindError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The text form of any caught failure, as screens show it.
QString errorText(const std::exception &error);

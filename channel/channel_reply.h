#pragma once

#include <QString>
#include <QVariant>

namespace channel {

// What answers a call: a value, an error or "not implemented".
struct Reply {
    enum class Kind { Success, Error, NotImplemented };

    Kind kind = Kind::NotImplemented;
    QVariant value;       // success only; an invalid QVariant is null
    QString code;         // error only
    QString message;      // error only
    QVariant details;     // error only

    static Reply success(const QVariant &value = {}) { return {Kind::Success, value, {}, {}, {}}; }
    static Reply error(const QString &code, const QString &message = {}, const QVariant &details = {})
    {
        return {Kind::Error, {}, code, message, details};
    }
    static Reply notImplemented() { return {}; }

    bool isSuccess() const { return kind == Kind::Success; }
};

} // namespace channel

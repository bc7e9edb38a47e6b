#pragma once

#include "channel.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>

// The native side of the window channel as a test scripts it: it records every call and
// answers like the shell does (isMaximized and toggleMaximize from its own state with a
// "maximized" event on each flip, empty lists from the dialogs, null for the other known
// methods, not implemented for anything else), unless a reply is scripted for a method.
class FakeNative
{
public:
    struct Call {
        QString method;
        QVariant argument;
    };
    enum class Mode { Answer, DropResponder, NeverAnswer };

    explicit FakeNative(channel::Endpoint *native) : _native(native)
    {
        _native->setHandler([this](const QString &method, const QVariant &argument, const channel::Responder &r) {
            calls.append({method, argument});
            if (mode == Mode::DropResponder)
                return;
            if (mode == Mode::NeverAnswer) {
                held.append(r);
                return;
            }
            r.send(answer(method));
        });
    }

    QList<Call> calls;
    QHash<QString, channel::Reply> scripted;
    Mode mode = Mode::Answer;
    bool maximized = false;
    QList<channel::Responder> held;

    QStringList methods() const
    {
        QStringList names;
        for (const Call &call : calls)
            names.append(call.method);
        return names;
    }

    // An event: no reply handler.
    void send(const QString &method, const QVariant &argument) { _native->call(method, argument); }

    // Sends a call and waits for the application's answer; everything sent before it has
    // been handled by then.
    channel::Reply callApplication(const QString &method, const QVariant &argument = {})
    {
        channel::Reply reply = channel::Reply::error(QStringLiteral("timeout"));
        QEventLoop loop;
        _native->call(method, argument, [&](const channel::Reply &r) {
            reply = r;
            loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        return reply;
    }
    void flush() { callApplication(QStringLiteral("flush")); }

private:
    channel::Reply answer(const QString &method)
    {
        if (scripted.contains(method))
            return scripted.value(method);
        if (method == QLatin1String("isMaximized"))
            return channel::Reply::success(maximized);
        if (method == QLatin1String("toggleMaximize")) {
            maximized = !maximized;
            send(QStringLiteral("maximized"), maximized);
            return channel::Reply::success(maximized);
        }
        if (method == QLatin1String("pickFiles") || method == QLatin1String("pickFolder"))
            return channel::Reply::success(QVariantList{});
        static const QStringList known{
            QStringLiteral("startDrag"), QStringLiteral("minimize"), QStringLiteral("close"),
            QStringLiteral("show"),      QStringLiteral("hide"),     QStringLiteral("exit"),
            QStringLiteral("setHideOnClose"), QStringLiteral("setTray"), QStringLiteral("setTooltip"),
            QStringLiteral("notify"),    QStringLiteral("isStartHidden")};
        if (known.contains(method))
            return channel::Reply::success();
        return channel::Reply::notImplemented();
    }

    channel::Endpoint *_native;
};

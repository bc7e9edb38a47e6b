#pragma once

#include "channel.h"

#include <QEventLoop>
#include <QTimer>

// The application's end of the window channel as a test drives it: scripted calls that
// wait for their reply, and every event the shell sends, in order.
class AppSide
{
public:
    struct Event {
        QString method;
        QVariant argument;
    };

    explicit AppSide(channel::Endpoint *end) : _end(end)
    {
        _end->setHandler([this](const QString &method, const QVariant &argument, const channel::Responder &) {
            events.append({method, argument});
        });
    }

    QList<Event> events;

    channel::Reply call(const QString &method, const QVariant &argument = {})
    {
        channel::Reply reply = channel::Reply::error(QStringLiteral("timeout"));
        QEventLoop loop;
        _end->call(method, argument, [&](const channel::Reply &r) {
            reply = r;
            loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        return reply;
    }

    QStringList eventNames() const
    {
        QStringList names;
        for (const Event &event : events)
            names.append(event.method);
        return names;
    }

private:
    channel::Endpoint *_end;
};

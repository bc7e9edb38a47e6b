#pragma once

#include "channel_codec.h"
#include "channel_reply.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// The "fenu/window" method channel between the native shell and the application.
namespace channel {
inline constexpr const char *kName = "fenu/window";

// The receiving side's way to answer one call. Copies share one answer: the first one
// sent wins. When every copy is gone unanswered, the caller gets an error "no-reply",
// so a forgetful handler cannot leave the caller waiting. Events carry no reply handler:
// their responder answers nowhere.
class Responder
{
public:
    Responder() = default;
    bool expectsReply() const;
    void success(const QVariant &value = {}) const;
    void error(const QString &code, const QString &message = {}, const QVariant &details = {}) const;
    void notImplemented() const;
    void send(const Reply &reply) const;

private:
    friend class Endpoint;
    struct State;
    explicit Responder(std::shared_ptr<State> state);
    std::shared_ptr<State> _state;
};

// One end of the channel. Each end sends calls to its peer and handles the calls that
// the peer sends. Everything crosses as encoded bytes and is delivered later on the
// event loop, never inside the sender's call.
class Endpoint : public QObject
{
    Q_OBJECT
public:
    using ReplyHandler = std::function<void(const Reply &reply)>;
    using CallHandler = std::function<void(const QString &method, const QVariant &argument,
                                           const Responder &responder)>;

    explicit Endpoint(QObject *parent = nullptr);
    ~Endpoint() override;

    // Joins two ends; an end has at most one peer, and a destroyed end leaves its peer alone.
    static void link(Endpoint *first, Endpoint *second);
    Endpoint *peer() const;

    void setHandler(CallHandler handler);
    bool hasHandler() const;

    // Sends a call to the peer. onReply runs exactly once, later, on this end's thread:
    // not implemented when nobody handles the call at the other end. Without onReply the
    // call is an event: the peer's handler receives no reply handler.
    void call(const QString &method, const QVariant &argument = {}, ReplyHandler onReply = {});

private:
    void _receive(const QByteArray &message, const std::shared_ptr<Responder::State> &state);

    QPointer<Endpoint> _peer;
    CallHandler _handler;
};

// The two ends of one channel as the native shell sets it up: the application talks
// through `application()`, the shell (or a test's fake native side) handles `native()`.
class Pair : public QObject
{
    Q_OBJECT
public:
    explicit Pair(QObject *parent = nullptr);
    Endpoint *application() const { return _application; }
    Endpoint *native() const { return _native; }

private:
    Endpoint *_application;
    Endpoint *_native;
};
} // namespace channel

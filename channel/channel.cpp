/*
 * Carries calls between two linked endpoints as encoded bytes posted through Qt's event queue. A
 * call puts its caller and reply handler in a shared State, and the posted message holds that
 * State until the peer decodes the call and hands its handler a Responder on it. An answer goes
 * back through State::deliver, which posts the encoded reply to the caller. Releasing the last
 * reference to an unanswered State also triggers a reply, so the State's lifetime matters as much
 * as its content.
 */
#include "channel.h"

#include <QMetaObject>

namespace channel {

struct Responder::State {
    QPointer<Endpoint> caller;  // null for events
    Endpoint::ReplyHandler onReply;
    bool answered = false;

    bool expectsReply() const { return bool(onReply); }

    void deliver(const Reply &reply)
    {
        if (answered || !expectsReply())
            return;
        // Set before the caller check, so that the destructor's own deliver finds the call closed.
        answered = true;
        // A caller that went away meanwhile simply never hears the late reply.
        if (!caller)
            return;
        const QByteArray message = encodeReply(reply);
        // The lambda owns copies of the handler and the bytes, because the State may be destroyed
        // before the event loop runs it.
        QMetaObject::invokeMethod(
            caller.data(), [handler = onReply, message] { handler(decodeReply(message)); },
            Qt::QueuedConnection);
    }

    ~State() { deliver(Reply::error(QStringLiteral("no-reply"), QStringLiteral("the call was never answered"))); }
};

Responder::Responder(std::shared_ptr<State> state) : _state(std::move(state)) {}

bool Responder::expectsReply() const { return _state && _state->expectsReply() && !_state->answered; }

void Responder::send(const Reply &reply) const
{
    if (_state)
        _state->deliver(reply);
}

void Responder::success(const QVariant &value) const { send(Reply::success(value)); }

void Responder::error(const QString &code, const QString &message, const QVariant &details) const
{
    send(Reply::error(code, message, details));
}

void Responder::notImplemented() const { send(Reply::notImplemented()); }

Endpoint::Endpoint(QObject *parent) : QObject(parent) {}

Endpoint::~Endpoint() = default;

void Endpoint::link(Endpoint *first, Endpoint *second)
{
    first->_peer = second;
    second->_peer = first;
}

Endpoint *Endpoint::peer() const { return _peer; }

void Endpoint::setHandler(CallHandler handler) { _handler = std::move(handler); }

bool Endpoint::hasHandler() const { return bool(_handler); }

void Endpoint::call(const QString &method, const QVariant &argument, ReplyHandler onReply)
{
    auto state = std::make_shared<Responder::State>();
    state->caller = this;
    state->onReply = std::move(onReply);
    Endpoint *target = _peer;
    if (!target) {
        // Even with no peer the reply is posted, so the handler does not run before call()
        // returns.
        state->deliver(Reply::notImplemented());
        return;
    }
    // If the target goes away before delivery, the dropped message releases the state,
    // which answers the caller with "no-reply".
    QMetaObject::invokeMethod(
        target, [target, message = encodeCall(method, argument), state] { target->_receive(message, state); },
        Qt::QueuedConnection);
}

void Endpoint::_receive(const QByteArray &message, const std::shared_ptr<Responder::State> &state)
{
    const Responder responder(state);
    const std::optional<Call> call = decodeCall(message);
    if (!call) {
        responder.error(QStringLiteral("bad-call"));
        return;
    }
    if (!_handler) {
        responder.notImplemented();
        return;
    }
    // The handler may replace itself while it runs.
    const CallHandler handler = _handler;
    // A handler may keep a copy of the responder and answer after returning; if it keeps none and
    // stays silent, the State is released and the caller hears no-reply.
    handler(call->method, call->argument, responder);
}

Pair::Pair(QObject *parent)
    : QObject(parent), _application(new Endpoint(this)), _native(new Endpoint(this))
{
    Endpoint::link(_application, _native);
}

} // namespace channel

#include "window/app_window.h"

#include "channel.h"
#include "taskbar_argument.h"

#include <coroutine>

namespace {

// Suspends until the native side's reply arrives; the channel answers every call
// exactly once (an error when the other end drops it), so the wait always ends unless
// this end itself goes away.
class ReplyAwaiter
{
public:
    ReplyAwaiter(channel::Endpoint *end, const QString &method, const QVariant &argument)
        : _end(end), _method(method), _argument(argument)
    {
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        _end->call(_method, _argument, [this, waiting](const channel::Reply &reply) {
            _reply = reply;
            waiting.resume();
        });
    }
    channel::Reply await_resume() const { return _reply; }

private:
    channel::Endpoint *_end;
    QString _method;
    QVariant _argument;
    channel::Reply _reply;
};

bool isBool(const QVariant &value) { return value.typeId() == QMetaType::Bool; }

// The text elements of a list, in order; whatever else it holds is left out.
QStringList textsOf(const QVariant &list)
{
    QStringList texts;
    for (const QVariant &element : list.toList()) {
        if (element.typeId() == QMetaType::QString)
            texts.append(element.toString());
    }
    return texts;
}

} // namespace

AppWindow::DropRegistration::DropRegistration(DropRegistration &&other) noexcept
    : _window(std::move(other._window)), _ticket(std::exchange(other._ticket, 0))
{
    other._window = nullptr;
}

AppWindow::DropRegistration &AppWindow::DropRegistration::operator=(DropRegistration &&other) noexcept
{
    if (this != &other) {
        release();
        _window = std::move(other._window);
        other._window = nullptr;
        _ticket = std::exchange(other._ticket, 0);
    }
    return *this;
}

AppWindow::DropRegistration::~DropRegistration() { release(); }

void AppWindow::DropRegistration::release()
{
    if (_window)
        _window->_releaseDrop(_ticket);
    _window = nullptr;
    _ticket = 0;
}

AppWindow::AppWindow(QObject *parent) : QObject(parent) {}

AppWindow::~AppWindow()
{
    if (_channel)
        _channel->setHandler({});
}

AppWindow &AppWindow::instance()
{
    static AppWindow window;
    return window;
}

void AppWindow::init(channel::Endpoint *applicationEnd)
{
    if (_channel && _channel != applicationEnd)
        _channel->setHandler({});
    _channel = applicationEnd;
    if (!_channel)
        return;

    QPointer<AppWindow> self(this);
    _channel->setHandler([self](const QString &method, const QVariant &argument, const channel::Responder &responder) {
        if (!self || self->_onNativeCall(method, argument))
            responder.success();
        else
            responder.error(QStringLiteral("bad-argument"), method);
    });
    _channel->call(QStringLiteral("isMaximized"), {}, [self](const channel::Reply &reply) {
        if (self && reply.isSuccess())
            self->_setMaximized(isBool(reply.value) && reply.value.toBool());
    });
}

QCoro::Task<channel::Reply> AppWindow::_send(QString method, QVariant argument)
{
    if (!_channel)
        co_return channel::Reply::notImplemented();
    co_return co_await ReplyAwaiter(_channel, method, argument);
}

QCoro::Task<> AppWindow::_call(QString method, QVariant argument)
{
    co_await _send(method, argument);
}

QCoro::Task<> AppWindow::notify(const QString &title, const QString &body)
{
    return _call(QStringLiteral("notify"), QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("body"), body}});
}

QCoro::Task<> AppWindow::setTooltip(const QString &text) { return _call(QStringLiteral("setTooltip"), text); }

QCoro::Task<> AppWindow::setProgress(const TaskbarValue &value)
{
    return _call(QStringLiteral("setProgress"), taskbarArgument(value));
}

QCoro::Task<> AppWindow::setHideOnClose(bool hide) { return _call(QStringLiteral("setHideOnClose"), hide); }

// The application only ever turns the tray icon on.
QCoro::Task<> AppWindow::setTray() { return _call(QStringLiteral("setTray"), true); }

QCoro::Task<> AppWindow::exit() { return _call(QStringLiteral("exit")); }

QCoro::Task<> AppWindow::close() { return _call(QStringLiteral("close")); }

QCoro::Task<> AppWindow::minimize() { return _call(QStringLiteral("minimize")); }

QCoro::Task<> AppWindow::startDrag() { return _call(QStringLiteral("startDrag")); }

QCoro::Task<> AppWindow::toggleMaximize()
{
    QPointer<AppWindow> self(this);
    const channel::Reply reply = co_await _send(QStringLiteral("toggleMaximize"));
    if (self && reply.isSuccess() && isBool(reply.value))
        self->_setMaximized(reply.value.toBool());
}

QCoro::Task<std::optional<QStringList>> AppWindow::pick(QString title, bool folder)
{
    const channel::Reply reply =
        co_await _send(folder ? QStringLiteral("pickFolder") : QStringLiteral("pickFiles"), title);
    if (!reply.isSuccess() || reply.value.typeId() != QMetaType::QVariantList)
        co_return std::nullopt;
    co_return textsOf(reply.value);
}

AppWindow::DropRegistration AppWindow::setOnDrop(DropReceiver receiver)
{
    _onDrop = std::move(receiver);
    return DropRegistration(this, ++_dropTicket);
}

void AppWindow::_releaseDrop(quint64 ticket)
{
    if (ticket != 0 && ticket == _dropTicket)
        _onDrop = {};
}

void AppWindow::setOnEvent(EventReceiver receiver) { _onEvent = std::move(receiver); }

bool AppWindow::_onNativeCall(const QString &method, const QVariant &argument)
{
    if (method == QLatin1String("maximized"))
        _setMaximized(isBool(argument) && argument.toBool());
    else if (method == QLatin1String("tray"))
        _emitEvent(argument.toString());
    else if (method == QLatin1String("drop"))
        return _onDropped(argument);
    else if (method == QLatin1String("link") && argument.typeId() == QMetaType::QString)
        Q_EMIT linkOpened(argument.toString());
    else if (method == QLatin1String("link"))
        return false;
    else if (method == QLatin1String("linkRefused"))
        Q_EMIT linkRefused();
    else if (method == QLatin1String("send"))
        return _onSend(argument);
    else if (method == QLatin1String("shareFolder") && argument.typeId() == QMetaType::QString)
        Q_EMIT shareFolderRequested(argument.toString());
    else if (method == QLatin1String("shareFolder"))
        return false;
    else if (method == QLatin1String("pathsRefused"))
        Q_EMIT pathsRefused();
    else if (method == QLatin1String("hidden") || method == QLatin1String("quitRequested"))
        _emitEvent(method);
    return true;
}

bool AppWindow::_onSend(const QVariant &argument)
{
    if (argument.typeId() != QMetaType::QVariantList)
        return false;
    if (const QStringList paths = textsOf(argument); !paths.isEmpty())
        Q_EMIT sendRequested(paths);
    return true;
}

bool AppWindow::_onDropped(const QVariant &argument)
{
    // Null stands for an empty drop; anything else but a list is not a drop at all.
    if (argument.isValid() && argument.typeId() != QMetaType::QVariantList)
        return false;
    const QStringList paths = textsOf(argument);
    if (_onDrop) {
        // The receiver may replace itself while it runs.
        const DropReceiver receiver = _onDrop;
        receiver(paths);
    } else {
        _emitEvent(QStringLiteral("dropNowhere"));
    }
    return true;
}

void AppWindow::_emitEvent(const QString &event)
{
    if (_onEvent) {
        const EventReceiver receiver = _onEvent;
        receiver(event);
    }
}

void AppWindow::_setMaximized(bool maximized)
{
    if (_maximized == maximized)
        return;
    _maximized = maximized;
    Q_EMIT maximizedChanged(maximized);
}

#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class TaskbarValue;

namespace channel {
class Endpoint;
struct Reply;
} // namespace channel

// The application's only way to the native window, over the "fenu/window" channel.
// No operation ever fails towards its caller: a missing native side, an error or an
// unknown method is swallowed and the operation completes as if it had worked.
class AppWindow : public QObject
{
    Q_OBJECT
public:
    using DropReceiver = std::function<void(const QStringList &paths)>;
    using EventReceiver = std::function<void(const QString &event)>;

    // Holds the drop receiver of one browser. Releasing it (or destroying it) clears the
    // slot only if the slot still holds that receiver, so a newer browser keeps its own.
    class DropRegistration
    {
    public:
        DropRegistration() = default;
        DropRegistration(DropRegistration &&other) noexcept;
        DropRegistration &operator=(DropRegistration &&other) noexcept;
        DropRegistration(const DropRegistration &) = delete;
        DropRegistration &operator=(const DropRegistration &) = delete;
        ~DropRegistration();
        void release();

    private:
        friend class AppWindow;
        DropRegistration(AppWindow *window, quint64 ticket) : _window(window), _ticket(ticket) {}
        QPointer<AppWindow> _window;
        quint64 _ticket = 0;
    };

    // The program uses instance(); tests build their own bridge.
    explicit AppWindow(QObject *parent = nullptr);
    ~AppWindow() override;
    static AppWindow &instance();

    // Takes the application's end of the channel and answers the native side's calls on
    // it, then asks whether the window is maximised. Without a channel every operation
    // completes at once and pick answers null.
    void init(channel::Endpoint *applicationEnd);

    QCoro::Task<> notify(const QString &title, const QString &body);
    QCoro::Task<> setTooltip(const QString &text);
    // The taskbar entry's progress: "state" ("none", "normal", "indeterminate", "paused",
    // "error"), "progress" in permille and "count" of moving transfers, all as texts.
    QCoro::Task<> setProgress(const TaskbarValue &value);
    QCoro::Task<> setHideOnClose(bool hide);
    QCoro::Task<> setTray();
    QCoro::Task<> exit();
    QCoro::Task<> close();
    QCoro::Task<> minimize();
    QCoro::Task<> toggleMaximize();
    QCoro::Task<> startDrag();
    // The chosen paths; an empty list when the user cancelled; null when no native
    // dialog could be shown.
    QCoro::Task<std::optional<QStringList>> pick(QString title, bool folder);

    bool maximized() const { return _maximized; }

    [[nodiscard]] DropRegistration setOnDrop(DropReceiver receiver);
    bool hasDropReceiver() const { return bool(_onDrop); }
    void setOnEvent(EventReceiver receiver);

Q_SIGNALS:
    void maximizedChanged(bool maximized);
    // A "fenu:" link the desktop opened, as it came: outside input, to be read by the link model.
    void linkOpened(const QString &link);
    // The program was started with a link and something else beside it: nothing was opened.
    void linkRefused();
    // A file manager handed over files to send or a folder to share (outside input: checked
    // again before anything is done with them), or paths that were refused.
    void sendRequested(const QStringList &paths);
    void shareFolderRequested(const QString &path);
    void pathsRefused();

private:
    // Coroutines take their texts by value: a caller's temporary may be gone when they resume.
    QCoro::Task<channel::Reply> _send(QString method, QVariant argument = {});
    QCoro::Task<> _call(QString method, QVariant argument = {});
    bool _onNativeCall(const QString &method, const QVariant &argument);  // false: a bad argument
    bool _onDropped(const QVariant &argument);
    bool _onSend(const QVariant &argument);
    void _emitEvent(const QString &event);
    void _setMaximized(bool maximized);
    void _releaseDrop(quint64 ticket);

    QPointer<channel::Endpoint> _channel;
    bool _maximized = false;
    DropReceiver _onDrop;
    quint64 _dropTicket = 0;
    EventReceiver _onEvent;
};

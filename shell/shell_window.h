#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>

#include "taskbar.h"
#include "tray.h"

namespace channel {
class Endpoint;
class Pair;
} // namespace channel
class QMouseEvent;

// The program's one top-level window: frameless, with the application's root as its only
// child, yet resized from its edges and closed like an ordinary window. It owns the window
// channel and the tray icon and lets them go when it is destroyed.
class ShellWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kResizeBand = 6;  // logical pixels

    // The tray host defaults to the system's notification area, the taskbar host to the
    // system's taskbar or dock.
    explicit ShellWindow(bool startHidden, std::unique_ptr<TrayHost> trayHost = {},
                         std::unique_ptr<TaskbarHost> taskbarHost = {});
    ~ShellWindow() override;

    // Creates the native window, titled "Fenu" at (10, 10), 1200 × 780, still invisible.
    // False when the platform gives no window.
    bool createNative();
    // The application's root, covering the whole window.
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }
    // Shows the window once the event loop runs, unless started hidden.
    void showWhenReady();

    channel::Endpoint *applicationEnd() const;
    Tray &tray() { return _tray; }
    TrayHost &trayHost() const { return *_trayHost; }
    Taskbar &taskbar() { return _taskbar; }

    // Restores a minimised window, shows a hidden one and brings it to the front.
    void present();
    bool startHidden() const { return _startHidden; }
    bool quitting() const { return _quitting; }
    bool hideOnClose() const { return _hideOnClose; }
    void setHideOnClose(bool hide) { _hideOnClose = hide; }
    // Maximised afterwards.
    bool toggleMaximize();
    // Hands the drag of the held left button to the window system (the compositor on
    // Wayland); only where it declines does the window follow the pointer itself, until the
    // button is let go. Nothing happens once the button is up.
    void startMove();
    // Whether the window follows the pointer itself, for a move or a resize the system declined.
    bool followsPointer() const { return _ownDrag; }
    // Sets quitting, removes the icon and destroys the window.
    void exitProgram();

    // The registered show message of the single-instance protocol (Windows).
    void setShowMessage(unsigned message) { _showMessage = message; }

    // The edges that a press at this point (window coordinates) resizes.
    Qt::Edges resizeEdgesAt(const QPoint &point) const;

    // Brings the window forward and hands the application a link the desktop opened; the
    // application reads it, and nothing in the shell acts on it.
    void openLink(const QString &link);
    // Brings the window forward and has the application say why a link was not opened.
    void refuseLink();
    // Brings the window forward with files a file manager handed over, to send or to share;
    // the application checks them again and asks the user where.
    void sendPaths(const QStringList &paths);
    void shareFolder(const QString &path);
    void refusePaths();

    // An event for the application; nothing once the channel is gone.
    void sendEvent(const QString &method, const QVariant &argument);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool _pressOnEdge(const QPoint &point);
    void _beginOwnDrag(Qt::Edges edges);
    bool _followOwnDrag(const QMouseEvent &event);
    void _updateEdgeCursor(const QPoint &point);
    bool _dragEvent(QEvent *event);

    QPointer<channel::Pair> _channel;
    QWidget *_content = nullptr;
    std::unique_ptr<TrayHost> _trayHost;
    Tray _tray;
    std::unique_ptr<TaskbarHost> _taskbarHost;
    Taskbar _taskbar;
    bool _lastMaximized = false;
    bool _startHidden = false;
    bool _hideOnClose = true;
    bool _quitting = false;
    bool _edgeCursor = false;
    // A move (no edges) or resize done by the window itself: where it started.
    bool _ownDrag = false;
    Qt::Edges _dragEdges;
    QPoint _dragPointer;
    QRect _dragGeometry;
    QPoint _lastPointer;
    unsigned _showMessage = 0;
};

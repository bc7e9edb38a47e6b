#include "shell_window.h"

#include "channel.h"
#include "frame_math.h"
#include "theme/fenu_logo.h"
#include "window_channel.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#ifdef Q_OS_WIN
#include "win/win_frame.h"
#include "win/win_taskbar.h"
#endif

namespace {

Qt::Edges edgesOf(frame::Zone zone)
{
    switch (zone) {
    case frame::Zone::Left: return Qt::LeftEdge;
    case frame::Zone::Right: return Qt::RightEdge;
    case frame::Zone::Top: return Qt::TopEdge;
    case frame::Zone::Bottom: return Qt::BottomEdge;
    case frame::Zone::TopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case frame::Zone::TopRight: return Qt::TopEdge | Qt::RightEdge;
    case frame::Zone::BottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case frame::Zone::BottomRight: return Qt::BottomEdge | Qt::RightEdge;
    case frame::Zone::Client: break;
    }
    return {};
}

Qt::CursorShape cursorFor(Qt::Edges edges)
{
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    return edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

// The dropped files and folders, full paths in the order given.
QStringList droppedPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(QDir::toNativeSeparators(url.toLocalFile()));
    }
    return paths;
}

} // namespace

ShellWindow::ShellWindow(bool startHidden, std::unique_ptr<TrayHost> trayHost,
                         std::unique_ptr<TaskbarHost> taskbarHost)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      _channel(new channel::Pair(this)),
      _trayHost(trayHost ? std::move(trayHost) : std::make_unique<SystemTrayHost>()),
      _tray(*_trayHost),
      _taskbarHost(taskbarHost ? std::move(taskbarHost) : systemTaskbarHost(this)),
      _taskbar(*_taskbarHost),
      _startHidden(startHidden)
{
    // Destroying the window is how the program ends.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Fenu"));
    setWindowIcon(FenuLogo::icon());
    setGeometry(10, 10, 1200, 780);

    _channel->native()->setHandler(
        [this](const QString &method, const QVariant &argument, const channel::Responder &responder) {
            answerWindowCall(*this, method, argument, responder);
        });
    connect(_trayHost.get(), &TrayHost::openRequested, this, &ShellWindow::present);
    connect(_trayHost.get(), &TrayHost::commandChosen, this,
            [this](const QString &command) { sendEvent(QStringLiteral("tray"), command); });
}

ShellWindow::~ShellWindow()
{
    _tray.remove();
    delete _channel;
}

bool ShellWindow::createNative()
{
    winId();
    QWindow *window = windowHandle();
    if (!window || !window->handle())
        return false;
    window->installEventFilter(this);
#ifdef Q_OS_WIN
    win::prepareFrame(reinterpret_cast<HWND>(winId()));
#endif
    return true;
}

void ShellWindow::setContent(QWidget *content)
{
    _content = content;
    content->setParent(this);
    // Sized now rather than at the first show, so the first frame is drawn at full size.
    content->setGeometry(rect());
    content->show();
    content->setFocus();
}

void ShellWindow::showWhenReady()
{
    if (!_startHidden)
        QTimer::singleShot(0, this, [this] { show(); });
}

channel::Endpoint *ShellWindow::applicationEnd() const
{
    return _channel ? _channel->application() : nullptr;
}

void ShellWindow::present()
{
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

bool ShellWindow::toggleMaximize()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
    return isMaximized();
}

void ShellWindow::startMove()
{
#ifdef Q_OS_WIN
    win::runMoveLoop(reinterpret_cast<HWND>(winId()));
#else
    // The call comes after the press that asked for it: once the button is up, a move the
    // system started would follow the pointer with no release left to end it.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    QWindow *window = windowHandle();
    if (window && !window->startSystemMove())
        _beginOwnDrag({});
#endif
}

void ShellWindow::exitProgram()
{
    _quitting = true;
    _tray.remove();
    _taskbar.clear();
    close();
}

Qt::Edges ShellWindow::resizeEdgesAt(const QPoint &point) const
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return {};
    return edgesOf(frame::zoneAt(point.x(), point.y(), {0, 0, width(), height()}, kResizeBand));
}

void ShellWindow::openLink(const QString &link)
{
    present();
    sendEvent(QStringLiteral("link"), link);
}

void ShellWindow::refuseLink()
{
    present();
    sendEvent(QStringLiteral("linkRefused"), QVariant());
}

void ShellWindow::sendPaths(const QStringList &paths)
{
    present();
    sendEvent(QStringLiteral("send"), QVariant(QVariantList(paths.cbegin(), paths.cend())));
}

void ShellWindow::shareFolder(const QString &path)
{
    present();
    sendEvent(QStringLiteral("shareFolder"), path);
}

void ShellWindow::refusePaths()
{
    present();
    sendEvent(QStringLiteral("pathsRefused"), QVariant());
}

void ShellWindow::sendEvent(const QString &method, const QVariant &argument)
{
    if (_channel)
        _channel->native()->call(method, argument);
}

void ShellWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (_content)
        _content->setGeometry(rect());
}

void ShellWindow::closeEvent(QCloseEvent *event)
{
    if (_quitting) {
        event->accept();
        return;
    }
    event->ignore();
    if (_hideOnClose && _tray.active()) {
        hide();
        sendEvent(QStringLiteral("hidden"), true);
    } else {
        sendEvent(QStringLiteral("quitRequested"), true);
    }
}

void ShellWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized)) {
        const bool maximized = windowState() & Qt::WindowMaximized;
        if (maximized != _lastMaximized) {
            _lastMaximized = maximized;
            sendEvent(QStringLiteral("maximized"), maximized);
        }
    }
    QWidget::changeEvent(event);
}

bool ShellWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != windowHandle())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
#ifndef Q_OS_WIN
    // Windows answers the edges through its hit test instead.
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        _lastPointer = press->globalPosition().toPoint();
        return press->button() == Qt::LeftButton && _pressOnEdge(press->position().toPoint());
    }
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        _lastPointer = move->globalPosition().toPoint();
        if (_ownDrag)
            return _followOwnDrag(*move);
        if (move->buttons() == Qt::NoButton)
            _updateEdgeCursor(move->position().toPoint());
        return false;
    }
    case QEvent::MouseButtonRelease:
        // The release still reaches the content, which ends its own press with it.
        if (!(static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton))
            _ownDrag = false;
        return false;
#endif
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return _dragEvent(event);
    default:
        return false;
    }
}

bool ShellWindow::_pressOnEdge(const QPoint &point)
{
    const Qt::Edges edges = resizeEdgesAt(point);
    if (!edges)
        return false;
    // The band belongs to the frame: the content never sees a press there.
    if (!windowHandle()->startSystemResize(edges))
        _beginOwnDrag(edges);
    return true;
}

void ShellWindow::_beginOwnDrag(Qt::Edges edges)
{
    _ownDrag = true;
    _dragEdges = edges;
    _dragPointer = _lastPointer;
    _dragGeometry = geometry();
}

bool ShellWindow::_followOwnDrag(const QMouseEvent &event)
{
    // A release the window never saw (taken by another window) ends the drag as well.
    if (!(event.buttons() & Qt::LeftButton)) {
        _ownDrag = false;
        return false;
    }
    const QPoint delta = event.globalPosition().toPoint() - _dragPointer;
    if (!_dragEdges) {
        move(_dragGeometry.topLeft() + delta);
        return true;
    }
    const QSize least = minimumSize().expandedTo(QSize(4 * kResizeBand, 4 * kResizeBand));
    QRect g = _dragGeometry;
    if (_dragEdges & Qt::LeftEdge)
        g.setLeft(qMin(g.left() + delta.x(), g.right() + 1 - least.width()));
    if (_dragEdges & Qt::RightEdge)
        g.setRight(qMax(g.right() + delta.x(), g.left() - 1 + least.width()));
    if (_dragEdges & Qt::TopEdge)
        g.setTop(qMin(g.top() + delta.y(), g.bottom() + 1 - least.height()));
    if (_dragEdges & Qt::BottomEdge)
        g.setBottom(qMax(g.bottom() + delta.y(), g.top() - 1 + least.height()));
    setGeometry(g);
    return true;
}

void ShellWindow::_updateEdgeCursor(const QPoint &point)
{
    const Qt::Edges edges = resizeEdgesAt(point);
    if (edges) {
        windowHandle()->setCursor(cursorFor(edges));
        _edgeCursor = true;
    } else if (_edgeCursor) {
        _edgeCursor = false;
        const QWidget *under = childAt(point);
        windowHandle()->setCursor((under ? under : this)->cursor());
    }
}

bool ShellWindow::_dragEvent(QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    const QStringList paths = droppedPaths(drop->mimeData());
    // Anything but files and folders is left to the content.
    if (paths.isEmpty())
        return false;
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop) {
        present();
        sendEvent(QStringLiteral("drop"), paths);
    }
    return true;
}

bool ShellWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
#ifdef Q_OS_WIN
    const auto *msg = static_cast<const MSG *>(message);
    if (_showMessage != 0 && msg->message == _showMessage) {
        present();
        *result = 0;
        return true;
    }
    // The button is new and blank (shown again after the tray, a hidden start, Explorer restarted).
    if (const UINT created = win::taskbarButtonCreatedMessage(); created != 0 && msg->message == created) {
        _taskbar.recreated();
        *result = 0;
        return true;
    }
    LRESULT handled = 0;
    if (win::frameMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam, &handled)) {
        *result = handled;
        return true;
    }
#endif
    return QWidget::nativeEvent(eventType, message, result);
}

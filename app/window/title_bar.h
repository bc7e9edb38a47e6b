#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class Anim;
class AppWindow;
class WinButton;

struct TitleBarStyle {
    int height = 42;
    int markLeft = 14;
    int logoSize = 22;
    int markGap = 8;
    int titlePixelSize = 17;
    int buttonsRight = 8;
    int buttonGap = 2;
    int gripMs = 520;
};
inline constexpr TitleBarStyle titleBarStyle;

// The application's own title bar over the top of the window: a drag area with the product
// mark and a grip, and the three window buttons, all going through the window bridge.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(AppWindow &window, QWidget *parent = nullptr);

    bool gripActive() const { return _overBar && !_overButtons; }
    WinButton *minimizeButton() const { return _minimize; }
    WinButton *maximizeButton() const { return _maximize; }
    WinButton *closeButton() const { return _close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _followMaximized(bool maximized);
    void _updateGrip();

    AppWindow &_window;
    QWidget *_buttons;
    WinButton *_minimize;
    WinButton *_maximize;
    WinButton *_close;
    Anim *_grip;
    QPixmap _logo;
    bool _overBar = false;
    bool _overButtons = false;
    bool _pressed = false;
    bool _dragStarted = false;
};

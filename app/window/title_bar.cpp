/*
 * Draws the window's title bar with logo, name and a central grip, and turns mouse input into
 * window operations. Pointer events set the hover and press flags, _updateGrip() sends the grip's
 * animation towards rest or active, and paintEvent() works out the grip from the animation's
 * value. The buttons call the AppWindow bridge directly, while the maximise button's look follows
 * the bridge's maximizedChanged signal, so it shows the reported state and not the click.
 */
#include "window/title_bar.h"

#include "theme/anim.h"
#include "theme/fenu_logo.h"
#include "theme/fz.h"
#include "theme/text_styles.h"
#include "theme/theme.h"
#include "window/app_window.h"
#include "window/win_button.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The grip's overshooting ease: a cubic curve through (0.3, 2.1) and (0.45, 1.0).
QEasingCurve gripCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The height of 2.1 in the first control point carries the curve past its end: halfway along
    // its parameter it stands at about 1.29, before it settles at 1.0.
    curve.addCubicBezierSegment(QPointF(0.3, 2.1), QPointF(0.45, 1.0), QPointF(1.0, 1.0));
    return curve;
}

struct GripSize {
    qreal width, height, opacity;
};
constexpr GripSize kGripRest{51, 6.3, 0.40};
constexpr GripSize kGripActive{84, 8.4, 0.85};

} // namespace

TitleBar::TitleBar(AppWindow &window, QWidget *parent)
    : QWidget(parent), _window(window), _buttons(new QWidget(this)), _grip(new Anim(this)),
      _logo(FenuLogo::fullPixmap())
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(titleBarStyle.height);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(QStringLiteral("Fenu"));

    // The button actions capture the bridge and not the title bar, so the window object has to
    // outlive the buttons.
    AppWindow *bridge = &_window;
    _minimize = new WinButton(QStringLiteral("minus"), QStringLiteral("Réduire"), [bridge] { bridge->minimize(); },
                              false, 17, _buttons);
    _maximize = new WinButton(QStringLiteral("square"), QStringLiteral("Agrandir"), [bridge] { bridge->toggleMaximize(); },
                              false, 16, _buttons);
    _close = new WinButton(QStringLiteral("x"), QStringLiteral("Fermer"), [bridge] { bridge->close(); }, true, 17, _buttons);
    auto *row = new QHBoxLayout(_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(titleBarStyle.buttonGap);
    row->addWidget(_minimize);
    row->addWidget(_maximize);
    row->addWidget(_close);
    // Moving onto a child sends the bar no leave event, so the button area's own enter and leave
    // events are watched.
    _buttons->installEventFilter(this);
    _buttons->adjustSize();

    connect(&_window, &AppWindow::maximizedChanged, this, &TitleBar::_followMaximized);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
    // The signal reports changes alone, so a window that is already maximised has to be read once
    // here.
    _followMaximized(_window.maximized());
}

void TitleBar::_followMaximized(bool maximized)
{
    if (maximized)
        _maximize->configure(QStringLiteral("copy"), QStringLiteral("Restaurer"), 14);
    else
        _maximize->configure(QStringLiteral("square"), QStringLiteral("Agrandir"), 16);
}

void TitleBar::_updateGrip()
{
    _grip->animateTo(gripActive() ? 1.0 : 0.0, titleBarStyle.gripMs, gripCurve());
    update();
}

void TitleBar::resizeEvent(QResizeEvent *)
{
    // The button area is in no layout of the bar, so it is placed by hand: against the right
    // margin and centred in height.
    const QSize size = _buttons->sizeHint();
    _buttons->setGeometry(width() - titleBarStyle.buttonsRight - size.width(), (height() - size.height()) / 2,
                          size.width(), size.height());
}

bool TitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _buttons && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        _overButtons = event->type() == QEvent::Enter;
        _updateGrip();
    }
    return QWidget::eventFilter(watched, event);
}

void TitleBar::enterEvent(QEnterEvent *event)
{
    _overBar = true;
    _updateGrip();
    QWidget::enterEvent(event);
}

void TitleBar::leaveEvent(QEvent *event)
{
    _overBar = false;
    // Cleared here as well, so leaving the bar resets both hover flags whatever the button area
    // reported.
    _overButtons = false;
    _updateGrip();
    QWidget::leaveEvent(event);
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        // Each left press starts afresh, even if the release of the last one did not arrive
        // because the system had taken over the move.
        _dragStarted = false;
    }
    QWidget::mousePressEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    // The system takes over the move from the first motion of a press.
    if (_pressed && !_dragStarted && (event->buttons() & Qt::LeftButton)) {
        // Set before the request, so further motion of the same press does not ask for a second
        // move.
        _dragStarted = true;
        _window.startDrag();
    }
    QWidget::mouseMoveEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    _pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        _window.toggleMaximize();
    // The base class hands a double click on to mousePressEvent(), so its second press also arms a
    // drag.
    QWidget::mouseDoubleClickEvent(event);
}

void TitleBar::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    const TitleBarStyle &s = titleBarStyle;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRect logo(s.markLeft, (height() - s.logoSize) / 2, s.logoSize, s.logoSize);
    if (!_logo.isNull())
        p.drawPixmap(logo, _logo);
    p.setFont(fredoka(s.titlePixelSize, 600));
    p.setPen(t.ink);
    // QRect::right() is the last column inside the logo, hence the extra 1 before the gap.
    p.drawText(QRect(logo.right() + 1 + s.markGap, 0, 200, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Fenu"));

    // Runs from 0 at rest to 1 when active. At 0.5 the grip is 67.5 wide and 7.35 high with an
    // opacity of 0.625.
    const qreal v = _grip->value();
    const qreal w = kGripRest.width + (kGripActive.width - kGripRest.width) * v;
    const qreal h = kGripRest.height + (kGripActive.height - kGripRest.height) * v;
    // Bounded because an overshooting value lies outside 0 to 1, and the opacity must remain a
    // valid alpha.
    const qreal opacity = qBound(0.0, kGripRest.opacity + (kGripActive.opacity - kGripRest.opacity) * v, 1.0);
    const QRectF grip((width() - w) / 2.0, (height() - h) / 2.0, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(t.muted, opacity));
    // A radius of half the current height keeps the ends fully round at each size.
    p.drawRoundedRect(grip, h / 2.0, h / 2.0);
}

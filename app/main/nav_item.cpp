#include "main/nav_item.h"

#include "icons/lu.h"
#include "theme/fz.h"
#include "theme/text_styles.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Screen readers see the sidebar's entries as page tabs, the current page's one selected.
class NavItemAccessible final : public QAccessibleWidget
{
public:
    explicit NavItemAccessible(NavItem *item) : QAccessibleWidget(item, QAccessible::PageTab) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = item()->isSelected();
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            item()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    NavItem *item() const { return static_cast<NavItem *>(widget()); }
};

QAccessibleInterface *navItemAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("NavItem"))
        return new NavItemAccessible(static_cast<NavItem *>(object));
    return nullptr;
}

void installNavItemAccessibility()
{
    static const bool installed = (QAccessible::installFactory(navItemAccessible), true);
    Q_UNUSED(installed);
}

} // namespace

NavItem::NavItem(const QString &icon, const QString &label, QWidget *parent)
    : FzButton(parent), _icon(icon), _label(label), _select(new Anim(this)), _ripple(new Anim(this, 1.0))
{
    // Before the name is set: that already tells screen readers about the entry.
    installNavItemAccessibility();
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NavItem::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    _select->animateTo(selected ? 1.0 : 0.0, navItemStyle.selectMs);
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void NavItem::setBadge(const QString &badge)
{
    if (_badge == badge)
        return;
    _badge = badge;
    setAccessibleDescription(badge);
    update();
}

QSize NavItem::sizeHint() const { return {200, navItemStyle.height}; }

void NavItem::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    FzButton::changeEvent(event);
}

void NavItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        _rippleAt = event->position();
        _ripple->start(0.0, 1.0, navItemStyle.rippleMs, QEasingCurve::OutQuad);
    }
    FzButton::mousePressEvent(event);
}

void NavItem::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    const NavItemStyle &s = navItemStyle;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(face, s.radius, s.radius);

    QColor background = withAlpha(t.accentSoft, _select->value());
    if (isEnabled() && !_selected)
        background = overlay(background, withAlpha(t.ink, 0.05 * hoverValue()));
    p.fillPath(shape, background);

    // The ink ripple of a tap, clipped to the entry.
    if (_ripple->value() < 1.0) {
        p.save();
        p.setClipPath(shape);
        const qreal reach = std::hypot(qreal(width()), qreal(height()));
        const qreal radius = reach * _ripple->value();
        p.setBrush(withAlpha(t.accentStrong, 0.16 * (1.0 - _ripple->value())));
        p.setPen(Qt::NoPen);
        p.drawEllipse(_rippleAt, radius, radius);
        p.restore();
    }

    QColor color = t.ink;
    if (!isEnabled())
        color = withAlpha(t.muted, 0.5);
    else if (_selected)
        color = t.accentStrong;

    const int iconTop = (height() - s.iconSize) / 2;
    p.drawPixmap(QRect(s.padding, iconTop, s.iconSize, s.iconSize),
                 luPixmap(_icon, s.iconSize, color, devicePixelRatioF()));

    int right = width() - s.padding;
    if (!_badge.isEmpty()) {
        const CountBadge badge{s.badge};
        const QPointF at(right - badge.size(_badge).width(), (height() - s.badge.height) / 2.0);
        right = int(badge.paint(p, at, _badge).left()) - 8;
    }

    const QFont font = nunito(s.labelPixelSize, 700);
    p.setFont(font);
    p.setPen(color);
    const int left = s.padding + s.iconSize + s.gap;
    const QRect labelRect(left, 0, qMax(0, right - left), height());
    p.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(_label, Qt::ElideRight, labelRect.width()));

    if (showsFocusRing())
        paintFocusRing(p, face, s.radius);
}

/*
 * Draws and measures the application's widgets from theme tokens, on top of a Fusion proxy style
 * that takes the cases not handled here. Widgets pick a variant through dynamic properties such as
 * fzKind, fzIcon, fzBusy and fzSwitch, which the measuring and painting methods both read. Those
 * two sides must agree: sizeFromContents reserves the space that layoutPush divides, and
 * subControlRect supplies the rectangles that drawComplexControl fills. The helpers at the top do
 * the shared painting and ask fz() for colours at each call, so a repaint is enough to pick up new
 * tokens.
 */
#include "theme/style.h"

#include "icons/lu.h"
#include "theme/color_ref.h"
#include "theme/components/card.h"
#include "theme/fz.h"
#include "theme/text_styles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>
#include <climits>

namespace {
const ButtonMetrics &bm = buttonMetrics;

// A null widget and a widget without the property both give an empty string, which callers treat
// as "no kind chosen".
QString kindOf(const QWidget *widget)
{
    return widget ? widget->property("fzKind").toString() : QString();
}

// An explicit fzKind wins. Without one, a dialog's default button becomes filled and the rest
// outlined, so plain QPushButtons need no setup. Sizing and painting both go through here and so
// see the same kind.
QString pushKind(const QStyleOptionButton *opt, const QWidget *widget)
{
    QString kind = kindOf(widget);
    if (kind.isEmpty())
        kind = (opt && (opt->features & QStyleOptionButton::DefaultButton)) ? QStringLiteral("filled")
                                                                              : QStringLiteral("outlined");
    return kind;
}

// Qt sets the second flag when focus moves by keyboard, so clicking a control with the mouse does
// not bring up the ring.
bool hasKeyboardFocus(const QStyleOption *opt)
{
    return (opt->state & QStyle::State_HasFocus) && (opt->state & QStyle::State_KeyboardFocusChange);
}

// The path sits 1 px outside the face and the pen is 2 px wide, so the ring covers the band from
// the face's edge to 2 px beyond it. Callers need that much room around the face, which is why
// push buttons keep a ring margin.
void drawFocusRing(QPainter *p, const QRectF &face, qreal radius)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(fz().accent, 2));
    p->drawRoundedRect(face.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    p->restore();
}

// With a border, the path is inset by half the pen width and its radius reduced to match, so the
// outer edge still lands on r. For a 2 px border and radius 8, the path moves in by 1 and uses
// radius 7. A thicker border therefore grows inwards and never changes the outer size. The default
// border is an invalid colour, which means fill alone.
void fillRounded(QPainter *p, const QRectF &r, qreal radius, const QColor &fill, const QColor &border = {},
                 qreal borderWidth = 1.0)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (border.isValid() && border.alpha() > 0) {
        const qreal half = borderWidth / 2;
        p->setPen(QPen(border, borderWidth));
        p->setBrush(fill);
        p->drawRoundedRect(r.adjusted(half, half, -half, -half), radius - half, radius - half);
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(fill);
        p->drawRoundedRect(r, radius, radius);
    }
    p->restore();
}

// Turns mnemonic markup into the text as shown: "Save && &Quit" becomes "Save & Quit". Escaped
// pairs are parked on a control character first, because removing single ampersands straight away
// would delete both halves of a pair.
QString plainText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    out.remove(QLatin1Char('&'));
    out.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return out;
}

// A busy button counts as having an icon even when none is set. Its slot stays reserved in both
// measuring and painting, although drawControl leaves it blank.
bool pushHasIcon(const QStyleOptionButton *opt, const QWidget *widget)
{
    if (widget && (!widget->property("fzIcon").toString().isEmpty() || widget->property("fzBusy").toBool()))
        return true;
    return opt && !opt->icon.isNull();
}

// All three are in the same coordinates as the rectangle given to layoutPush. The icon rectangle
// stays null when there is no icon.
struct PushLayout {
    QRect face;
    QRect icon;
    QRect text;
};

// Centres icon, gap and text as one block in the face. For instance, with a face 100 wide starting
// at 4, an 18 px icon, a gap of 8 and text of 40, the block is 66 wide: the icon starts at 4 + 17
// = 21 and the text at 47. The gap is dropped for an icon without text. A block wider than the
// face overflows evenly on both sides.
PushLayout layoutPush(const QRect &rect, bool hasIcon, int textWidth)
{
    PushLayout out;
    out.face = rect.adjusted(bm.ringMargin, bm.ringMargin, -bm.ringMargin, -bm.ringMargin);
    const int iconPart = hasIcon ? bm.iconSize + (textWidth > 0 ? bm.gap : 0) : 0;
    const int content = iconPart + textWidth;
    const int x = out.face.left() + (out.face.width() - content) / 2;
    if (hasIcon)
        out.icon = QRect(x, out.face.top() + (out.face.height() - bm.iconSize) / 2, bm.iconSize, bm.iconSize);
    out.text = QRect(x + iconPart, out.face.top(), textWidth, out.face.height());
    return out;
}

// An invalid border or overlay means that layer is not painted, so fields left untouched by
// pushColors need no flag.
struct PushColors {
    QColor face;
    QColor border;
    QColor label;
    QColor overlay;
};

// Disabled cancels hover and press, and press wins over hover. The overlay is a translucent layer
// laid over the face, so it works on a custom face colour too.
PushColors pushColors(const QString &kind, const QStyleOption *opt, const QWidget *widget)
{
    const Fz &t = fz();
    const bool enabled = opt->state & QStyle::State_Enabled;
    const bool hover = enabled && (opt->state & QStyle::State_MouseOver);
    const bool pressed = enabled && (opt->state & QStyle::State_Sunken);
    PushColors c;
    // A missing property converts to a default-constructed ColorRef, and isSet() then decides
    // between it and the theme colour. The filled and text kinds use it while enabled; outlined
    // buttons ignore it.
    const ColorRef custom = widget ? widget->property("fzColor").value<ColorRef>() : ColorRef();
    if (kind == QLatin1String("filled")) {
        c.face = enabled ? (custom.isSet() ? custom.resolve() : t.accentStrong) : t.line;
        c.label = enabled ? t.onAccent : t.muted;
        if (pressed)
            c.overlay = withAlpha(t.onAccent, 0.16);
        else if (hover)
            c.overlay = withAlpha(t.onAccent, 0.10);
    } else if (kind == QLatin1String("text")) {
        // Zero alpha makes drawControl skip the face, so a text button at rest shows just its
        // label.
        c.face = Qt::transparent;
        c.label = enabled ? (custom.isSet() ? custom.resolve() : t.accent) : t.muted;
        if (pressed)
            c.overlay = withAlpha(t.accent, 0.16);
        else if (hover)
            c.overlay = withAlpha(t.accent, 0.10);
    } else {
        // Outlined buttons show hover by tinting the face and border themselves, so the overlay is
        // left for the pressed state.
        c.face = hover || pressed ? hoverTint(t, t.card) : t.card;
        c.border = hover || pressed ? withAlpha(t.accent, 0.55) : t.line;
        c.label = enabled ? t.ink : t.muted;
        if (pressed)
            c.overlay = withAlpha(t.accent, 0.08);
    }
    return c;
}

// The disabled check comes first, since a disabled button may still be under the mouse.
QColor iconButtonColor(const QStyleOption *opt)
{
    const Fz &t = fz();
    if (!(opt->state & QStyle::State_Enabled))
        return withAlpha(t.muted, 0.30);
    return (opt->state & (QStyle::State_MouseOver | QStyle::State_Sunken)) ? t.ink : t.muted;
}

// The points are fractions of the box, so the mark scales with it: in an 18 px box it runs from
// about (4.3, 9.4) down to (7.6, 12.6) and up to (13.7, 5.8). It leaves the painter's pen and
// brush changed and relies on the caller for antialiasing, so wrap calls in save() and restore().
void drawCheckMark(QPainter *p, const QRectF &box, const QColor &color, qreal width)
{
    QPainterPath path;
    path.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
    path.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.70);
    path.lineTo(box.left() + box.width() * 0.76, box.top() + box.height() * 0.32);
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
}

// The track has a fixed size, pinned to the left of the rectangle and centred vertically. On and
// off differ by shape as well as colour: a filled track with a large knob at the right, or an
// outlined track with a smaller knob at the left.
void drawSwitch(QPainter *p, const QRect &rect, const QStyleOption *opt)
{
    const Fz &t = fz();
    const bool on = opt->state & QStyle::State_On;
    const bool enabled = opt->state & QStyle::State_Enabled;
    const bool hover = enabled && (opt->state & QStyle::State_MouseOver);
    const QRectF track(rect.left(), rect.top() + (rect.height() - toggleMetrics.switchHeight) / 2.0,
                       toggleMetrics.switchWidth, toggleMetrics.switchHeight);
    const qreal r = track.height() / 2;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (on) {
        fillRounded(p, track, r, enabled ? t.accentStrong : t.line);
        // The knob keeps 3 px of track around it when on and 5 px when off. On a track 24 high,
        // that gives diameters of 18 and 14.
        const qreal d = track.height() - 6;
        p->setPen(Qt::NoPen);
        p->setBrush(enabled ? t.onAccent : t.muted);
        p->drawEllipse(QRectF(track.right() - 3 - d, track.top() + 3, d, d));
    } else {
        fillRounded(p, track, r, enabled ? t.card : t.bg, enabled ? (hover ? t.accent : t.muted) : t.line, 1.5);
        const qreal d = track.height() - 10;
        p->setPen(Qt::NoPen);
        p->setBrush(enabled ? (hover ? t.accent : t.muted) : t.line);
        p->drawEllipse(QRectF(track.left() + 5, track.top() + 5, d, d));
    }
    if (hasKeyboardFocus(opt))
        drawFocusRing(p, track, r);
    p->restore();
}

// Centres a fixed-size box in the rectangle, whatever size the caller passes. The outer save()
// matters because the mark-drawing steps change the pen and brush.
void drawCheckBox(QPainter *p, const QRect &rect, const QStyleOption *opt)
{
    const Fz &t = fz();
    const bool enabled = opt->state & QStyle::State_Enabled;
    const bool hover = enabled && (opt->state & QStyle::State_MouseOver);
    const bool on = opt->state & QStyle::State_On;
    const bool partial = opt->state & QStyle::State_NoChange;
    const int s = toggleMetrics.box;
    const QRectF box(rect.left() + (rect.width() - s) / 2.0, rect.top() + (rect.height() - s) / 2.0, s, s);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Checked and partly checked share the filled box and differ in the mark. If both flags were
    // set, the tick would win over the dash.
    if (on || partial) {
        fillRounded(p, box, toggleMetrics.boxRadius, enabled ? t.accentStrong : t.line);
        const QColor mark = enabled ? t.onAccent : t.muted;
        if (on) {
            drawCheckMark(p, box, mark, 2.0);
        } else {
            QPen pen(mark, 2.0);
            pen.setCapStyle(Qt::RoundCap);
            p->setPen(pen);
            p->drawLine(QPointF(box.left() + s * 0.28, box.center().y()), QPointF(box.right() - s * 0.28, box.center().y()));
        }
    } else {
        fillRounded(p, box, toggleMetrics.boxRadius, enabled ? t.card : t.bg,
                    enabled ? (hover ? t.accent : t.muted) : t.line, 1.5);
    }
    if (hasKeyboardFocus(opt))
        drawFocusRing(p, box, toggleMetrics.boxRadius);
    p->restore();
}

void drawRadio(QPainter *p, const QRect &rect, const QStyleOption *opt)
{
    const Fz &t = fz();
    const bool enabled = opt->state & QStyle::State_Enabled;
    const bool hover = enabled && (opt->state & QStyle::State_MouseOver);
    const bool on = opt->state & QStyle::State_On;
    const int s = toggleMetrics.box;
    const QRectF box(rect.left() + (rect.width() - s) / 2.0, rect.top() + (rect.height() - s) / 2.0, s, s);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The order sets the priority: disabled, then selected, then hover. The dot reuses this
    // colour, so a disabled selected radio fades as a whole.
    const QColor edge = !enabled ? t.line : (on ? t.accentStrong : (hover ? t.accent : t.muted));
    p->setPen(QPen(edge, 1.5));
    p->setBrush(enabled ? t.card : t.bg);
    // Half the 1.5 px pen is taken off each side, so the outline stays within the box.
    p->drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
    if (on) {
        p->setPen(Qt::NoPen);
        p->setBrush(edge);
        p->drawEllipse(box.adjusted(4.5, 4.5, -4.5, -4.5));
    }
    if (hasKeyboardFocus(opt))
        drawFocusRing(p, box, s / 2.0);
    p->restore();
}

// Shared by line edits and combo boxes so that they look alike. Focus outranks hover. The focused
// border is 2 px instead of 1, but it grows inwards, so the field's outline does not move when
// focus changes.
void drawFieldPanel(QPainter *p, const QRect &rect, const QStyleOption *opt)
{
    const Fz &t = fz();
    const bool enabled = opt->state & QStyle::State_Enabled;
    const bool focus = enabled && (opt->state & QStyle::State_HasFocus);
    const bool hover = enabled && (opt->state & QStyle::State_MouseOver);
    const QColor border = focus ? t.accent : (hover ? withAlpha(t.accent, 0.55) : t.line);
    fillRounded(p, rect, fieldMetrics.radius, enabled ? t.card : t.panel, border, focus ? 2.0 : 1.0);
}
} // namespace

// The proxy takes ownership of the Fusion style created here.
FenuStyle::FenuStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    // ColorRef is carried in a QVariant by the fzColor property, which pushColors reads back.
    qRegisterMetaType<ColorRef>();
}

// Sets per-widget attributes that the painting code depends on. The button font is applied just
// where no kind is set and no font was assigned explicitly, so a caller's own choice survives.
void FenuStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // Hover tracking makes Qt repaint these widgets when the mouse enters or leaves. Without it,
    // the State_MouseOver branches could go stale on screen.
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
        || qobject_cast<QComboBox *>(widget) || qobject_cast<QScrollBar *>(widget))
        widget->setAttribute(Qt::WA_Hover, true);
    // Buttons made without the factories (dialog button boxes) still get the bold button label.
    if (auto *button = qobject_cast<QPushButton *>(widget);
        button && kindOf(button).isEmpty() && !button->testAttribute(Qt::WA_SetFont))
        button->setFont(nunito(14, 700));
    // With this attribute Qt asks the style for the dialog's background through PE_Widget, where
    // drawPrimitive fills it with the card colour.
    if (qobject_cast<QDialog *>(widget))
        widget->setAttribute(Qt::WA_StyledBackground, true);
    // Rounded popups need their corners see-through.
    if (qobject_cast<QMenu *>(widget) || widget->inherits("QTipLabel"))
        widget->setAttribute(Qt::WA_TranslucentBackground, true);
}

void FenuStyle::unpolish(QWidget *widget)
{
    QProxyStyle::unpolish(widget);
}

void FenuStyle::polish(QPalette &)
{
    // The palette comes from the tokens as it is; nothing to adjust.
}

// Returning 0 turns the listed features off, and the tooltip delay is in milliseconds. The two
// scroll bar hints make a click in the groove jump the handle to that spot instead of moving by a
// page.
int FenuStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                         QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_EtchDisabledText:
    case SH_UnderlineShortcut:
    case SH_Menu_FillScreenWithScroll:
        return 0;
    case SH_ToolTip_WakeUpDelay:
        return 700;
    case SH_ScrollBar_MiddleClickAbsolutePosition:
    case SH_ScrollBar_LeftClickAbsolutePosition:
        return 1;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

// Qt uses these numbers for layout before anything is painted, so changes here must keep pace with
// the drawing helpers.
int FenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // A switch is an ordinary check box with a property set. It needs a wider indicator here, and
    // drawPrimitive tests the same property to choose what to paint in it.
    const bool isSwitch = widget && widget->property("fzSwitch").toBool();
    switch (metric) {
    case PM_IndicatorWidth:
        return isSwitch ? toggleMetrics.switchWidth : toggleMetrics.box + 2;
    case PM_IndicatorHeight:
        return isSwitch ? toggleMetrics.switchHeight + 2 : toggleMetrics.box + 2;
    // The indicators get 2 px more than the drawn box, which the helpers centre, leaving 1 px free
    // on each side.
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return toggleMetrics.box + 2;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 10;
    case PM_ScrollBarExtent:
        return scrollMetrics.extent;
    case PM_ScrollBarSliderMin:
        return scrollMetrics.minHandle;
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return 5;
    case PM_SubMenuOverlap:
        return 0;
    case PM_ToolTipLabelFrameWidth:
        return 7;
    // Must stay above zero: framed line edits take their line width from it, and both the field
    // panel and the text padding are skipped at width 0.
    case PM_DefaultFrameWidth:
        return 1;
    // Labels stay put while pressed, since the press is shown by the overlay.
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0;
    case PM_SmallIconSize:
    case PM_ButtonIconSize:
        return buttonMetrics.iconSize;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

// Unlisted types, and listed ones whose option fails its cast or whose kind does not match, end at
// the base style's size.
QSize FenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const
{
    switch (type) {
    case CT_PushButton:
        if (const auto *opt = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            const QString kind = pushKind(opt, widget);
            // The incoming size is ignored. The width is measured from the text with its mnemonic
            // marks removed, as drawControl will paint it; measuring the raw text would count
            // ampersands that are not shown.
            const QString text = plainText(opt->text);
            const int textWidth = text.isEmpty() ? 0 : opt->fontMetrics.horizontalAdvance(text);
            const bool icon = pushHasIcon(opt, widget);
            const int pad = kind == QLatin1String("text") ? bm.textPadding : bm.padding;
            // The icon and gap terms repeat those in layoutPush and must change with them. For
            // instance, padding 20, text 60, an 18 px icon and a gap of 8 give 40 + 60 + 26 = 126.
            int w = 2 * pad + textWidth + (icon ? bm.iconSize + (textWidth > 0 ? bm.gap : 0) : 0);
            // The floor stops a very short label from making a button narrower than the height
            // token. The ring margins go on afterwards, because layoutPush takes them off again.
            w = std::max(w, bm.height) + 2 * bm.ringMargin;
            return {w, bm.height};
        }
        break;
    case CT_ToolButton:
        if (kindOf(widget) == QLatin1String("icon"))
            return {bm.iconButton, bm.iconButton};
        break;
    case CT_LineEdit:
        // Both dimensions have a floor, so an empty or tiny content size still gives a usable
        // field, while a tall font can push the height up.
        return {std::max(size.width() + 2 * fieldMetrics.padding, 80), std::max(size.height(), fieldMetrics.height)};
    case CT_ComboBox: {
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        // The width is built from the raw content size, with 28 px added for the arrow side. The
        // base style contributes its height alone.
        return {size.width() + 2 * fieldMetrics.padding + 28, std::max(base.height(), fieldMetrics.height)};
    }
    case CT_MenuItem:
        if (const auto *opt = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            if (opt->menuItemType == QStyleOptionMenuItem::Separator)
                return {size.width(), 9};
            const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
            // The extra 24 px match the 12 px insets that drawControl leaves at either end of an
            // item.
            return {base.width() + 24, 34};
        }
        break;
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect FenuStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (element == SE_LineEditContents) {
        QRect r = QProxyStyle::subElementRect(element, option, widget);
        // A frameless line edit reports line width 0 and keeps the base rectangle. This is the
        // same test that decides whether the panel is drawn, so padding and border come and go
        // together.
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option); frame && frame->lineWidth > 0)
            r.adjust(fieldMetrics.padding - 2, 0, -(fieldMetrics.padding - 2), 0);
        return r;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

// Qt uses these rectangles for hit testing as well as painting, so a change here moves both what
// is seen and what can be clicked.
QRect FenuStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto *sb = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            const bool horizontal = sb->orientation == Qt::Horizontal;
            const QRect r = sb->rect;
            const int length = horizontal ? r.width() : r.height();
            // With nothing to scroll, the handle fills the whole length.
            int handle = length;
            if (sb->maximum != sb->minimum) {
                const qint64 range = qint64(sb->maximum) - sb->minimum;
                // The handle takes the share of the content that one page shows. For length 200,
                // range 0 to 300 and page step 100, it is 100 * 200 / 400 = 50. The 64-bit
                // arithmetic prevents overflow on large ranges, and the floor of 1 prevents
                // division by zero.
                handle = int(qint64(sb->pageStep) * length / std::max<qint64>(1, range + sb->pageStep));
                // On a bar shorter than the minimum handle, the lower bound drops to the bar's
                // length. std::clamp requires the lower bound not to exceed the upper one.
                handle = std::clamp(handle, std::min(scrollMetrics.minHandle, length), length);
            }
            // The handle travels over what is left after its own length. With the 50 px handle
            // above and position 150, it starts at 150 * 150 / 300 = 75, leaving 0 to 75 for the
            // page before it and 125 to 200 for the page after it.
            const int start = sliderPositionFromValue(sb->minimum, sb->maximum, sb->sliderPosition, length - handle,
                                                      sb->upsideDown);
            // Lets the cases below work along one axis: an offset and a length become a rectangle
            // spanning the bar's full thickness in either orientation.
            const auto span = [&](int from, int len) {
                return horizontal ? QRect(r.left() + from, r.top(), len, r.height())
                                  : QRect(r.left(), r.top() + from, r.width(), len);
            };
            QRect out;
            switch (sub) {
            case SC_ScrollBarSlider: out = span(start, handle); break;
            case SC_ScrollBarSubPage: out = span(0, start); break;
            case SC_ScrollBarAddPage: out = span(start + handle, length - start - handle); break;
            case SC_ScrollBarGroove: out = r; break;
            // The line buttons get an empty rectangle, so the bar has no arrows and the pages run
            // right to its ends.
            default: return {};
            }
            // Mirrors the piece for right-to-left layouts. Vertical pieces span the full width, so
            // they do not move.
            return visualRect(sb->direction, r, out);
        }
    }
    if (control == CC_ComboBox) {
        const QRect r = option->rect;
        switch (sub) {
        case SC_ComboBoxFrame: return r;
        case SC_ComboBoxArrow: return QRect(r.right() - 32, r.top(), 32, r.height());
        // The right inset of 34 keeps the text clear of the 32 px arrow area.
        case SC_ComboBoxEditField: return r.adjusted(fieldMetrics.padding, 2, -34, -2);
        case SC_ComboBoxListBoxPopup: return r;
        default: break;
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

// A return means the element is finished, even if nothing was painted; a break hands it to the
// base style. Several cases return without painting on purpose, to keep Fusion's own version from
// appearing.
void FenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    const Fz &t = fz();
    switch (element) {
    case PE_PanelLineEdit:
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option); frame && frame->lineWidth > 0)
            drawFieldPanel(painter, option->rect, option);
        return;
    // The panel already includes the border, so a second frame must not be drawn over it.
    case PE_FrameLineEdit:
        return;
    case PE_IndicatorCheckBox:
        if (widget && widget->property("fzSwitch").toBool())
            drawSwitch(painter, option->rect, option);
        else
            drawCheckBox(painter, option->rect, option);
        return;
    case PE_IndicatorRadioButton:
        drawRadio(painter, option->rect, option);
        return;
    case PE_FrameFocusRect:
        // Controls draw their own ring, only for keyboard focus.
        return;
    case PE_PanelTipLabel:
        fillRounded(painter, option->rect, 7, t.ink);
        return;
    case PE_PanelMenu:
    case PE_FrameMenu:
        // The panel fill brings its own border, so the frame element paints nothing. The rounded
        // corners rely on the translucent background set in polish.
        if (element == PE_PanelMenu)
            fillRounded(painter, option->rect, 10, t.card, t.line);
        return;
    case PE_Widget:
        if (qobject_cast<const QDialog *>(widget)) {
            painter->fillRect(option->rect, t.card);
            return;
        }
        // Other widgets asking for a styled background keep the base behaviour.
        break;
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp:
    case PE_IndicatorArrowLeft: {
        static const char *names[] = {"chevron-up", "chevron-down", "chevron-right", "arrow-left"};
        const int index = element == PE_IndicatorArrowUp ? 0 : element == PE_IndicatorArrowDown ? 1
                        : element == PE_IndicatorArrowRight ? 2 : 3;
        // Left arrows are passed on to the base style.
        if (index == 3)
            break;
        // The icon is the largest square that fits the rectangle, up to 16 px.
        const int s = std::min({option->rect.width(), option->rect.height(), 16});
        // QRect::center() rounds down for even sizes, hence the + 1. In a rectangle from 0 to 15,
        // the centre is 7, and 7 - 8 + 1 puts a 16 px icon exactly at 0.
        const QRect box(option->rect.center().x() - s / 2 + 1, option->rect.center().y() - s / 2 + 1, s, s);
        const QColor c = (option->state & State_Enabled) ? t.muted : withAlpha(t.muted, 0.4);
        painter->drawPixmap(box, luPixmap(QLatin1String(names[index]), s, c, painter->device()->devicePixelRatioF()));
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// As in drawPrimitive, return ends the element and break falls through to the base style.
void FenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    const Fz &t = fz();
    switch (element) {
    case CE_PushButton:
        if (const auto *opt = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            const QString kind = pushKind(opt, widget);
            // The button is painted whole in this case, from back to front: face, overlay, icon,
            // label and focus ring. The base style's separate bevel and label steps are not
            // reached.
            const PushColors colors = pushColors(kind, opt, widget);
            const QString text = plainText(opt->text);
            // The widget's font is used for measuring and again for drawing the label. If the two
            // differed, the block would no longer be centred.
            const QFontMetrics fm(widget ? widget->font() : painter->font());
            const bool icon = pushHasIcon(opt, widget);
            const PushLayout layout = layoutPush(opt->rect, icon, text.isEmpty() ? 0 : fm.horizontalAdvance(text));
            const QRectF face = layout.face;
            const qreal radius = bm.radius;
            if (colors.face.alpha() > 0 || colors.border.isValid())
                fillRounded(painter, face, radius, colors.face, colors.border);
            if (colors.overlay.isValid())
                fillRounded(painter, face, radius, colors.overlay);
            const bool busy = widget && widget->property("fzBusy").toBool();
            const QString iconName = widget ? widget->property("fzIcon").toString() : QString();
            // A busy button keeps its icon slot empty, and pushButtonIconRect reports where that
            // slot is. Otherwise a named icon takes precedence over the button's QIcon and is
            // tinted with the label colour.
            if (icon && !busy) {
                const qreal dpr = painter->device()->devicePixelRatioF();
                if (!iconName.isEmpty())
                    painter->drawPixmap(layout.icon, luPixmap(iconName, bm.iconSize, colors.label, dpr));
                else
                    opt->icon.paint(painter, layout.icon, Qt::AlignCenter,
                                    (opt->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled);
            }
            if (!text.isEmpty()) {
                painter->save();
                painter->setPen(colors.label);
                if (widget)
                    painter->setFont(widget->font());
                // The 2 px added on both sides give glyphs that reach past the measured width some
                // room. The text is centred, so its position does not change.
                painter->drawText(layout.text.adjusted(-2, 0, 2, 0), Qt::AlignCenter | Qt::TextSingleLine, text);
                painter->restore();
            }
            if (hasKeyboardFocus(opt))
                drawFocusRing(painter, face, radius);
            return;
        }
        break;
    case CE_ShapedFrame:
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
            // The property checks come before the frame shape, so a card or toast looks the same
            // whatever shape its QFrame was given.
            if (widget && widget->property("fzCard").toBool()) {
                paintCard(*painter, frame->rect);
                return;
            }
            if (widget && widget->property("fzToast").toBool()) {
                fillRounded(painter, frame->rect, 10, t.ink);
                return;
            }
            switch (frame->frameShape) {
            case QFrame::HLine:
                painter->fillRect(QRect(frame->rect.left(), frame->rect.center().y(), frame->rect.width(), 1), t.line);
                return;
            case QFrame::VLine:
                painter->fillRect(QRect(frame->rect.center().x(), frame->rect.top(), 1, frame->rect.height()), t.line);
                return;
            case QFrame::Box:
            case QFrame::Panel:
            case QFrame::StyledPanel:
            case QFrame::WinPanel: {
                painter->save();
                painter->setPen(t.line);
                painter->setBrush(Qt::NoBrush);
                // A 1 px pen draws one pixel beyond the rectangle's width and height, so both are
                // reduced by one to keep the right and bottom edges inside.
                painter->drawRect(frame->rect.adjusted(0, 0, -1, -1));
                painter->restore();
                return;
            }
            // Remaining shapes, NoFrame among them, draw nothing.
            default:
                return;
            }
        }
        break;
    case CE_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            if (item->menuItemType == QStyleOptionMenuItem::EmptyArea)
                return;
            if (item->menuItemType == QStyleOptionMenuItem::Separator) {
                painter->fillRect(QRect(item->rect.left() + 8, item->rect.center().y(), item->rect.width() - 16, 1),
                                  t.line);
                return;
            }
            const bool enabled = item->state & State_Enabled;
            // A disabled item under the cursor gets no highlight.
            const bool selected = enabled && (item->state & State_Selected);
            if (selected)
                fillRounded(painter, item->rect.adjusted(0, 1, 0, -1), 7, withAlpha(t.accent, 0.12));
            const QColor ink = enabled ? t.ink : t.muted;
            const qreal dpr = painter->device()->devicePixelRatioF();
            int x = item->rect.left() + 12;
            const int cy = item->rect.center().y();
            // One leading column for checks and icons, kept for every item when any item has one.
            const bool column = item->menuHasCheckableItems || item->maxIconWidth > 0;
            // The tick and the icon share one place, so a checked item shows the tick in place of
            // its icon.
            if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                drawCheckMark(painter, QRectF(x - 1, cy - 9, 18, 18), t.accent, 2.0);
                painter->restore();
            } else if (!item->icon.isNull()) {
                const QPixmap pm = item->icon.pixmap(QSize(16, 16), dpr, enabled ? QIcon::Normal : QIcon::Disabled);
                painter->drawPixmap(QRect(x, cy - 8, 16, 16), pm);
            }
            // The text starts at 12 px from the item's left edge, or at 38 px when the menu has
            // the column. The test concerns the whole menu, so labels line up even on items with
            // nothing in the column.
            if (column)
                x += 26;
            QString text = item->text;
            QString shortcut;
            // Qt passes the shortcut in the item's text after a tab, as in "Copy\tCtrl+C". The
            // split happens before mnemonics are stripped, so an ampersand that belongs to the
            // shortcut is kept.
            if (const int tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
                shortcut = text.mid(tab + 1);
                text = text.left(tab);
            }
            painter->save();
            painter->setFont(item->font);
            painter->setPen(ink);
            // The label and shortcut share this rectangle, one aligned left and the other right.
            // Nothing here stops them overlapping if the item is too narrow, so the width comes
            // from sizeFromContents.
            const QRect textRect(x, item->rect.top(), item->rect.right() - x - 12, item->rect.height());
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, plainText(text));
            if (!shortcut.isEmpty()) {
                painter->setPen(t.muted);
                painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shortcut);
            }
            painter->restore();
            // The chevron is drawn after the label, in the last stretch of the row.
            if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
                painter->drawPixmap(QRect(item->rect.right() - 22, cy - 7, 14, 14),
                                    luPixmap(QStringLiteral("chevron-right"), 14, t.muted, dpr));
            return;
        }
        break;
    case CE_MenuEmptyArea:
        return;
    case CE_ProgressBarGroove:
        fillRounded(painter, option->rect, option->rect.height() / 2.0, withAlpha(t.line, 0.9));
        return;
    case CE_ProgressBarContents:
        if (const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option)) {
            const QRectF r = bar->rect;
            const qint64 range = qint64(bar->maximum) - bar->minimum;
            QRectF chunk;
            // An empty range is how a progress bar signals unknown progress. A fixed chunk then
            // covers the middle, from 35 to 65 percent of the width.
            if (range <= 0) {
                chunk = QRectF(r.left() + r.width() * 0.35, r.top(), r.width() * 0.3, r.height());
            } else {
                // A reset bar reports a value below its minimum. The clamp turns that into 0, and
                // the check below then draws no chunk at all. Subtracting in 64 bits keeps extreme
                // values from overflowing.
                const qreal f = std::clamp(qreal(qint64(bar->progress) - bar->minimum) / qreal(range), 0.0, 1.0);
                if (f <= 0.0)
                    return;
                // The chunk is at least as wide as it is high, so its rounded ends keep their
                // shape. On a 200 by 8 bar, 1 percent would be 2 px and becomes 8, while 50
                // percent stays 100.
                chunk = QRectF(r.left(), r.top(), std::max(r.height(), r.width() * f), r.height());
            }
            const bool enabled = bar->state & State_Enabled;
            fillRounded(painter, chunk, r.height() / 2.0, enabled ? t.accentStrong : t.muted);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Icon tool buttons, scroll bars and combo boxes are drawn here; other complex controls, including
// tool buttons of another kind, go to the base style.
void FenuStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                   const QWidget *widget) const
{
    const Fz &t = fz();
    switch (control) {
    case CC_ToolButton:
        if (kindOf(widget) == QLatin1String("icon")) {
            const QRectF face = QRectF(option->rect).adjusted(bm.ringMargin, bm.ringMargin, -bm.ringMargin, -bm.ringMargin);
            // Half the shorter side gives a circle on a square button.
            const qreal radius = std::min(face.width(), face.height()) / 2;
            const bool enabled = option->state & State_Enabled;
            // At rest there is no background, and press is tested before hover because both flags
            // are usually set during a click.
            if (enabled && (option->state & State_Sunken))
                fillRounded(painter, face, radius, withAlpha(t.ink, 0.12));
            else if (enabled && (option->state & State_MouseOver))
                fillRounded(painter, face, radius, withAlpha(t.ink, 0.07));
            // A missing property reads as 0 and selects the default size. The widget cannot be
            // null here, since kindOf returned a value from it.
            int size = widget->property("fzIconSize").toInt();
            if (size <= 0)
                size = bm.iconButtonIcon;
            // Adding 0.5 before the cast rounds to the nearest pixel instead of cutting down. With
            // a centre of 17.5 and size 20, the result is 8 rather than 7.
            const QRect box(int(face.center().x() - size / 2.0 + 0.5), int(face.center().y() - size / 2.0 + 0.5), size, size);
            painter->drawPixmap(box, luPixmap(widget->property("fzIcon").toString(), size, iconButtonColor(option),
                                              painter->device()->devicePixelRatioF()));
            if (hasKeyboardFocus(option))
                drawFocusRing(painter, face, radius);
            return;
        }
        break;
    case CC_ScrollBar:
        if (const auto *sb = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            // Going through proxy() respects a style wrapped around this one and paints the handle
            // exactly where hit testing expects it.
            const QRect handle = proxy()->subControlRect(control, sb, SC_ScrollBarSlider, widget);
            // A bar with nothing to scroll shows no handle. No groove is painted in either case,
            // so the strip stays empty.
            if (sb->minimum == sb->maximum || handle.isEmpty())
                return;
            const bool active = (sb->state & State_MouseOver) || (sb->activeSubControls & SC_ScrollBarSlider);
            const qreal inset = scrollMetrics.inset;
            // The visible knob is thinner than the handle rectangle, so the area that can be
            // grabbed is larger than what is drawn.
            const QRectF knob = QRectF(handle).adjusted(inset, inset, -inset, -inset);
            const qreal radius = std::min(knob.width(), knob.height()) / 2;
            fillRounded(painter, knob, radius, withAlpha(t.muted, active ? 0.55 : 0.35));
            return;
        }
        break;
    case CC_ComboBox:
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            // This covers the field and its arrow. The current text is a separate control element,
            // which drawControl leaves to the base style.
            drawFieldPanel(painter, combo->rect, combo);
            const QRect arrow = proxy()->subControlRect(control, combo, SC_ComboBoxArrow, widget);
            const QColor c = (combo->state & State_Enabled) ? t.muted : withAlpha(t.muted, 0.4);
            painter->drawPixmap(QRect(arrow.center().x() - 8, arrow.center().y() - 7, 16, 16),
                                luPixmap(QStringLiteral("chevron-down"), 16, c, painter->device()->devicePixelRatioF()));
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Gives the icon slot in the button's own coordinates, using the same text clean-up and layout as
// drawControl so that an overlay lines up with the label. The button must not be null. The result
// depends on the current size, text and font, so it has to be asked for again after any of them
// changes.
QRect pushButtonIconRect(const QPushButton *button)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    const QString text = plainText(opt.text);
    const int textWidth = text.isEmpty() ? 0 : button->fontMetrics().horizontalAdvance(text);
    // The slot is requested whether or not the button has an icon. It matches the painted layout
    // while pushHasIcon is true, which includes the busy state.
    return layoutPush(button->rect(), true, textWidth).icon;
}

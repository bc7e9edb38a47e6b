#include "theme/side_item.h"

#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QPainter>

namespace {
const SideItemStyle &ss = sideItemStyle;
QFont labelFont() { return nunito(ss.pixelSize, 700); }
QFont countFont() { return nunito(ss.countPixelSize, 700); }
} // namespace

SideItem::SideItem(QWidget *leading, const QString &label, QWidget *trailing, int count, QWidget *parent)
    : FzButton(parent), _leading(leading), _trailing(trailing), _label(label), _count(count), _select(new Anim(this))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(label);
    for (QWidget *w : {_leading, _trailing})
        if (w) {
            w->setParent(this);
            w->show();
        }
    if (_leading)
        _leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_action)
            _action();
    });
}

void SideItem::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    _select->animateTo(selected ? 1.0 : 0.0, ss.selectMs);
}

void SideItem::setSelectedNow(bool selected)
{
    _selected = selected;
    _select->jumpTo(selected ? 1.0 : 0.0);
}

void SideItem::setLabel(const QString &label)
{
    _label = label;
    setText(label);
    update();
}

void SideItem::setCount(int count)
{
    _count = count;
    _place();
    update();
}

void SideItem::setTapAction(std::function<void()> action)
{
    _action = std::move(action);
}

int SideItem::_countWidth() const
{
    return _count >= 0 ? QFontMetrics(countFont()).horizontalAdvance(QString::number(_count)) : 0;
}

QRect SideItem::labelRect() const
{
    const int left = ss.paddingLeft + ss.leadingColumn + ss.gap;
    int right = width() - ss.paddingRight;
    if (_count >= 0)
        right -= _countWidth() + ss.gap;
    if (_trailing)
        right -= _trailing->sizeHint().width() + ss.gap;
    return QRect(left, 0, std::max(0, right - left), height());
}

void SideItem::_place()
{
    if (_leading) {
        const QSize s = _leading->sizeHint().boundedTo(QSize(ss.leadingColumn, height()));
        _leading->setGeometry(ss.paddingLeft + (ss.leadingColumn - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
    }
    if (_trailing) {
        const QSize s = _trailing->sizeHint();
        const QRect label = labelRect();
        _trailing->setGeometry(label.right() + 1 + ss.gap, (height() - s.height()) / 2, s.width(), s.height());
    }
}

void SideItem::resizeEvent(QResizeEvent *event)
{
    FzButton::resizeEvent(event);
    _place();
}

QSize SideItem::sizeHint() const
{
    int w = ss.paddingLeft + ss.leadingColumn + ss.gap + QFontMetrics(labelFont()).horizontalAdvance(_label) + ss.paddingRight;
    if (_count >= 0)
        w += ss.gap + _countWidth();
    if (_trailing)
        w += ss.gap + _trailing->sizeHint().width();
    return {w, ss.height};
}

QSize SideItem::minimumSizeHint() const
{
    return {ss.paddingLeft + ss.leadingColumn + ss.gap + 40 + ss.paddingRight, ss.height};
}

void SideItem::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    const qreal s = _select->value();
    const qreal h = hoverValue();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = rect();
    // Selection fades in over 200 ms; a faint hover shows what is clickable.
    QColor fill = withAlpha(t.accentSoft, s);
    if (h > 0 && s < 1)
        fill = overlay(fill, withAlpha(t.ink, 0.05 * h * (1 - s)));
    if (fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(face, ss.radius, ss.radius);
    }
    const QRect label = labelRect();
    const QFont lf = labelFont();
    p.setFont(lf);
    p.setPen(_selected ? t.accentStrong : t.ink);
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(lf).elidedText(_label, Qt::ElideRight, label.width()));
    if (_count >= 0) {
        p.setFont(countFont());
        p.setPen(t.muted);
        p.drawText(QRect(width() - ss.paddingRight - _countWidth(), 0, _countWidth() + 1, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::number(_count));
    }
    paintFocusRing(p, face, ss.radius);
}

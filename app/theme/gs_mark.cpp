#include "theme/gs_mark.h"

#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QPainter>

GsMark::GsMark(const QString &code, const QString &label, QWidget *parent)
    : QWidget(parent), _code(code), _label(label)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text());
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

QString GsMark::text() const
{
    return _code + QStringLiteral(" · ") + _label.toUpper();
}

void GsMark::setCode(const QString &code)
{
    _code = code;
    setAccessibleName(text());
    updateGeometry();
    update();
}

void GsMark::setLabel(const QString &label)
{
    _label = label;
    setAccessibleName(text());
    updateGeometry();
    update();
}

QFont GsMark::_font() const
{
    QFont f = nunito(_style.pixelSize, _style.weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, _style.letterSpacing);
    return f;
}

QSize GsMark::sizeHint() const
{
    const QFontMetrics fm(_font());
    return {_style.square + _style.gap + fm.horizontalAdvance(text()) + 2, std::max(fm.height(), _style.square)};
}

void GsMark::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = _font();
    const QFontMetrics fm(f);
    const qreal cy = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(t.accent);
    p.drawRoundedRect(QRectF(0, cy - _style.square / 2.0, _style.square, _style.square), 1.5, 1.5);
    p.setFont(f);
    p.setPen(t.muted);
    const int x = _style.square + _style.gap;
    const QString shown = fm.elidedText(text(), Qt::ElideRight, width() - x);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

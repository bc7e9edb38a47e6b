#include "theme/elided_text.h"
#include "models/one_line.h"

#include "theme/theme.h"

#include <QPainter>

ElidedText::ElidedText(const QString &text, const QFont &font, const ColorRef &color, QWidget *parent)
    : QWidget(parent), _text(oneLine(text)), _font(font), _color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(_text);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void ElidedText::setText(const QString &outside)
{
    const QString text = oneLine(outside);
    if (text == _text)
        return;
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ElidedText::setColor(const ColorRef &color)
{
    _color = color;
    update();
}

void ElidedText::setTextFont(const QFont &font)
{
    _font = font;
    updateGeometry();
    update();
}

void ElidedText::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

void ElidedText::setOpacity(qreal opacity)
{
    _opacity = opacity;
    update();
}

bool ElidedText::isElided() const
{
    return QFontMetrics(_font).horizontalAdvance(_text) > width();
}

QSize ElidedText::sizeHint() const
{
    const QFontMetrics fm(_font);
    return {fm.horizontalAdvance(_text) + 1, fm.height()};
}

QSize ElidedText::minimumSizeHint() const
{
    const QFontMetrics fm(_font);
    return {fm.horizontalAdvance(QStringLiteral("…")) + 1, fm.height()};
}

void ElidedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(_font);
    p.setPen(withAlpha(_color.resolve(), _opacity));
    const QString shown = QFontMetrics(_font).elidedText(_text, Qt::ElideRight, width());
    p.drawText(rect(), int(_alignment) | Qt::TextSingleLine, shown);
}

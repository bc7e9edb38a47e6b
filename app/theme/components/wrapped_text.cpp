#include "theme/components/wrapped_text.h"
#include "models/one_line.h"

#include "theme/theme.h"

#include <QPainter>

WrappedText::WrappedText(const QFont &font, int lines, QWidget *parent) : QWidget(parent), _font(font), _lines(lines)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(QFontMetrics(_font).height());
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void WrappedText::setText(const QString &outside)
{
    const QString text = oneLine(outside);
    if (text == _text)
        return;
    _text = text;
    setAccessibleName(text);
    _fit();
    update();
}

void WrappedText::setColor(FzToken color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void WrappedText::_fit()
{
    const QFontMetrics fm(_font);
    const int needed = fm.boundingRect(QRect(0, 0, qMax(1, width()), 100000), Qt::TextWordWrap, _text).height();
    const int height = qBound(fm.height(), needed, fm.lineSpacing() * (_lines - 1) + fm.height());
    if (height != this->height() || height != minimumHeight())
        setFixedHeight(height);
}

void WrappedText::resizeEvent(QResizeEvent *)
{
    _fit();
}

// The width follows the card, never the text, so a new text does not move the layouts.
QSize WrappedText::sizeHint() const { return {0, minimumHeight()}; }

QSize WrappedText::minimumSizeHint() const { return {0, minimumHeight()}; }

void WrappedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(_font);
    p.setPen(fz().*_color);
    p.setClipRect(rect());
    p.drawText(QRect(0, 0, width(), 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, _text);
}

#include "theme/pill.h"

#include "icons/lu.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QPainter>

Pill::Pill(const QString &text, const ColorRef &color, const QString &icon, QWidget *parent)
    : QWidget(parent), _text(text), _color(color), _icon(icon)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void Pill::setText(const QString &text)
{
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Pill::setColor(const ColorRef &color)
{
    _color = color;
    update();
}

void Pill::setIcon(const QString &icon)
{
    _icon = icon;
    updateGeometry();
    update();
}

int Pill::_iconSize() const
{
    return _icon == QLatin1String("dot") ? pillStyle.dotSize : pillStyle.iconSize;
}

QSize Pill::sizeHint() const
{
    const QFontMetrics fm(nunito(pillStyle.pixelSize, pillStyle.weight));
    int w = 2 * pillStyle.padding + fm.horizontalAdvance(_text);
    if (!_icon.isEmpty())
        w += _iconSize() + (_text.isEmpty() ? 0 : pillStyle.gap) - (_icon == QLatin1String("dot") ? 3 : 0);
    return {w, pillStyle.height};
}

void Pill::paintEvent(QPaintEvent *)
{
    const QColor color = _color.resolve();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(0, (height() - pillStyle.height) / 2.0, width(), pillStyle.height);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(color, pillStyle.backgroundOpacity));
    p.drawRoundedRect(face, face.height() / 2, face.height() / 2);
    int x = pillStyle.padding;
    if (!_icon.isEmpty()) {
        const int s = _iconSize();
        // The dot's square has room around the circle; pull it towards the edge to balance the padding.
        const int pull = _icon == QLatin1String("dot") ? 3 : 0;
        p.drawPixmap(QPoint(x - pull, int(face.center().y() - s / 2.0 + 0.5)),
                     luPixmap(_icon, s, color, devicePixelRatioF()));
        x += s - pull + pillStyle.gap;
    }
    p.setPen(color);
    p.setFont(nunito(pillStyle.pixelSize, pillStyle.weight));
    p.drawText(QRectF(x, face.top(), width() - x, face.height()), Qt::AlignLeft | Qt::AlignVCenter, _text);
}

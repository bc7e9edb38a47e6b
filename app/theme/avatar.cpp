#include "theme/avatar.h"

#include "models/one_line.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QPainter>
#include <QTextBoundaryFinder>

// Always a person's name from outside: its initial and its spoken name are taken as shown.
Avatar::Avatar(const QString &name, int size, QWidget *parent)
    : QWidget(parent), _name(oneLine(name)), _size(std::max(8, size))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(_name);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void Avatar::setName(const QString &name)
{
    _name = oneLine(name);
    setAccessibleName(_name);
    update();
}

int Avatar::colorIndex(const QString &name)
{
    unsigned sum = 0;
    for (const QChar unit : name)
        sum += unit.unicode();
    return int(sum % 6);
}

QColor Avatar::pickColor(const QString &name, const Fz &t)
{
    switch (colorIndex(name)) {
    case 0: return t.accent;
    case 1: return t.ok;
    case 2: return t.warn;
    case 3: return QColor(0x8E6BD8);
    case 4: return QColor(0x2FA4B5);
    default: return QColor(0xC75C9A);
    }
}

QString Avatar::initial(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

void Avatar::paintEvent(QPaintEvent *)
{
    const QColor color = pickColor(_name);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - _size) / 2.0, (height() - _size) / 2.0, _size, _size);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(color, 0.18));
    p.drawEllipse(circle);
    p.setPen(color);
    p.setFont(fredoka(std::max(6, qRound(_size * 0.42)), 800));
    p.drawText(circle, Qt::AlignCenter, initial(_name));
}

#include "theme/section_title.h"

#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QPainter>

namespace {
const SectionTitleStyle &st = sectionTitleStyle;
QFont titleFont() { return fredoka(st.titlePixelSize, 600); }
constexpr CountBadge badge{sectionTitleStyle.badge};
} // namespace

SectionTitle::SectionTitle(const QString &text, int count, QWidget *parent) : QWidget(parent), _text(text), _count(count)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _updateName();
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void SectionTitle::setText(const QString &text)
{
    _text = text;
    _updateName();
    updateGeometry();
    update();
}

void SectionTitle::setCount(int count)
{
    _count = count;
    _updateName();
    updateGeometry();
    update();
}

void SectionTitle::_updateName()
{
    setAccessibleName(_count >= 0 ? _text + QStringLiteral(" (") + QString::number(_count) + QLatin1Char(')') : _text);
}

QSize SectionTitle::sizeHint() const
{
    const QFontMetrics title(titleFont());
    int w = title.horizontalAdvance(_text);
    if (_count >= 0)
        w += st.gap + badge.size(QString::number(_count)).width();
    return {w, std::max(title.height(), st.badge.height) + 2};
}

void SectionTitle::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont tf = titleFont();
    const QFontMetrics title(tf);
    p.setFont(tf);
    p.setPen(t.ink);
    const int textWidth = title.horizontalAdvance(_text);
    p.drawText(QRect(0, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, _text);
    if (_count < 0)
        return;
    badge.paint(p, QPointF(textWidth + st.gap, (height() - st.badge.height) / 2.0), QString::number(_count));
}

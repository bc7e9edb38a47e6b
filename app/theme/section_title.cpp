#include "theme/section_title.h"

#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QPainter>

namespace {
const SectionTitleStyle &st = sectionTitleStyle;
QFont titleFont() { return fredoka(st.titlePixelSize, 600); }
QFont badgeFont() { return nunito(st.badgePixelSize, 800); }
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
        w += st.gap + std::max(st.badgeHeight, QFontMetrics(badgeFont()).horizontalAdvance(QString::number(_count)) + 2 * st.badgePadding);
    return {w, std::max(title.height(), st.badgeHeight) + 2};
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
    const QFont bf = badgeFont();
    const QString number = QString::number(_count);
    const int bw = std::max(st.badgeHeight, QFontMetrics(bf).horizontalAdvance(number) + 2 * st.badgePadding);
    const QRectF badge(textWidth + st.gap, (height() - st.badgeHeight) / 2.0, bw, st.badgeHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(t.line, 0.60));
    p.drawRoundedRect(badge, st.badgeHeight / 2.0, st.badgeHeight / 2.0);
    p.setFont(bf);
    p.setPen(t.muted);
    p.drawText(badge, Qt::AlignCenter, number);
}

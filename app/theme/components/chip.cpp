#include "theme/components/chip.h"
#include "models/one_line.h"

#include "icons/lu.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
const QString kDot = QStringLiteral("  ·  ");
QFont labelFont() { return nunito(chipStyle.pixelSize, chipStyle.labelWeight); }
QFont detailFont() { return nunito(chipStyle.pixelSize, chipStyle.detailWeight); }
} // namespace

Chip::Chip(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void Chip::setText(const ChipText &outside)
{
    const ChipText text{outside.icon, oneLine(outside.label), oneLine(outside.detail)};
    if (text == _text)
        return;
    _text = text;
    setAccessibleName(text.detail.isEmpty() ? text.label : text.label + QStringLiteral(", ") + text.detail);
    updateGeometry();
    update();
}

QSize Chip::sizeHint() const
{
    // Measured as painted, with fractions kept and a pixel to spare on each text, so a chip
    // that has its room is never cut.
    qreal w = 2 * chipStyle.padding + QFontMetricsF(labelFont()).horizontalAdvance(_text.label) + 1;
    if (!_text.icon.isEmpty())
        w += chipStyle.iconSize + chipStyle.gap;
    if (!_text.detail.isEmpty())
        w += QFontMetricsF(detailFont()).horizontalAdvance(kDot + _text.detail) + 1;
    return {int(std::ceil(w)), chipStyle.height};
}

QSize Chip::minimumSizeHint() const
{
    return {2 * chipStyle.padding + chipStyle.iconSize + chipStyle.gap, chipStyle.height};
}

void Chip::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(0, 0, width(), chipStyle.height);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(t.accent, chipStyle.backgroundOpacity));
    p.drawRoundedRect(face, face.height() / 2, face.height() / 2);
    int x = chipStyle.padding;
    const int room = width() - chipStyle.padding;
    if (!_text.icon.isEmpty()) {
        const int s = chipStyle.iconSize;
        p.drawPixmap(QPoint(x, (chipStyle.height - s) / 2), luPixmap(_text.icon, s, t.accent, devicePixelRatioF()));
        x += s + chipStyle.gap;
    }
    // The label keeps what room there is first; the detail takes the rest.
    const QFontMetrics lm(labelFont());
    const QString label = lm.elidedText(_text.label, Qt::ElideRight, std::max(0, room - x));
    p.setFont(labelFont());
    p.setPen(t.ink);
    p.drawText(QRect(x, 0, room - x, chipStyle.height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    x += int(std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(label))) + 1;
    if (!_text.detail.isEmpty() && x < room) {
        const QFontMetrics dm(detailFont());
        p.setFont(detailFont());
        p.setPen(t.muted);
        p.drawText(QRect(x, 0, room - x, chipStyle.height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   dm.elidedText(kDot + _text.detail, Qt::ElideRight, room - x));
    }
}

ChipFlow::ChipFlow(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChipFlow::setChips(const QList<ChipText> &chips)
{
    while (_chips.size() < chips.size())
        _chips.append(new Chip(this));
    for (qsizetype i = 0; i < _chips.size(); ++i) {
        if (i < chips.size())
            _chips[i]->setText(chips.at(i));
        _chips[i]->setVisible(i < chips.size());
    }
    const bool changed = _shown != chips.size();
    _shown = int(chips.size());
    _flow(width(), true);
    if (changed)
        updateGeometry();
}

QList<Chip *> ChipFlow::chips() const { return _chips.mid(0, _shown); }

int ChipFlow::_flow(int width, bool place) const
{
    if (_shown == 0)
        return 0;
    int x = 0, y = 0;
    for (int i = 0; i < _shown; ++i) {
        Chip *chip = _chips.at(i);
        const int w = std::min(chip->sizeHint().width(), std::max(width, chip->minimumSizeHint().width()));
        if (x > 0 && x + w > width) {
            x = 0;
            y += chipStyle.height + chipStyle.spacing;
        }
        if (place)
            chip->setGeometry(x, y, w, chipStyle.height);
        x += w + chipStyle.spacing;
    }
    return y + chipStyle.height;
}

int ChipFlow::heightForWidth(int width) const { return _flow(width, false); }

QSize ChipFlow::sizeHint() const
{
    int w = 0;
    for (int i = 0; i < _shown; ++i)
        w += _chips.at(i)->sizeHint().width() + (i ? chipStyle.spacing : 0);
    return {w, _shown ? chipStyle.height : 0};
}

QSize ChipFlow::minimumSizeHint() const { return {0, _shown ? chipStyle.height : 0}; }

void ChipFlow::resizeEvent(QResizeEvent *) { _flow(width(), true); }

#include "theme/ftabs.h"

#include "icons/lu.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
const TabStyle &ts = tabStyle;
QFont labelFont(bool selected) { return nunito(ts.pixelSize, selected ? 800 : 700); }
constexpr CountBadge badge{tabStyle.badge};
int badgeWidth(int count) { return badge.size(QString::number(count)).width(); }
} // namespace

TabItem::TabItem(const FTab &tab, bool selected, QWidget *parent)
    : FzButton(parent, ts.hoverMs), _tab(tab), _selected(selected), _underline(new Anim(this, selected ? ts.underlineWidth : 0))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCheckable(false);
    _updateName();
}

void TabItem::_updateName()
{
    setText(_tab.label);
    setAccessibleName(_tab.count > 0 ? _tab.label + QStringLiteral(" (") + QString::number(_tab.count) + QLatin1Char(')')
                                     : _tab.label);
}

void TabItem::setTab(const FTab &tab)
{
    _tab = tab;
    _updateName();
    updateGeometry();
    update();
}

void TabItem::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    _underline->animateTo(selected ? ts.underlineWidth : 0, ts.underlineMs);
    updateGeometry();
    update();
}

QSize TabItem::sizeHint() const
{
    // Measured in the bolder weight so that selecting a tab does not shift its neighbours.
    int w = 2 * ts.padding + QFontMetrics(labelFont(true)).horizontalAdvance(_tab.label);
    if (!_tab.icon.isEmpty())
        w += ts.iconSize + ts.gap;
    if (hasBadge())
        w += ts.gap + badgeWidth(_tab.count);
    return {w, ts.height};
}

void TabItem::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    const qreal h = hoverValue();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(0, 4, width(), height() - 4 - ts.underlineHeight - 2);
    if (!_selected && h > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(t.ink, 0.06 * h));
        p.drawRoundedRect(face, 8, 8);
    }
    const QColor label = _selected ? t.ink : blendColor(t.muted, t.ink, h);
    const QColor iconColor = _selected ? t.accent : label;
    const QFont font = labelFont(_selected);
    const int textWidth = QFontMetrics(font).horizontalAdvance(_tab.label);
    int content = textWidth + (_tab.icon.isEmpty() ? 0 : ts.iconSize + ts.gap) + (hasBadge() ? ts.gap + badgeWidth(_tab.count) : 0);
    qreal x = (width() - content) / 2.0;
    const qreal cy = face.center().y();
    if (!_tab.icon.isEmpty()) {
        p.drawPixmap(QPointF(qRound(x), qRound(cy - ts.iconSize / 2.0)), luPixmap(_tab.icon, ts.iconSize, iconColor, devicePixelRatioF()));
        x += ts.iconSize + ts.gap;
    }
    p.setFont(font);
    p.setPen(label);
    p.drawText(QRectF(x, face.top(), textWidth + 2, face.height()), Qt::AlignLeft | Qt::AlignVCenter, _tab.label);
    x += textWidth;
    if (hasBadge()) {
        x += ts.gap;
        badge.paint(p, QPointF(x, cy - ts.badge.height / 2.0), QString::number(_tab.count));
    }
    const qreal underline = _underline->value();
    if (underline > 0.5) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.accent);
        const QRectF bar((width() - underline) / 2.0, height() - ts.underlineHeight, underline, ts.underlineHeight);
        p.drawRoundedRect(bar, 1.5, 1.5);
    }
    paintFocusRing(p, face, 8);
}

FTabs::FTabs(const QList<FTab> &tabs, int selected, std::function<void(int)> onSelect, QWidget *parent)
    : QWidget(parent), _selected(selected), _onSelect(std::move(onSelect))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 1);
    row->setSpacing(4);
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
    setTabs(tabs);
}

void FTabs::setTabs(const QList<FTab> &tabs)
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        if (i < _items.size()) {
            _items[i]->setTab(tabs[i]);
            continue;
        }
        auto *item = new TabItem(tabs[i], int(i) == _selected, this);
        const int index = int(i);
        connect(item, &QAbstractButton::clicked, this, [this, index] {
            setSelectedIndex(index);
            if (_onSelect)
                _onSelect(index);
            Q_EMIT tabSelected(index);
        });
        row->insertWidget(int(i), item);
        _items.append(item);
    }
    while (_items.size() > tabs.size())
        delete _items.takeLast();
}

void FTabs::setCount(int index, int count)
{
    if (TabItem *tab = item(index)) {
        FTab model = tab->tab();
        model.count = count;
        tab->setTab(model);
    }
}

void FTabs::setSelectedIndex(int index)
{
    _selected = index;
    for (qsizetype i = 0; i < _items.size(); ++i)
        _items[i]->setSelected(int(i) == index);
}

TabItem *FTabs::item(int index) const
{
    return index >= 0 && index < _items.size() ? _items[index] : nullptr;
}

void FTabs::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), fz().line);
}

#include "pages/remote/side_panel.h"

#include "models/one_line.h"
#include "icons/lu.h"
#include "theme/avatar.h"
#include "theme/text_styles.h"
#include "theme/components/plain_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
struct SidePanelStyle {
    int icon = 19;
    int avatar = 24;
    int dot = 8;
    int headingTop = 14;
};
constexpr SidePanelStyle kStyle;
} // namespace

SideEntryRow::SideEntryRow(SideEntry::Kind kind, std::function<void(const QString &)> choose, QWidget *parent)
    : QWidget(parent), _choose(std::move(choose))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (kind == SideEntry::Kind::heading) {
        _heading = new PlainLabel(this);
        _heading->setFont(nunito(12, 900));
        _heading->setForegroundRole(QPalette::PlaceholderText);
        _heading->setContentsMargins(8, kStyle.headingTop, 0, 4);
        column->addWidget(_heading);
        return;
    }
    QWidget *leading = nullptr;
    if (kind == SideEntry::Kind::person) {
        leading = _avatar = new Avatar({}, kStyle.avatar);
        _dot = new Lu(QStringLiteral("dot"), kStyle.dot);
        _dot->setObjectName(QStringLiteral("onlineDot"));
    } else {
        leading = _icon = new Lu({}, kStyle.icon);
        _icon->setColor(&Fz::muted);
    }
    _item = new SideItem(leading, {}, _dot, 0, this);
    _item->setTapAction([this] {
        if (_choose)
            _choose(_key);
    });
    column->addWidget(_item);
}

void SideEntryRow::setEntry(const SideEntry &entry, bool selected)
{
    const bool same = entry.key == _key;
    _key = entry.key;
    // Labels name people and devices: outside words.
    const QString label = oneLine(entry.label);
    if (_heading) {
        _heading->setText(label);
        _heading->setAccessibleName(label);
        return;
    }
    _item->setObjectName(QStringLiteral("side:") + entry.key);
    _item->setLabel(label);
    _item->setCount(entry.count);
    if (same)
        _item->setSelected(selected);
    else
        _item->setSelectedNow(selected);
    _item->setAccessibleName(label + QStringLiteral(", ") + QString::number(entry.count));
    if (_icon)
        _icon->setName(entry.icon);
    if (_avatar)
        _avatar->setName(entry.label);
    if (_dot)
        _dot->setColor(entry.online ? &Fz::ok : &Fz::line);
}

QSize SideEntryRow::sizeHint() const
{
    return layout()->sizeHint();
}

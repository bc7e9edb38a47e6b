#include "pages/remote/side_panel.h"

#include "icons/lu.h"
#include "theme/avatar.h"
#include "theme/side_item.h"
#include "theme/text_styles.h"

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

QWidget *icon(const QString &name)
{
    auto *lu = new Lu(name, kStyle.icon);
    lu->setColor(&Fz::muted);
    return lu;
}

QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(nunito(12, 900));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setContentsMargins(8, kStyle.headingTop, 0, 4);
    label->setAccessibleName(text);
    return label;
}
} // namespace

QWidget *buildSidePanel(const SidePanelData &data, const QString &filter, const std::function<void(const QString &)> &choose)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("sidePanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(2);
    auto add = [&](QWidget *leading, const QString &label, const QString &key, int count, QWidget *trailing = nullptr) {
        auto *item = new SideItem(leading, label, trailing, count, panel);
        item->setObjectName(QStringLiteral("side:") + key);
        item->setSelected(key == filter);
        item->setAccessibleName(label + QStringLiteral(", ") + QString::number(count));
        item->setTapAction([choose, key] { choose(key); });
        column->addWidget(item);
    };
    add(icon(QStringLiteral("folder-down")), QStringLiteral("Tous"), QStringLiteral("all"), data.all);
    add(icon(QStringLiteral("star")), QStringLiteral("Favoris"), QStringLiteral("fav"), data.favorites);
    add(icon(QStringLiteral("history")), QStringLiteral("Récents"), QStringLiteral("recent"), data.recents);
    if (data.direct > 0)
        add(icon(QStringLiteral("user")), QStringLiteral("Pour moi seul"), QStringLiteral("direct"), data.direct);
    if (!data.people.isEmpty()) {
        column->addWidget(heading(QStringLiteral("Personnes")));
        for (const SidePanelData::Person &p : data.people) {
            auto *dot = new Lu(QStringLiteral("dot"), kStyle.dot);
            dot->setColor(p.online ? &Fz::ok : &Fz::line);
            dot->setObjectName(QStringLiteral("onlineDot"));
            add(new Avatar(p.name, kStyle.avatar), p.name, QStringLiteral("person:") + p.id, p.count, dot);
        }
    }
    if (!data.groups.isEmpty()) {
        column->addWidget(heading(QStringLiteral("Groupes")));
        for (const SidePanelData::GroupEntry &g : data.groups)
            add(icon(QStringLiteral("users-round")), g.name, QStringLiteral("group:") + g.id, g.count);
    }
    column->addStretch(1);
    return panel;
}

#include "main/quick_switcher.h"

#include "models/one_line.h"
#include "api/json.h"
#include "main/nav_item.h"
#include "main/page_slots.h"
#include "main/shell.h"
#include "main/sidebar.h"
#include "pages/common/dialogs.h"
#include "pages/common/page.h"
#include "theme/components/field_list_keys.h"
#include "theme/components/search_field.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {
struct SwitcherStyle {
    int width = 520;
    int listHeight = 320;
    int shown = 50;
    int rowGap = 4;
};
constexpr SwitcherStyle kStyle;

Page *pageAt(const Shell &shell, int slot)
{
    return shell.pageSlots() ? qobject_cast<Page *>(shell.pageSlots()->slot(slot)) : nullptr;
}

void addNamed(std::vector<SwitchItem> &items, SwitchItem::Kind kind, const QList<SwitchName> &names, int slot)
{
    for (const SwitchName &named : names)
        items.push_back({kind, named.name, {}, named.id, slot});
}

} // namespace

SwitchSources switchSources(const Shell &shell)
{
    SwitchSources sources;
    if (!shell.pageSlots() || shell.currentView() != shell.pageSlots())
        return sources;
    std::vector<SwitchItem> &items = sources.pages;
    const QList<NavItem *> entries = shell.sidebar()->visibleEntries();
    for (NavItem *entry : entries)
        for (int slot = 0; slot < PageSlots::agents + 1; ++slot)
            if (shell.sidebar()->entryFor(slot) == entry && entry->isEnabled())
                items.push_back({SwitchItem::Kind::page, entry->label(), {}, {}, slot});
    for (int slot = 0; slot < PageSlots::agents + 1; ++slot)
        if (Page *page = pageAt(shell, slot); page && shell.sidebar()->entryFor(slot)
                                                  && shell.sidebar()->entryFor(slot)->isVisible())
            for (SwitchItem &item : page->switchItems()) {
                item.slot = slot;
                items.push_back(std::move(item));
            }
    sources.friends = shell.friendNames();
    sources.groups = shell.groupNames();
    if (shell.canAgents())
        sources.me = shell.meRecord();
    return sources;
}

std::vector<SwitchItem> switchItems(SwitchSources sources)
{
    std::vector<SwitchItem> items = std::move(sources.pages);
    addNamed(items, SwitchItem::Kind::person, sources.friends, PageSlots::people);
    addNamed(items, SwitchItem::Kind::group, sources.groups, PageSlots::people);
    if (sources.me) {
        QJsonArray agents;
        for (const QJsonValue &device : json::array(sources.me->value(QStringLiteral("devices"))))
            if (json::isTrue(json::object(device).value(QStringLiteral("agent"))))
                agents.append(device);
        addNamed(items, SwitchItem::Kind::agent, switchNames(agents, "name"), PageSlots::agents);
    }
    return items;
}

std::vector<SwitchItem> switchItems(const Shell &shell) { return switchItems(switchSources(shell)); }

void openSwitchItem(Shell &shell, const SwitchItem &item)
{
    NavItem *entry = shell.sidebar()->entryFor(item.slot);
    if (!entry || !entry->isVisible() || !entry->isEnabled())
        return;
    shell.setPage(item.slot);
    if (item.kind == SwitchItem::Kind::page)
        return;
    if (Page *page = pageAt(shell, item.slot)) {
        // People and groups share one page: the id says which kind it is.
        const QString prefix = item.kind == SwitchItem::Kind::person ? QStringLiteral("person:")
            : item.kind == SwitchItem::Kind::group                   ? QStringLiteral("group:")
                                                                     : QString();
        page->showItem(prefix + item.id);
    }
}

void showQuickSwitcher(Shell &shell)
{
    if (auto *open = shell.window()->findChild<QDialog *>(QStringLiteral("quickSwitcher")); open && open->isVisible())
        return;
    // Folding tens of thousands of names takes longer than a frame: the window only takes the
    // sources, the catalogue is made on a worker, and the results follow when it is there.
    auto catalogue = std::make_shared<std::optional<SwitchCatalogue>>();
    QFuture<SwitchCatalogue> made
        = QtConcurrent::run([sources = switchSources(shell)]() mutable { return SwitchCatalogue(switchItems(std::move(sources))); });
    QPointer<QDialog> dialog = dialogFrame(&shell, QStringLiteral("Aller à…"), QStringLiteral("quickSwitcher"));
    QVBoxLayout *column = dialogColumn(dialog);
    auto *field = new SearchField(QStringLiteral("Une page, un partage, une personne, un groupe, un agent…"), dialog);
    field->setObjectName(QStringLiteral("query"));
    field->setAccessibleName(QStringLiteral("Aller à"));
    field->setFixedWidth(kStyle.width);
    column->addWidget(field);
    auto *list = fieldList(QStringLiteral("results"), QStringLiteral("Résultats"), QSize(kStyle.width, kStyle.listHeight),
                           kStyle.rowGap, dialog);
    column->addWidget(list);

    auto shown = std::make_shared<std::vector<int>>();
    const auto refill = [catalogue, shown, list](const QString &query) {
        *shown = *catalogue ? (*catalogue)->match(query, kStyle.shown) : std::vector<int>{};
        list->clear();
        for (const int index : *shown) {
            const SwitchItem &item = (*catalogue)->items()[std::size_t(index)];
            QString text = item.title + QStringLiteral("  ·  ") + switchKindLabel(item.kind);
            if (!item.detail.isEmpty())
                text += QStringLiteral("  ·  ") + item.detail;
            list->addItem(oneLine(text));  // shares', people's, groups' and agents' names
        }
        list->setCurrentRow(shown->empty() ? -1 : 0);
    };
    QObject::connect(field, &QLineEdit::textChanged, dialog, refill);
    QPointer<Shell> owner(&shell);
    // Enter typed before the catalogue is there opens the first result once it comes.
    auto openWhenMade = std::make_shared<bool>(false);
    const auto open = [catalogue, shown, list, dialog, owner, openWhenMade] {
        if (!*catalogue) {
            *openWhenMade = true;
            return;
        }
        const int row = list->currentRow();
        if (row < 0 || std::size_t(row) >= shown->size() || !owner)
            return;
        const SwitchItem item = (*catalogue)->items()[std::size_t((*shown)[std::size_t(row)])];
        dialog->accept();
        openSwitchItem(*owner, item);
    };
    auto *watcher = new QFutureWatcher<SwitchCatalogue>(dialog);
    QObject::connect(watcher, &QFutureWatcher<SwitchCatalogue>::finished, dialog,
                     [watcher, catalogue, refill, field, open, openWhenMade] {
                         catalogue->emplace(watcher->result());
                         refill(field->text());
                         if (*openWhenMade)
                             open();
                     });
    watcher->setFuture(made);
    QObject::connect(list, &QListWidget::itemActivated, dialog, open);
    field->installEventFilter(new FieldListKeys(list, open, dialog));
    field->setFocus();
    runDialog(dialog, &shell);
}

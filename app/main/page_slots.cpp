#include "main/page_slots.h"

#include "main/shell.h"
#include "pages/common/page.h"
#include "pages/page_factory.h"

#include <QStackedLayout>

namespace {
const char *const kSlotNames[PageSlots::count] = {"page-remote", "page-shares", "page-people", "page-transfers",
                                                  "page-settings", "page-admin", "page-agents"};
}

PageSlots::PageSlots(Shell &shell, Factory factory, QWidget *parent)
    : QWidget(parent), _shell(shell), _factory(std::move(factory)), _stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("pages"));
    for (int index = 0; index < count; ++index) {
        _gated[index] = _gateOpen(index);
        _slots[index] = _build(index);
        _stack->addWidget(_slots[index]);
    }
    sync();
}

bool PageSlots::_gateOpen(int index) const
{
    if (index == admin)
        return _shell.staff();
    if (index == agents)
        return _shell.canAgents();
    return true;
}

QWidget *PageSlots::_build(int index)
{
    if (!_gateOpen(index)) {
        auto *empty = new Page(this);
        empty->setObjectName(QStringLiteral("page-empty"));
        return empty;
    }
    QWidget *page = _factory(index, _shell);
    if (page->objectName().isEmpty())
        page->setObjectName(QLatin1String(kSlotNames[index]));
    return page;
}

void PageSlots::sync()
{
    for (int index : {int(admin), int(agents)}) {
        const bool open = _gateOpen(index);
        if (open == _gated[index])
            continue;
        _gated[index] = open;
        QWidget *old = _slots[index];
        _slots[index] = _build(index);
        _stack->insertWidget(index, _slots[index]);
        _stack->removeWidget(old);
        old->deleteLater();
    }
    const int page = qBound(0, _shell.page(), count - 1);
    _stack->setCurrentIndex(page);
    for (int index = 0; index < count; ++index)
        if (auto *screen = qobject_cast<Page *>(_slots[index]))
            screen->setActive(index == page);
}

PageSlots::Factory PageSlots::defaultFactory()
{
    return &makePage;
}

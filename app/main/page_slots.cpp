#include "main/page_slots.h"

#include "main/screens.h"
#include "main/shell.h"
#include "pages/common/page.h"

#include <QStackedLayout>

PageSlots::PageSlots(Shell &shell, Factory factory, QWidget *parent)
    : QWidget(parent), _shell(shell), _factory(std::move(factory)), _stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("pages"));
    const int count = int(screens().size());
    for (int index = 0; index < count; ++index) {
        _gated.append(_gateOpen(index));
        _slots.append(_build(index));
        _stack->addWidget(_slots[index]);
    }
    sync();
}

bool PageSlots::_gateOpen(int index) const
{
    return gateOpen(screenAt(index)->gate, _shell.staff(), _shell.canAgents());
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
        page->setObjectName(QLatin1String(screenAt(index)->name));
    return page;
}

void PageSlots::sync()
{
    for (const ScreenSpec &screen : screens()) {
        const int index = screen.slot;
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
    const int page = qBound(0, _shell.page(), int(_slots.size()) - 1);
    _stack->setCurrentIndex(page);
    for (int index = 0; index < _slots.size(); ++index)
        if (auto *screen = qobject_cast<Page *>(_slots[index]))
            screen->setActive(index == page);
}

PageSlots::Factory PageSlots::defaultFactory()
{
    return [](int index, Shell &shell) { return screenAt(index)->make(shell); };
}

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
        _built.append(false);
        _slots.append(_standIn(index));
        _stack->addWidget(_slots[index]);
    }
    sync();
}

bool PageSlots::_gateOpen(int index) const
{
    return gateOpen(screenAt(index)->gate, _shell.staff(), _shell.canAgents());
}

QWidget *PageSlots::_standIn(int index)
{
    // A closed gate's slot is an empty page for good; an open one waits for its first showing.
    auto *empty = _gated[index] ? new QWidget(this) : new Page(this);
    empty->setObjectName(_gated[index] ? QStringLiteral("page-later") : QStringLiteral("page-empty"));
    return empty;
}

QWidget *PageSlots::_build(int index)
{
    QWidget *page = _factory(index, _shell);
    if (page->objectName().isEmpty())
        page->setObjectName(QLatin1String(screenAt(index)->name));
    return page;
}

void PageSlots::_replace(int index, QWidget *widget)
{
    QWidget *old = _slots[index];
    _slots[index] = widget;
    _stack->insertWidget(index, widget);
    _stack->removeWidget(old);
    old->deleteLater();
}

void PageSlots::sync()
{
    for (const ScreenSpec &screen : screens()) {
        const int index = screen.slot;
        const bool open = _gateOpen(index);
        if (open == _gated[index])
            continue;
        _gated[index] = open;
        _built[index] = false;
        _replace(index, _standIn(index));
    }
    const int page = qBound(0, _shell.page(), int(_slots.size()) - 1);
    if (_gated[page] && !_built[page]) {
        _built[page] = true;
        _replace(page, _build(page));
    }
    _stack->setCurrentIndex(page);
    for (int index = 0; index < _slots.size(); ++index)
        if (auto *screen = qobject_cast<Page *>(_slots[index]))
            screen->setActive(index == page);
}

PageSlots::Factory PageSlots::defaultFactory()
{
    return [](int index, Shell &shell) { return screenAt(index)->make(shell); };
}

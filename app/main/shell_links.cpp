// The links the desktop opens: read, then their values put where the person confirms them.
#include "main/shell.h"

#include "main/toast.h"
#include "pages/people/people_page.h"
#include "pages/setup/setup_page.h"

void Shell::openLink(const QString &text)
{
    const invite_link::Parsed parsed = invite_link::parse(text);
    // A newer link replaces one still waiting, a malformed one included: the last one opened wins.
    _link = parsed.link;
    if (!parsed.link) {
        toast(this, parsed.error);
        return;
    }
    _applyLink();
}

void Shell::_applyLink()
{
    if (!_link || (_state != AgentState::ready && _state != AgentState::notEnrolled))
        return;
    // Taken first: what follows redraws the shell, which comes back here.
    const invite_link::Link link = *std::exchange(_link, std::nullopt);
    const invite_link::Route route = invite_link::route(link.kind, _state == AgentState::ready);
    switch (route.target) {
    case invite_link::Target::none:
        break;
    case invite_link::Target::joining:
        if (_joining)
            _joining->fillFromLink(link.coordinator, link.code);
        break;
    case invite_link::Target::friendField:
    case invite_link::Target::groupField:
        setPage(PageSlots::people);
        if (auto *people = _pages ? qobject_cast<PeoplePage *>(_pages->slot(PageSlots::people)) : nullptr)
            people->fillCode(route.target == invite_link::Target::friendField ? PeoplePage::friendsTab
                                                                              : PeoplePage::groupsTab,
                             link.code);
        break;
    }
    toast(this, route.message);
}

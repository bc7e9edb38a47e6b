#include "main/link_router.h"

#include "main/shell.h"
#include "main/toast.h"
#include "pages/people/people_page.h"
#include "pages/setup/setup_page.h"

#include <utility>

LinkRouter::LinkRouter(Shell &shell) : QObject(&shell), _shell(shell) {}

void LinkRouter::open(const QString &text)
{
    const invite_link::Parsed parsed = invite_link::parse(text);
    // A newer link replaces one still waiting, a malformed one included: the last one opened wins.
    _link = parsed.link;
    if (!parsed.link) {
        toast(&_shell, parsed.error);
        return;
    }
    apply();
}

void LinkRouter::apply()
{
    const AgentState state = _shell.state();
    if (!_link || (state != AgentState::ready && state != AgentState::notEnrolled))
        return;
    // Taken first: what follows redraws the shell, which comes back here.
    const invite_link::Link link = *std::exchange(_link, std::nullopt);
    const invite_link::Route route = invite_link::route(link.kind, state == AgentState::ready);
    switch (route.target) {
    case invite_link::Target::none:
        break;
    case invite_link::Target::joining:
        if (SetupPage *joining = _shell.joiningPage())
            joining->fillFromLink(link.coordinator, link.code);
        break;
    case invite_link::Target::friendField:
    case invite_link::Target::groupField:
        _shell.setPage(PageSlots::people);
        if (PageSlots *pages = _shell.pageSlots())
            if (auto *people = qobject_cast<PeoplePage *>(pages->slot(PageSlots::people)))
                people->fillCode(route.target == invite_link::Target::friendField ? PeoplePage::friendsTab
                                                                                  : PeoplePage::groupsTab,
                                 link.code);
        break;
    }
    toast(&_shell, route.message);
}

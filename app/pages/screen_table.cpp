#include "api/json.h"
#include "main/page_slots.h"
#include "main/roles.h"
#include "main/screens.h"
#include "main/shell.h"
#include "pages/admin/admin_page.h"
#include "pages/agents/agents_page.h"
#include "pages/common/page.h"
#include "pages/people/people_page.h"
#include "pages/remote/remote_page.h"
#include "pages/settings/settings_page.h"
#include "pages/shares/shares_page.h"
#include "pages/transfers/transfers_page.h"

#include <array>

namespace {

template <class Screen>
QWidget *build(Shell &)
{
    return new Screen;
}

// The transfers screen reads the queue through the shell's reader, beside the transfer watch.
QWidget *buildTransfers(Shell &shell)
{
    TransfersPage::Options options;
    options.reader = &shell.transferReader();
    return new TransfersPage(options);
}

// After each change of the people page the shell reloads its own copy (badges, notices).
QWidget *buildPeople(Shell &shell)
{
    return new PeoplePage([guard = QPointer<Shell>(&shell)] {
        if (guard)
            guard->_loadSocial();
    });
}

// The settings read the shell's status at every redraw and refresh it after a change.
QWidget *buildSettings(Shell &shell)
{
    auto *page = new SettingsPage(shell.lastStatus(), [&shell] { return shell.refresh(); });
    QObject::connect(&shell, &Shell::changed, page, [page, &shell] { page->setStatus(shell.lastStatus()); });
    return page;
}

// The staff page follows the user's role and id, and the coordinator's address for its
// invitation links, as the shell learns them.
QWidget *buildAdmin(Shell &shell)
{
    auto *page = new AdminPage(shell.role(), ownUserId(shell.meRecord()));
    const auto follow = [page, &shell] {
        page->setUser(shell.role(), ownUserId(shell.meRecord()));
        page->setCoordinator(json::toString(shell.lastStatus().value(QStringLiteral("coordinator"))));
    };
    QObject::connect(&shell, &Shell::changed, page, follow);
    page->setCoordinator(json::toString(shell.lastStatus().value(QStringLiteral("coordinator"))));
    return page;
}

// The agents page reads the user's record and the coordinator's address from the shell after
// each of its redraws, and asks it for the social refresh.
QWidget *buildAgents(Shell &shell)
{
    auto *page = new AgentsPage;
    QPointer<Shell> owner(&shell);
    page->setSocialRefresh([owner] {
        if (owner)
            owner->_loadSocial();
    });
    const auto follow = [page, owner] {
        if (!owner)
            return;
        page->setMe(owner->meRecord());
        page->setLoadError(owner->socialError());
        page->setCoordinator(json::toString(owner->lastStatus().value(QStringLiteral("coordinator"))));
    };
    QObject::connect(&shell, &Shell::changed, page, follow);
    follow();
    return page;
}

// Sidebar order. Screens not built yet show an empty page.
constexpr std::array kScreens{
    ScreenSpec{PageSlots::remote, "page-remote", "folder-down", "Partagé avec moi", Gate::none, Badge::none,
               &build<RemotePage>},
    ScreenSpec{PageSlots::shares, "page-shares", "folder-up", "Mes partages", Gate::none, Badge::none,
               &build<SharesPage>},
    ScreenSpec{PageSlots::agents, "page-agents", "bot", "Agents", Gate::agents, Badge::none, &buildAgents},
    ScreenSpec{PageSlots::people, "page-people", "users", "Personnes", Gate::none, Badge::pending, &buildPeople},
    ScreenSpec{PageSlots::transfers, "page-transfers", "arrow-down-up", "Transferts", Gate::none,
               Badge::activeTransfers, &buildTransfers},
    ScreenSpec{PageSlots::settings, "page-settings", "sliders-horizontal", "Réglages", Gate::none, Badge::none,
               &buildSettings},
    ScreenSpec{PageSlots::admin, "page-admin", "shield-user", "Administration", Gate::staff, Badge::none, &buildAdmin},
};

// The page stack is indexed by slot: every slot from 0 on appears exactly once.
constexpr bool slotsAreAPermutation()
{
    std::array<bool, kScreens.size()> seen{};
    for (const ScreenSpec &screen : kScreens) {
        if (screen.slot < 0 || screen.slot >= int(kScreens.size()) || seen[screen.slot])
            return false;
        seen[screen.slot] = true;
    }
    return true;
}
static_assert(slotsAreAPermutation());

} // namespace

std::span<const ScreenSpec> screens() { return kScreens; }

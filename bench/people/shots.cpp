// Pictures of "Personnes" against a running agent, for looking at them: people_shots <folder>
// saves people-friends, people-groups (the first group open), people-group-menu (a member's
// "Gérer" menu), people-circles and people-circle-editor PNGs of the screen around the window
// (appearance from FENU_APPEARANCE).
#include "main/fenu_app.h"
#include "main/page_slots.h"
#include "main/shell.h"
#include "pages/people/circle_row.h"
#include "pages/people/circles_tab.h"
#include "pages/people/group_rows.h"
#include "pages/people/groups_tab.h"
#include "pages/people/people_page.h"
#include "theme/components/lazy_list.h"
#include "picture_page.h"

#include <QApplication>
#include <QMenu>
#include <QTextStream>
#include <QToolButton>

// Walks one window through the three tabs of the page and saves a picture at each stop, using
// whatever people, groups and circles the agent has. A missing page or missing data ends the run
// with exit code 1. Past that point an absent group, member or circle only skips its click, and
// the picture is saved all the same.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    prepareApplication(application);
    QTextStream err(stderr);
    const QString dir = pictureFolder(argc, argv);

    FenuApp window;
    auto *page = showPageForPictures<PeoplePage>(window, PageSlots::people);
    if (!page) {
        err << "no people page\n";
        return 1;
    }
    if (!waitFor([&] { return page->data().has_value(); })) {
        err << "no people came\n";
        return 1;
    }
    const auto save = [&](const QString &name) { saveWindowPicture(window, dir, name); };
    save(QStringLiteral("people-friends"));

    page->setTab(PeoplePage::groupsTab);
    if (!page->data()->groups.groups.isEmpty())
        page->groupsPane()->setOpen(page->data()->groups.groups.first().id, true);
    save(QStringLiteral("people-groups"));
    LazyList *groups = page->groupsPane()->list();
    // Takes the first built row that is a member other than oneself with its button not hidden;
    // rows of another type give null and are passed over. isHidden() asks about the button itself,
    // where isVisible() would also depend on its parents. The break keeps a second menu from
    // opening.
    for (const QString &key : groups->builtKeys())
        if (auto *row = qobject_cast<GroupMemberRow *>(groups->rowFor(key)); row && !row->manageButton()->isHidden()
                                                                        && row->member().id != page->myId()) {
            row->manageButton()->click();
            break;
        }
    save(QStringLiteral("people-group-menu"));
    // The menu has to go before the tab changes, or it could cover the circles' pictures.
    if (auto *menu = page->groupsPane()->findChild<QMenu *>(QStringLiteral("manageMenu")))
        menu->close();

    page->setTab(PeoplePage::circlesTab);
    save(QStringLiteral("people-circles"));
    LazyList *circles = page->circlesPane()->list();
    // The cast is unchecked, so it relies on the first built row of this list being a CircleRow.
    if (!circles->builtKeys().isEmpty())
        static_cast<CircleRow *>(circles->rowFor(circles->builtKeys().first()))->editButton()->click();
    save(QStringLiteral("people-circle-editor"));
    err << "saved in " << dir << "\n";
    return 0;
}

// Pictures of "Administration" against a running agent, for looking at them: admin_shots
// <folder> saves admin-members, admin-invites, admin-invite-created (the code dialog with its
// link), admin-audit and admin-devices (a member's devices open) PNGs of the screen around the window (appearance from FENU_APPEARANCE).
#include "main/fenu_app.h"
#include "main/page_slots.h"
#include "main/shell.h"
#include "pages/admin/admin_page.h"
#include "pages/admin/member_row.h"
#include "pages/common/code_dialogs.h"
#include "theme/components/lazy_list.h"
#include "picture_page.h"

#include <QApplication>
#include <QDialog>
#include <QTextStream>
#include <QToolButton>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    prepareApplication(application);
    QTextStream err(stderr);
    const QString dir = pictureFolder(argc, argv);

    FenuApp window;
    auto *page = showPageForPictures<AdminPage>(window, PageSlots::admin);
    if (!page) {
        err << "no administration page\n";
        return 1;
    }
    if (!waitFor([&] { return page->members() && page->audit(); })) {
        err << "no members came\n";
        return 1;
    }
    const auto save = [&](const QString &name) { saveWindowPicture(window, dir, name); };
    save(QStringLiteral("admin-members"));
    page->setTab(AdminPage::invitesTab);
    save(QStringLiteral("admin-invites"));
    // The dialog of a new invitation, as createInvite shows it once the coordinator has answered.
    const QString coordinator = window.shell()->lastStatus().value(QStringLiteral("coordinator")).toString();
    const QString code = QStringLiteral("ABCD-EFGH-JKLM");
    showCode(page, code, createdInviteText(QStringLiteral("member")), invite_link::Link{invite_link::Kind::network, coordinator, code});
    save(QStringLiteral("admin-invite-created"));
    if (auto *dialog = window.findChild<QDialog *>(QStringLiteral("showCodeDialog")))
        dialog->reject();
    page->setTab(AdminPage::auditTab);
    save(QStringLiteral("admin-audit"));
    page->setTab(AdminPage::membersTab);
    settle();
    auto *lea = static_cast<MemberRow *>(page->memberList()->rowFor(QStringLiteral("u-lea")));
    if (!lea) {
        err << "no row for Léa\n";
        return 1;
    }
    lea->devicesButton()->click();
    save(QStringLiteral("admin-devices"));
    err << "saved in " << dir << "\n";
    return 0;
}

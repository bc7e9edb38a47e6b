// Pictures of the agents screen against a running agent, for looking at them: agents_shots
// <folder> saves agents-list, agents-detail (the demo server opened), agents-picker (its disk
// walked one folder down) and agents-code (the enrolment dialog) PNGs of the screen around the
// window (appearance from FENU_APPEARANCE).
#include "main/fenu_app.h"
#include "main/page_slots.h"
#include "main/shell.h"
#include "pages/agents/agent_detail.h"
#include "pages/agents/agents_page.h"
#include "pages/agents/folder_picker.h"
#include "theme/components/lazy_list.h"
#include "theme/hover_row.h"
#include "picture_page.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTextStream>
#include <QToolButton>

namespace {
// Polls the top-level widgets until a visible dialog has this object name. Hidden dialogs are
// passed over, so one that was closed but still exists isn't taken for the new one. Returns null
// when the wait runs out, which callers must check.
QDialog *openDialog(const QString &name)
{
    QDialog *found = nullptr;
    waitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == name)
                found = d;
        return found != nullptr;
    });
    return found;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    prepareApplication(application);
    QTextStream err(stderr);
    const QString dir = pictureFolder(argc, argv);

    FenuApp window;
    auto *page = showPageForPictures<AgentsPage>(window, PageSlots::agents);
    if (!page) {
        err << "no agents page\n";
        return 1;
    }
    if (!waitFor([&] { return page->agents().size() >= 2; })) {
        err << "no agents came\n";
        return 1;
    }
    const auto save = [&](const QString &name) { saveWindowPicture(window, dir, name); };
    save(QStringLiteral("agents-list"));

    page->open(page->agents().at(0));
    AgentDetail *detail = page->detail();
    // An error ends the wait as well as an answer does, so the detail picture may show the error
    // text; only silence stops the run.
    if (!waitFor([&] { return detail->info().has_value() || detail->errorText().has_value(); })) {
        err << "the agent never answered\n";
        return 1;
    }
    save(QStringLiteral("agents-detail"));

    detail->shareButton()->click();
    // qobject_cast gives null for a null pointer and for another type, so one test covers both.
    // The rows are waited for separately, as the dialog can be visible before its listing arrives.
    auto *picker = qobject_cast<FolderPicker *>(openDialog(QStringLiteral("folderPicker")));
    if (!picker || !waitFor([&] { return picker->rows()->count() > 0; })) {
        err << "no folder picker\n";
        return 1;
    }
    static_cast<HoverRow *>(picker->rows()->ensureVisible(0))->click();
    // Both conditions are needed: the path shows that the picker has entered a folder, the loading
    // flag that its listing is finished. The result isn't checked, so the picture is saved even
    // after a timeout.
    waitFor([&] { return !picker->path().isEmpty() && !picker->state().loading; });
    save(QStringLiteral("agents-picker"));
    // The picker is closed before the page behind it is used again.
    picker->reject();
    settle();

    detail->backButton()->click();
    page->findChild<QPushButton *>(QStringLiteral("add"))->click();
    if (!openDialog(QStringLiteral("agentCodeDialog"))) {
        err << "no code dialog\n";
        return 1;
    }
    save(QStringLiteral("agents-code"));
    err << "saved in " << dir << "\n";
    return 0;
}

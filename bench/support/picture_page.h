#pragma once

#include "main/fenu_app.h"
#include "main/shell.h"
#include "waiting.h"

#include <QDir>
#include <QSize>
#include <QString>

// For the picture tools: the folder named by the first argument (this one without it), made
// when missing.
inline QString pictureFolder(int argc, char **argv)
{
    const QString dir = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath();
    QDir().mkpath(dir);
    return dir;
}

// Shows the window at the given size on the page `slot` once the pages are there and its gate
// is open (pages are built when first shown); nothing when the page never comes (the agent not ready).
template <class PageT>
PageT *showPageForPictures(FenuApp &window, int slot, QSize size = {1280, 800})
{
    window.resize(size);
    window.show();
    Shell *shell = window.shell();
    if (!waitFor([&] { return shell->pageSlots() && shell->currentView() == shell->pageSlots() && shell->pageSlots()->isOpen(slot); }))
        return nullptr;
    shell->setPage(slot);
    return shell->findChild<PageT *>();
}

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

// Shows the window at the given size on the page `slot` once the shell has built it; nothing
// when the page never comes (the agent not ready).
template <class PageT>
PageT *showPageForPictures(FenuApp &window, int slot, QSize size = {1280, 800})
{
    window.resize(size);
    window.show();
    if (!waitFor([&] { return window.shell()->findChild<PageT *>() != nullptr; }))
        return nullptr;
    window.shell()->setPage(slot);
    return window.shell()->findChild<PageT *>();
}

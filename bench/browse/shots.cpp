// Pictures of the share list and the browser against a running agent, for looking at them:
// browse_shots <folder> saves share-list-rows, share-list-tiles, browser-root and
// browser-deep PNGs of the whole window (appearance from FENU_APPEARANCE).
#include "main/fenu_app.h"
#include "pages/browser/browser.h"
#include "pages/browser/browser_list.h"
#include "pages/remote/remote_page.h"
#include "waiting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QToolButton>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    prepareApplication(application);
    QTextStream err(stderr);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // The appearance becomes part of the file name, so runs with different appearances can share a
    // folder. With the variable unset, the first picture is share-list-rows-light.png.
    const QString suffix = qEnvironmentVariable("FENU_APPEARANCE", QStringLiteral("light"));
    QDir().mkpath(dir);

    FenuApp window;
    window.resize(1280, 800);
    window.show();
    RemotePage *page = nullptr;
    // The predicate also sets page: findChild gives null until the page exists, and the && then
    // keeps all() from being called on it. Once the wait succeeds, page is valid and has at least
    // one share.
    if (!waitFor([&] { return (page = window.findChild<RemotePage *>()) && !page->all().isEmpty(); })) {
        err << "no shares came\n";
        return 1;
    }
    const auto save = [&](const QString &name) {
        settle();
        window.grab().save(dir + QLatin1Char('/') + name + QLatin1Char('-') + suffix + QStringLiteral(".png"));
    };
    // The starting view is forced to rows, then two clicks flip it to tiles and back. The page
    // thus goes through its own switch and ends on rows, whatever it showed before.
    RemotePage::view().grid = false;
    page->findChild<QToolButton *>(QStringLiteral("view"))->click();
    page->findChild<QToolButton *>(QStringLiteral("view"))->click();
    save(QStringLiteral("share-list-rows"));
    page->findChild<QToolButton *>(QStringLiteral("view"))->click();
    save(QStringLiteral("share-list-tiles"));
    page->findChild<QToolButton *>(QStringLiteral("view"))->click();

    // The first share is the fallback; the first one that is online and writable replaces it.
    RemoteShare chosen = page->all().first();
    for (const RemoteShare &s : page->all())
        if (s.rights == QLatin1String("read_write") && s.online) {
            chosen = s;
            break;
        }
    page->openShare(chosen);
    Browser *browser = page->browser();
    if (!waitFor([&] { return browser->listed(); })) {
        err << "no listing came\n";
        return 1;
    }
    save(QStringLiteral("browser-root"));

    // Goes down at most three levels, taking the first folder shown at each. A folder without
    // sub-folders ends the walk early, so the depth reached depends on the agent's data and is
    // printed at the end.
    for (int depth = 0; depth < 3; ++depth) {
        const QList<FolderEntry> shown = browser->shown();
        auto it = std::find_if(shown.begin(), shown.end(), [](const FolderEntry &e) { return e.dir; });
        if (it == shown.end())
            break;
        browser->go(browser->segments() + QStringList{it->name});
        waitFor([&] { return browser->listed(); });
    }
    int picked = 0;
    // Selects the first two files and skips folders. The increment sits in the condition: picked
    // goes from 0 to 1, then to 2, after which the test fails before counting further.
    for (const FolderEntry &e : browser->shown())
        if (!e.dir && picked < 2 && ++picked)
            browser->toggle(e.name);
    settle(1200);   // thumbnails
    save(QStringLiteral("browser-deep"));
    err << "saved in " << dir << " (depth " << browser->segments().join(QLatin1Char('/')) << ")\n";

    // Tiles of a share of pictures, with their thumbnails.
    for (const RemoteShare &s : page->all())
        if (s.shareName.contains(QStringLiteral("Photo")) && s.online) {
            // Steps back until the page has no browser left, which means the share list is showing
            // again. Ten tries are enough for the three levels above and keep the loop from
            // running forever.
            for (int i = 0; i < 10 && page->browser(); ++i) {
                page->browser()->goBack();
                settle(100);
            }
            // The view setting is reached through the class, not through one browser, so it can be
            // set before the share opens and must be put back afterwards.
            Browser::view().grid = true;
            page->openShare(s);
            // The earlier pointer belonged to the browser that was left, so it is fetched again
            // after opening the share.
            browser = page->browser();
            waitFor([&] { return browser->listed(); });
            const QList<FolderEntry> shown = browser->shown();
            auto it = std::find_if(shown.begin(), shown.end(), [](const FolderEntry &e) { return e.dir; });
            if (it != shown.end()) {
                browser->go({it->name});
                waitFor([&] { return browser->listed(); });
            }
            settle(1500);   // thumbnails
            save(QStringLiteral("browser-tiles"));
            Browser::view().grid = false;
            break;
        }
    return 0;
}

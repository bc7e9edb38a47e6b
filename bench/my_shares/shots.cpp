// Pictures of "Mes partages" against a running agent, for looking at them: my_shares_shots
// <folder> adds three shares of folders under that folder, then saves my-shares-list,
// my-shares-filters (the filter menu open) and my-shares-editor (the editor of a share with its
// recipients) PNGs of the screen around the window (appearance from FENU_APPEARANCE).
#include "api/agent.h"
#include "main/fenu_app.h"
#include "main/page_slots.h"
#include "main/shell.h"
#include "pages/shares/share_card.h"
#include "pages/shares/shares_page.h"
#include "theme/components/lazy_list.h"
#include "picture_page.h"
#include "waiting.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QTextStream>
#include <QToolButton>

namespace {

// Fills a running agent with sample shares, then drives the real window through three states and
// saves a picture of each. The shares are posted first and waited for, then the page is shown, and
// the pictures follow in a fixed order because each click builds on the state left by the one
// before. A missing page, too few shares or no share with enough recipients ends the run with a
// message and exit code 1.
QJsonObject grant(const char *kind, const char *name, const char *rights)
{
    return {{"subject", QJsonObject{{"kind", kind}, {"name", name}}}, {"rights", rights}};
}

// Takes dir by value because a coroutine can outlive the caller's temporaries: the copy lives in
// its frame across each co_await. The shares are posted one after another, and the handler sits
// inside the loop so that one refused share does not keep the next from being posted.
QCoro::Task<> addShares(QString dir)
{
    const QList<std::pair<QString, QJsonArray>> shares{
        {QStringLiteral("Photos de l'été"), {grant("circle", "c-proches", "read"), grant("user", "u-chloe", "read"),
                                             grant("user", "u-nathan", "read_write"), grant("group", "g-rando", "read")}},
        {QStringLiteral("Comptes 2024"), {}},
        {QStringLiteral("Dépôt des devoirs"), {grant("group", "g-famille", "drop"), grant("user", "u-ancien", "read"),
                                               grant("everyone", "", "read")}},
    };
    for (const auto &[name, grants] : shares) {
        const QString path = dir + QLatin1Char('/') + name;
        QDir().mkpath(path);
        const QJsonObject body{{"path", path}, {"name", name}, {"grants", grants}};
        try {
            co_await agent().post(QStringLiteral("/api/shares"), body);
        } catch (const std::exception &) {
            // Already there from an earlier run.
        }
    }
}
} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    prepareApplication(application);
    QTextStream err(stderr);
    const QString dir = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath();
    QDir().mkpath(dir);

    bool added = false;
    // The call can return at its first suspension, so the flag, not the return, tells that the
    // shares are posted. The lambda captures nothing and takes the path by value, since the lambda
    // object and the path are gone after this statement; added lives on in main.
    [](QString d, bool &done) -> QCoro::Task<> {
        co_await addShares(d);
        done = true;
    }(dir + QStringLiteral("/dossiers"), added);
    waitFor([&] { return added; });

    FenuApp window;
    auto *page = showPageForPictures<SharesPage>(window, PageSlots::shares);
    if (!page) {
        err << "no shares page\n";
        return 1;
    }
    // addShares() posts three shares, so a fourth has to come from what the agent already holds.
    if (!waitFor([&] { return page->all().size() >= 4; })) {
        err << "no shares came\n";
        return 1;
    }
    const auto save = [&](const QString &name) { saveWindowPicture(window, dir, name); };
    save(QStringLiteral("my-shares-list"));

    page->findChild<QPushButton *>(QStringLiteral("filter"))->click();
    save(QStringLiteral("my-shares-filters"));
    // Closed so that the menu does not stay over the editor in the last picture.
    if (auto *menu = page->findChild<QMenu *>(QStringLiteral("filterMenu")))
        menu->close();

    // Looks only at rows that are built, and without a break the last match wins. Of the three
    // sample shares, two qualify, with four and three grants; the one without recipients never
    // does.
    ShareCard *chosen = nullptr;
    for (const QString &key : page->list()->builtKeys())
        if (auto *card = static_cast<ShareCard *>(page->list()->rowFor(key)); card->share().grants.size() >= 3)
            chosen = card;
    if (!chosen) {
        err << "no share with recipients\n";
        return 1;
    }
    chosen->editButton()->click();
    save(QStringLiteral("my-shares-editor"));
    err << "saved in " << dir << "\n";
    return 0;
}

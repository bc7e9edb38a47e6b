// Opens "Mes partages" onto 2 000 shares (each given to one to four of 200 friends, 20 circles
// and 30 groups), from the reply's bytes to the first painted frame, beside decoding the same
// bytes alone; then times one search keystroke, beside filtering and sorting the shares alone.
// Each figure covers the update, the layout pass and the repaint of what is on screen.
#include "api/reply.h"
#include "models/my_shares.h"
#include "pages/shares/shares_page.h"
#include "theme/components/search_field.h"
#include "theme/theme.h"
#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {
// Builds one JSON reply and one matching audience in memory, then hands the same bytes to the
// decoder and to the pages, so each ratio compares work on equal input. The seven opening rounds
// make new pages each time, while the keystrokes run on one further page that stays alive. A
// page's sample starts once its preparation is done and ends after settle(), in milliseconds. The
// samples are reduced to medians for the ratios, and the goals are only printed: they do not
// change the exit code.
constexpr int kShares = 2000;
constexpr int kFriends = 200;
constexpr int kCircles = 20;
constexpr int kGroups = 30;
constexpr int kRounds = 7;
const char *const kRights[] = {"read", "read_write", "drop"};

// Rights follow i modulo 3, so i = 4 gives read_write. answer() passes i, i + 1 and i + 2 for the
// user, circle and group, so a share with all three carries three different rights.
QJsonObject grant(const QString &kind, const QString &name, int i)
{
    return {{"subject", QJsonObject{{"kind", kind}, {"name", name}}}, {"rights", kRights[i % 3]}};
}

// Share 66 divides by 2, 3 and 11, so it gets all four grants: u62 (462 % 200) with read, c6 with
// read_write, g6 with drop and u-ancien66 with read. Share 1 gets only u7.
QByteArray answer()
{
    QJsonArray list;
    for (int i = 0; i < kShares; ++i) {
        QJsonArray grants;
        // 7 and 200 have no common factor, so 200 consecutive shares reach each friend once, and
        // the 2 000 shares give each friend ten.
        grants.append(grant("user", QStringLiteral("u%1").arg((i * 7) % kFriends), i));
        if (i % 2 == 0)
            grants.append(grant("circle", QStringLiteral("c%1").arg(i % kCircles), i + 1));
        if (i % 3 == 0)
            grants.append(grant("group", QStringLiteral("g%1").arg(i % kGroups), i + 2));
        // These ids lie outside the u0 to u199 of audience(), so the grant names a user who is not
        // among the friends.
        if (i % 11 == 0)
            grants.append(grant("user", QStringLiteral("u-ancien%1").arg(i), i));
        list.append(QJsonObject{{"id", QStringLiteral("sh-%1").arg(i)},
                                {"name", QStringLiteral("Dossier partagé numéro %1").arg(i)},
                                {"path", QStringLiteral("C:\\Users\\camille\\Documents\\Projets\\Dossier %1").arg(i)},
                                {"grants", grants}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// The ids repeat the u, c and g numbering of answer(), which is what ties a grant's name to a
// person, circle or group here. Both sides use the same constants, so a changed count moves them
// together.
Audience audience()
{
    QJsonArray friends, circles, groups;
    for (int i = 0; i < kFriends; ++i)
        friends.append(QJsonObject{{"id", QStringLiteral("u%1").arg(i)}, {"display_name", QStringLiteral("Personne %1 Durand").arg(i)}});
    for (int i = 0; i < kCircles; ++i)
        circles.append(QJsonObject{{"id", QStringLiteral("c%1").arg(i)}, {"name", QStringLiteral("Cercle des %1").arg(i)}});
    for (int i = 0; i < kGroups; ++i)
        groups.append(QJsonObject{{"id", QStringLiteral("g%1").arg(i)}, {"name", QStringLiteral("Groupe %1").arg(i)}});
    return *Audience::read(QJsonObject{{"friends", friends}}, circles, QJsonObject{{"groups", groups}});
}
} // namespace

int main(int argc, char **argv)
{
    BenchSetup setup;
    QApplication app(argc, argv);
    buildTheme(app);
    QTextStream out(stdout);
    const QByteArray bytes = answer();
    const Audience people = audience();

    std::vector<double> decode, open, window;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        (void)expectArray(decodeReply(bytes), "/api/shares");
        decode.push_back(timer.nsecsElapsed() / 1e6);

        // Made before the clock restarts, so creating the page is not part of the open figure.
        std::unique_ptr<SharesPage> page = shownPage<SharesPage>();
        timer.restart();
        page->showShares(std::get<QList<MyShare>>(readMySharesReply(bytes)), people);
        settle(*page);
        open.push_back(timer.nsecsElapsed() / 1e6);

        // What the window's thread does when the page loads: the bytes and the texts are read on a worker.
        page = shownPage<SharesPage>();
        QList<MyShare> shares = std::get<QList<MyShare>>(readMySharesReply(bytes));
        // Has to come before showShares() below, where shares is moved from.
        MyShareTexts texts = myShareTexts(shares, people);
        timer.restart();
        page->showShares(std::move(shares), people, std::move(texts));
        settle(*page);
        window.push_back(timer.nsecsElapsed() / 1e6);
    }

    std::unique_ptr<SharesPage> shown = shownPage<SharesPage>();
    SharesPage &page = *shown;
    page.showShares(std::get<QList<MyShare>>(readMySharesReply(bytes)), people);
    settle(page);
    auto *search = page.findChild<SearchField *>(QStringLiteral("search"));
    const QList<MyShare> all = page.all();
    const MyShareTexts texts = myShareTexts(all, people);   // as the page has them, read with the answer
    // Twelve prefixes a round, from "c" to the whole text, make 84 samples in seven rounds. Apart
    // from the capital, the whole text begins the names of circles 1 and 10 to 19.
    const QString typed = QStringLiteral("cercle des 1");
    std::vector<double> filter, keystroke;
    for (int round = 0; round < kRounds; ++round) {
        for (int n = 1; n <= typed.size(); ++n) {
            const QString text = typed.left(n);
            QElapsedTimer timer;
            timer.start();
            (void)shownMyShares(all, SharesPage::filter(), text, people, &texts);
            filter.push_back(timer.nsecsElapsed() / 1e6);
            // Restarted so that the baseline filtering just above does not count in the keystroke.
            timer.restart();
            search->setText(text);
            settle(page);
            keystroke.push_back(timer.nsecsElapsed() / 1e6);
        }
        // Each round starts again from an empty field, and settling here keeps the cost of
        // clearing out of the next sample.
        search->clear();
        settle(page);
    }

    out << "my shares: " << kShares << " shares to " << kFriends << " friends, " << kCircles << " circles and "
        << kGroups << " groups (" << bytes.size() / 1024 << " KB)\n";
    out << line("JSON decode alone      ", figures(decode)) << "  (baseline)\n";
    // Medians are divided, not single rounds: 30 ms over a 10 ms decode prints 3.00.
    out << line("open: bytes to painted ", figures(open))
        << QStringLiteral("  = %1 x decode, all of it\n").arg(figures(open).median / figures(decode).median, 0, 'f', 2);
    out << line("  on the window's thread", figures(window))
        << QStringLiteral("  = %1 x decode (the bytes read on a worker; goal under 50 ms)\n")
               .arg(figures(window).median / figures(decode).median, 0, 'f', 2);
    out << line("filter and sort alone  ", figures(filter)) << "  (baseline)\n";
    out << line("one search keystroke   ", figures(keystroke)) << "  (goal under 20 ms)\n";
    return 0;
}

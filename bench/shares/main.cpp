// Opens the share list onto 10 000 shares (from 1 000 people, in 40 groups), from the reply's
// bytes to the first painted frame, beside decoding the same bytes alone; then times one search
// keystroke, beside filtering and sorting the shares alone. Each figure covers the update, the
// layout pass and the repaint of what is on screen.
#include "api/reply.h"
#include "models/remote_shares.h"
#include "pages/remote/remote_page.h"
#include "system/app_prefs.h"
#include "theme/components/lazy_list.h"
#include "theme/components/search_field.h"
#include "theme/theme.h"
#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
constexpr int kShares = 10000;
constexpr int kPeople = 1000;
constexpr int kGroups = 40;
constexpr int kRounds = 7;
const char *const kRights[] = {"read", "read_write", "drop"};

QByteArray answer()
{
    QJsonArray list;
    for (int i = 0; i < kShares; ++i) {
        const int person = (i * 7) % kPeople;
        QJsonArray groups;
        if (i % 3 == 0)
            groups.append(QJsonObject{{"id", QStringLiteral("g%1").arg(i % kGroups)},
                                      {"name", QStringLiteral("Groupe %1").arg(i % kGroups)}});
        list.append(QJsonObject{{"device_id", QStringLiteral("d%1").arg(person)},
                                {"share_id", QStringLiteral("s%1").arg(i)},
                                {"share_name", QStringLiteral("Dossier partagé numéro %1").arg(i)},
                                {"owner", QStringLiteral("u%1").arg(person)},
                                {"owner_name", QStringLiteral("Personne %1 Durand").arg(person)},
                                {"device_name", QStringLiteral("PC de la personne %1").arg(person)},
                                {"online", i % 4 != 0},
                                {"last_seen", i % 4 == 0 ? QJsonValue(1765000000.0 + i) : QJsonValue()},
                                {"rights", kRights[i % 3]},
                                {"groups", groups},
                                {"direct", i % 5 == 0}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}
} // namespace

int main(int argc, char **argv)
{
    BenchSetup setup;
    // The pages are never made active here: they load nothing of their own, the bench hands
    // them the bytes. A home of its own keeps the favourites and recents empty.
    QTemporaryDir home;
    qputenv("FENU_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    buildTheme(app);
    QTextStream out(stdout);
    const QByteArray bytes = answer();

    std::vector<double> decode, open, window;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        (void)expectArray(decodeReply(bytes), "/api/remote");
        decode.push_back(timer.nsecsElapsed() / 1e6);

        std::unique_ptr<RemotePage> page = shownPage<RemotePage>();
        timer.restart();
        page->showShares(expectArray(decodeReply(bytes), "/api/remote"));
        settle(*page);
        open.push_back(timer.nsecsElapsed() / 1e6);

        // What the window's thread does when the page loads: the bytes are read on a worker.
        page = shownPage<RemotePage>();
        ShareSnapshot snapshot = std::get<ShareSnapshot>(readSharesReply(bytes, prefs().favorites, prefs().recents));
        timer.restart();
        page->showSnapshot(std::move(snapshot));
        settle(*page);
        window.push_back(timer.nsecsElapsed() / 1e6);
    }

    std::unique_ptr<RemotePage> shown = shownPage<RemotePage>();
    RemotePage &page = *shown;
    page.showShares(expectArray(decodeReply(bytes), "/api/remote"));
    settle(page);
    auto *search = page.findChild<SearchField *>(QStringLiteral("search"));
    const QList<RemoteShare> all = page.all();
    const ShareTexts texts = shareTexts(all);   // as the page has them, read with the answer
    const QString typed = QStringLiteral("personne 12 dur");
    std::vector<double> filter, keystroke;
    QString found;
    for (int round = 0; round < kRounds; ++round) {
        for (int n = 1; n <= typed.size(); ++n) {
            const QString text = typed.left(n);
            QElapsedTimer timer;
            timer.start();
            (void)shownShares(all, RemotePage::view(), text, prefs().favorites, prefs().recents, &texts);
            filter.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
            search->setText(text);
            settle(page);
            keystroke.push_back(timer.nsecsElapsed() / 1e6);
        }
        if (round == 0)
            found = QStringLiteral("  after typing \"%1\": %2, %3 row widgets\n")
                        .arg(typed, page.findChild<QLabel *>(QStringLiteral("count"))->text())
                        .arg(page.findChild<LazyList *>(QStringLiteral("list"))->rowWidgetCount());
        search->clear();
        settle(page);
    }

    out << "share list: " << kShares << " shares from " << kPeople << " people in " << kGroups << " groups ("
        << bytes.size() / 1024 << " KB)\n";
    out << line("JSON decode alone      ", figures(decode)) << "  (baseline)\n";
    out << line("open: bytes to painted ", figures(open))
        << QStringLiteral("  = %1 x decode, all of it\n").arg(figures(open).median / figures(decode).median, 0, 'f', 2);
    out << line("  on the window's thread", figures(window)) << "  (the bytes read on a worker; goal under 50 ms)\n";
    out << line("filter and sort alone  ", figures(filter)) << "  (baseline)\n";
    out << line("one search keystroke   ", figures(keystroke)) << "  (goal under 20 ms)\n" << found;
    return 0;
}

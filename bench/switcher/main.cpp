// The quick switcher over 10 000 shares offered to the user and 5 000 people, in the window
// against a scripted agent: what opening it costs the window's thread now (the sources taken,
// the dialog built and painted; the catalogue is made on a worker), beside what it cost when the
// catalogue was made there too (sources and folding); then one keystroke (matching without
// accents or case, word order free, and filling the list of results), beside the plain lowered
// "contains" search the share list runs over the same names. A frame is 16 ms.
#include "api/agent.h"
#include "fake_agent.h"
#include "main/page_slots.h"
#include "main/quick_switcher.h"
#include "main/shell.h"
#include "models/quick_switch.h"
#include "pages/remote/remote_page.h"
#include "theme/theme.h"
#include "timing.h"
#include "waiting.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QTextStream>

#include <vector>

namespace {
constexpr int kShares = 10000;
constexpr int kPeople = 5000;
constexpr int kRounds = 9;
const char *const kWords[] = {"Photos", "Vacances", "Été", "Documents", "Projets", "Musique", "Archives", "Écoles"};
const char *const kNames[] = {"Léa", "Hugo", "Chloé", "Noé", "Zoé", "Jérôme", "Anaïs", "Théo"};

QByteArray sharesAnswer()
{
    QJsonArray list;
    for (int i = 0; i < kShares; ++i)
        list.append(QJsonObject{{"device_id", QStringLiteral("d%1").arg(i % 40)},
                                {"share_id", QStringLiteral("s%1").arg(i)},
                                {"share_name", QStringLiteral("%1 %2 %3").arg(QLatin1String(kWords[i % 8]), QLatin1String(kWords[(i / 8) % 8])).arg(i)},
                                {"owner", QStringLiteral("u%1").arg(i % 8)},
                                {"owner_name", QStringLiteral("%1 Martin").arg(QString::fromUtf8(kNames[i % 8]))},
                                {"device_name", QStringLiteral("NAS %1").arg(i % 40)},
                                {"online", true},
                                {"rights", "read"}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QByteArray friendsAnswer()
{
    QJsonArray friends;
    for (int i = 0; i < kPeople; ++i)
        friends.append(QJsonObject{{"id", QStringLiteral("u-%1").arg(i)},
                                   {"display_name", QStringLiteral("%1 Dupont-%2").arg(QString::fromUtf8(kNames[i % 8])).arg(i)}});
    return QJsonDocument(QJsonObject{{"friends", friends}, {"incoming", QJsonArray{}}}).toJson(QJsonDocument::Compact);
}

// The switcher open now (those closed before wait to be deleted).
QDialog *switcherOf(Shell &shell)
{
    for (QDialog *dialog : shell.window()->findChildren<QDialog *>(QStringLiteral("quickSwitcher")))
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}
} // namespace

int main(int argc, char **argv)
{
    BenchSetup setup;
    QApplication app(argc, argv);
    buildTheme(app);
    QTextStream out(stdout);

    FakeAgent fake;
    fake.onJson("GET", QStringLiteral("/api/status"), R"({"enrolled":true})");
    fake.onJson("GET", QStringLiteral("/api/coord/v1/me"), R"({"user":{"role":"member","agents":false,"id":"u-me"}})");
    fake.onJson("GET", QStringLiteral("/api/coord/v1/friends"), friendsAnswer());
    fake.onJson("GET", QStringLiteral("/api/coord/v1/groups"), R"({"groups":[],"invitations":[]})");
    fake.onJson("GET", QStringLiteral("/api/remote"), sharesAnswer());
    fake.setFallback([](const FakeAgent::Request &) { return FakeAgent::json("[]"); });
    agent().setHome(fake.home());

    Shell::Options options;
    options.pollInterval = std::chrono::hours(1);
    Shell shell(options);
    shell.resize(1200, 800);
    shell.show();
    const auto remote = [&shell] {
        return shell.pageSlots() ? qobject_cast<RemotePage *>(shell.pageSlots()->slot(PageSlots::remote)) : nullptr;
    };
    if (!waitFor([&] { return remote() && remote()->all().size() == kShares && !shell.friendNames().isEmpty(); })) {
        QTextStream(stderr) << "the shares and people never came\n";
        return 1;
    }

    std::vector<double> before, opening, sources;
    std::size_t count = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        const SwitchCatalogue old(switchItems(shell));
        before.push_back(t.nsecsElapsed() / 1e6);
        count = old.items().size();

        t.restart();
        (void)switchSources(shell);
        sources.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        showQuickSwitcher(shell);
        QDialog *dialog = switcherOf(shell);
        QCoreApplication::sendPostedEvents();
        dialog->repaint();
        opening.push_back(t.nsecsElapsed() / 1e6);
        // The results come with the catalogue; then the dialog is closed for the next round.
        auto *query = dialog->findChild<QLineEdit *>(QStringLiteral("query"));
        auto *results = dialog->findChild<QListWidget *>(QStringLiteral("results"));
        query->setText(QStringLiteral("photos"));
        if (!waitFor([&] { return results->count() > 0; })) {
            QTextStream(stderr) << "the switcher found nothing\n";
            return 1;
        }
        dialog->reject();
        waitFor([&] { return !switcherOf(shell); });
    }

    // One keystroke over the catalogue, beside a plain lowered search of the same texts.
    const SwitchCatalogue kept(switchItems(shell));
    const QStringList queries{QStringLiteral("p"), QStringLiteral("ph"), QStringLiteral("pho"), QStringLiteral("ete vac"),
                              QStringLiteral("leo"), QStringLiteral("chloe dupont")};
    std::vector<double> keystroke, plain;
    QListWidget list;
    list.resize(520, 320);
    list.show();
    for (int round = 0; round < kRounds; ++round)
        for (const QString &query : queries) {
            QElapsedTimer t;
            t.start();
            const std::vector<int> found = kept.match(query);
            list.clear();
            for (const int index : found)
                list.addItem(kept.items()[std::size_t(index)].title);
            list.repaint();
            keystroke.push_back(t.nsecsElapsed() / 1e6);

            t.restart();
            const QString needle = query.toLower();
            int hits = 0;
            for (const SwitchItem &item : kept.items())
                hits += (item.title + QLatin1Char(' ') + item.detail).toLower().contains(needle) ? 1 : 0;
            plain.push_back(t.nsecsElapsed() / 1e6);
            Q_UNUSED(hits);
        }
    out << "quick switcher over " << kShares << " shares and " << kPeople << " people (" << count << " items)\n"
        << line("opening, window's thread (sources, dialog, first paint)", figures(opening)) << '\n'
        << line("  of which the sources taken", figures(sources)) << '\n'
        << line("before: catalogue made on the window's thread", figures(before)) << '\n'
        << line("one keystroke (match, 50 rows, repaint)", figures(keystroke)) << '\n'
        << line("baseline: plain lowered search alone", figures(plain)) << '\n';
    return 0;
}

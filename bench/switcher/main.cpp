// The quick switcher over 10 000 shares offered to the user and 5 000 people: building its
// catalogue once (when it opens), then one keystroke (matching without accents or case, word
// order free, and filling the list of results), beside the plain lowered "contains" search
// the share list runs over the same names. A frame is 16 ms.
#include "models/quick_switch.h"
#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTextStream>

#include <vector>

namespace {
constexpr int kShares = 10000;
constexpr int kPeople = 5000;
constexpr int kRounds = 9;
const char *const kWords[] = {"Photos", "Vacances", "Été", "Documents", "Projets", "Musique", "Archives", "Écoles"};
const char *const kNames[] = {"Léa", "Hugo", "Chloé", "Noé", "Zoé", "Jérôme", "Anaïs", "Théo"};

std::vector<SwitchItem> catalogue()
{
    std::vector<SwitchItem> items;
    for (int i = 0; i < kShares; ++i)
        items.push_back({SwitchItem::Kind::share,
                         QStringLiteral("%1 %2 %3").arg(QLatin1String(kWords[i % 8]), QLatin1String(kWords[(i / 8) % 8])).arg(i),
                         QStringLiteral("%1 Martin · NAS %2").arg(QString::fromUtf8(kNames[i % 8])).arg(i % 40),
                         QString::number(i)});
    for (int i = 0; i < kPeople; ++i)
        items.push_back({SwitchItem::Kind::person,
                         QStringLiteral("%1 Dupont-%2").arg(QString::fromUtf8(kNames[i % 8])).arg(i), {},
                         QStringLiteral("u-%1").arg(i)});
    return items;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const std::vector<SwitchItem> items = catalogue();
    const QStringList queries{QStringLiteral("p"), QStringLiteral("ph"), QStringLiteral("pho"), QStringLiteral("ete vac"),
                              QStringLiteral("leo"), QStringLiteral("chloe dupont")};

    std::vector<double> build, keystroke, plain;
    std::unique_ptr<SwitchCatalogue> kept;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        auto made = std::make_unique<SwitchCatalogue>(items);
        build.push_back(t.nsecsElapsed() / 1e6);
        kept = std::move(made);
    }
    QListWidget list;
    list.resize(520, 320);
    list.show();
    for (int round = 0; round < kRounds; ++round)
        for (const QString &query : queries) {
            QElapsedTimer t;
            t.start();
            const std::vector<int> found = kept->match(query);
            list.clear();
            for (const int index : found)
                list.addItem(kept->items()[std::size_t(index)].title);
            list.repaint();
            keystroke.push_back(t.nsecsElapsed() / 1e6);

            t.restart();
            const QString needle = query.toLower();
            int hits = 0;
            for (const SwitchItem &item : items)
                hits += (item.title + QLatin1Char(' ') + item.detail).toLower().contains(needle) ? 1 : 0;
            plain.push_back(t.nsecsElapsed() / 1e6);
            Q_UNUSED(hits);
        }
    out << "quick switcher over " << kShares << " shares and " << kPeople << " people\n"
        << line("catalogue built on opening", figures(build)) << '\n'
        << line("one keystroke (match, 50 rows, repaint)", figures(keystroke)) << '\n'
        << line("baseline: plain lowered search alone", figures(plain)) << '\n';
    return 0;
}

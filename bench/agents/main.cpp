// Opens the remote folder picker onto a folder of 20 000 entries (15 000 sub-folders, 5 000
// files): reading the answer (done on a worker by the picker) beside decoding its JSON alone,
// then what the window's thread does with the listing, up to the painted frame, and a jump to
// the last row. Rows are built for what is on screen: the count of row widgets shows it. Then the
// keyboard in it: Tab and Shift+Tab into the rows, the arrows, Page Up/Down, Home/End, each beside
// the listing's build and checked for where it left the keyboard.
#include "api/reply.h"
#include "key_presses.h"
#include "models/agents.h"
#include "pages/agents/folder_picker.h"
#include "theme/components/lazy_list.h"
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
constexpr int kEntries = 20000;
constexpr int kFiles = 5000;
constexpr int kRounds = 7;

QByteArray answer()
{
    QJsonArray entries;
    const QString folder = QStringLiteral("/srv/partages/Archives");
    for (int i = 0; i < kEntries; ++i) {
        const bool dir = i >= kFiles;
        const QString name = dir ? QStringLiteral("Dossier de l'année %1").arg(i) : QStringLiteral("fichier-%1.txt").arg(i);
        entries.append(QJsonObject{{"name", name}, {"path", QString(folder + QLatin1Char('/') + name)}, {"dir", dir}});
    }
    return QJsonDocument(QJsonObject{{"path", folder}, {"parent", "/srv/partages"}, {"entries", entries}})
        .toJson(QJsonDocument::Compact);
}

std::unique_ptr<FolderPicker> emptyPicker()
{
    auto picker = std::make_unique<FolderPicker>(QStringLiteral("d-bench"));
    picker->show();
    settle(*picker);
    return picker;
}
} // namespace

int main(int argc, char **argv)
{
    BenchSetup setup;
    QApplication app(argc, argv);
    buildTheme(app);
    QTextStream out(stdout);
    const QByteArray bytes = answer();

    std::vector<double> decode, read, window, jump;
    int rowWidgets = 0;
    KeyTimes keys;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        (void)decodeReply(bytes);
        decode.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        FolderListing listing = std::get<FolderListing>(readFolderListing(bytes));
        read.push_back(timer.nsecsElapsed() / 1e6);

        std::unique_ptr<FolderPicker> picker = emptyPicker();
        timer.restart();
        picker->showListing(std::move(listing));
        settle(*picker);
        window.push_back(timer.nsecsElapsed() / 1e6);
        rowWidgets = picker->rows()->rowWidgetCount();

        timer.restart();
        picker->rows()->ensureVisible(picker->rows()->count() - 1);
        settle(*picker);
        jump.push_back(timer.nsecsElapsed() / 1e6);

        picker->rows()->setScrollValue(0);
        settle(*picker);
        timeListKeys(keys, *picker, picker->rows(), ListFocus::rows);
    }

    out << "folder picker: " << kEntries << " entries, " << kEntries - kFiles << " of them folders (" << bytes.size() / 1024
        << " KB); " << rowWidgets << " row widgets built\n";
    out << line("JSON decode alone         ", figures(decode)) << "  (baseline)\n";
    out << line("read the answer (worker)  ", figures(read))
        << QStringLiteral("  = %1 x decode\n").arg(figures(read).median / figures(decode).median, 0, 'f', 2);
    out << line("listing to painted frame  ", figures(window))
        << QStringLiteral("  = %1 x decode (on the window's thread; goal under 50 ms)\n")
               .arg(figures(window).median / figures(decode).median, 0, 'f', 2);
    out << line("jump to the last row      ", figures(jump)) << "  (goal under 20 ms)\n";
    keys.print(out, QStringLiteral("20 000 entries (build: listing to painted frame)"), figures(window));
    return keys.failed() ? 1 : 0;
}

// A folder of 100 000 entries: reply bytes to the sorted, filtered visible rows against
// QJsonDocument::fromJson of the same bytes alone, and the cost of one search keystroke.
#include "models/browser_entries.h"
#include "pages/browser/browser_model.h"
#include "models/listing_reader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {
constexpr int kEntries = 100000;
constexpr int kRepetitions = 9;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename Work>
double measure(Work work)
{
    std::vector<double> ms;
    work();   // warm-up
    for (int i = 0; i < kRepetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}

// Names of a real photo folder: mixed case, accents, a few folders among the files.
QByteArray listing()
{
    QByteArray out = "[";
    out.reserve(kEntries * 80);
    const char *stems[] = {"IMG_", "Vacances été ", "scan-", "Document ", "clip_"};
    const char *exts[] = {".jpg", ".PNG", ".pdf", ".mp4", ".txt"};
    for (int i = 0; i < kEntries; ++i) {
        const bool dir = i % 50 == 0;
        const int pick = int((i * 7919u) % 5);
        QByteArray name = QByteArray(stems[pick]) + QByteArray::number((i * 104729u) % 1000003);
        if (!dir)
            name += exts[(i * 31u) % 5];
        out += i ? "," : "";
        out += R"({"name":")" + name + R"(","dir":)" + (dir ? "true" : "false") + R"(,"size":)"
            + (dir ? QByteArray("null") : QByteArray::number((i * 2654435761u) % 90000000)) + R"(,"modified":)"
            + QByteArray::number(1600000000 + (i * 40503u) % 100000000) + "}";
    }
    out += "]";
    return out;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QByteArray bytes = listing();
    BrowserModel model;

    const double parseOnly = measure([&] {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        Q_UNUSED(doc);
    });
    std::vector<int> sorted;
    const double pipeline = measure([&] {
        FolderEntries entries = readListing(bytes);
        sorted = sortedOrder(entries, QStringLiteral("name"), false);
        std::vector<int> visible = filterOrder(entries, sorted, QString());
        model.setEntries(std::move(entries), std::move(visible));
    });
    // The search field after a keystroke: the sorted order is kept, only the filter runs.
    const double keystroke = measure([&] { model.setOrder(filterOrder(model.entries(), sorted, QStringLiteral("vacances été 1"))); });
    const int shown = model.rowCount();
    // Where the time goes, step by step, and the JSON document way for comparison.
    const double toEntries = measure([&] { FolderEntries e = readListing(bytes); Q_UNUSED(e); });
    const double throughDocument = measure([&] { FolderEntries e = parseEntries(QJsonDocument::fromJson(bytes).array()); Q_UNUSED(e); });
    const FolderEntries parsed = readListing(bytes);
    const double sorting = measure([&] { std::vector<int> o = sortedOrder(parsed, QStringLiteral("name"), false); Q_UNUSED(o); });

    out << "entries: " << kEntries << ", reply bytes: " << bytes.size() << "\n";
    out << "QJsonDocument::fromJson alone (median ms): " << parseOnly << "\n";
    out << "bytes to sorted, filtered visible rows (median ms): " << pipeline << "\n";
    out << "  of which bytes to entries: " << toEntries << " (through a JSON document: " << throughDocument
        << "), sorting by name: " << sorting << "\n";
    out << "ratio: " << pipeline / parseOnly << " (goal: at most 0.8)\n";
    out << "one search keystroke (median ms): " << keystroke << " over " << kEntries << " entries, " << shown
        << " shown (goal: under 20)\n";
    return 0;
}

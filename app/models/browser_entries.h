#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One entry of a remote folder listing.
struct FolderEntry {
    QString name;
    QString lower;        // the name in lower case, for search and sort
    bool dir = false;     // only a true value counts
    qint64 size = 0;      // null counts as 0
    std::optional<qint64> modified;
};

using FolderEntries = std::vector<FolderEntry>;

// The listing as the agent answers it; elements that are not objects read as empty entries.
FolderEntries parseEntries(const QJsonArray &array);

// The text after the last "." of the name in lower case; empty without a ".".
QString entryExt(const QString &name);
// The icon of an entry: "folder", or by the file's extension.
QString iconFor(const QString &name, bool dir);
// Pictures of up to 64 MiB get a thumbnail; folders and other files never ask for one.
bool isImageEntry(const FolderEntry &entry);
inline constexpr qint64 kThumbnailLimit = 67108864;

// The view choices shared by every browser for the life of the process.
struct BrowserViewState {
    QString sort = QStringLiteral("name");   // name, size, date
    bool descending = false;
    bool grid = false;

    // The current order flips its direction; another one starts largest and newest first, or A to Z.
    void choose(const QString &order);
};

// Entry indexes with folders first in either direction, then by the order's key.
std::vector<int> sortedOrder(const FolderEntries &entries, const QString &sort, bool descending);
// The indexes of `order` whose name contains the search (trimmed, lowered); order is kept.
std::vector<int> filterOrder(const FolderEntries &entries, const std::vector<int> &order, const QString &search);

// Folder paths inside a share: segments joined by "/", the root is the empty text.
inline QString joinPath(const QStringList &segments) { return segments.join(QLatin1Char('/')); }
QString childPath(const QStringList &segments, const QString &name);

// A typed address: both separators, pieces trimmed, empty pieces dropped, and the share name
// in front dropped when it matches exactly.
QStringList parseAddress(const QString &text, const QString &shareName);

// "N sélectionné(s) · size · N dossier(s) (taille calculée au téléchargement)".
QString selectionSummary(const QStringList &selection, const FolderEntries &entries);

// Messages after a batch of downloads or uploads.
QString downloadSummary(int started, const std::optional<QString> &dest);
QString uploadSummary(int started);

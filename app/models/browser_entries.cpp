/*
 * Reads a remote folder listing into entries and prepares what a browser shows of it: order,
 * search result, icons, paths and summary lines. The entries stay where parseEntries put them;
 * sortedOrder returns indexes into them and filterOrder narrows such a list, so a new search needs
 * no new sort. Those indexes hold for the very vector they were made from and must be rebuilt when
 * the listing is replaced.
 */
#include "models/browser_entries.h"

#include "api/json.h"
#include "theme/format.h"

#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringMatcher>
#include <algorithm>

FolderEntries parseEntries(const QJsonArray &array)
{
    // Latin-1 keys are compared with the stored keys without converting them.
    const QLatin1StringView kName("name"), kDir("dir"), kSize("size"), kModified("modified");
    FolderEntries entries;
    entries.reserve(size_t(array.size()));
    for (const QJsonValue &value : array) {
        const QJsonObject o = value.toObject();
        FolderEntry e;
        e.name = json::toString(o.value(kName));
        // Lowered once here, since sorting and searching read this field many times for each
        // listing.
        e.lower = e.name.toLower();
        e.dir = json::isTrue(o.value(kDir));
        e.size = json::toInt(o.value(kSize));
        e.modified = json::optInt(o.value(kModified));
        entries.push_back(std::move(e));
    }
    return entries;
}

QString entryExt(const QString &name)
{
    // The last dot decides: "a.tar.gz" gives "gz", ".profile" gives "profile", and "a." gives an
    // empty text like a name without a dot.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QString iconFor(const QString &name, bool dir)
{
    if (dir)
        return QStringLiteral("folder");
    // Built on the first call and kept. The table is written icon by icon for reading, then turned
    // round so that a lookup goes straight from extension to icon.
    static const QHash<QString, QString> byExt = [] {
        QHash<QString, QString> map;
        const QList<std::pair<const char *, QStringList>> table{
            {"image", {"jpg", "jpeg", "png", "gif", "webp", "heic", "bmp"}},
            {"clapperboard", {"mp4", "mkv", "avi", "mov", "webm"}},
            {"music", {"mp3", "flac", "wav", "ogg", "m4a"}},
            {"archive", {"zip", "7z", "rar", "tar", "gz"}},
            {"file-text", {"pdf", "txt", "md"}},
        };
        for (const auto &[icon, exts] : table)
            for (const QString &ext : exts)
                map.insert(ext, QString::fromLatin1(icon));
        return map;
    }();
    return byExt.value(entryExt(name), QStringLiteral("file"));
}

bool isImageEntry(const FolderEntry &entry)
{
    // "heic" is left out although iconFor gives it the image icon, so such a file shows the icon
    // and asks for no thumbnail. The size limit itself is still accepted.
    static const QStringList thumbExts{"jpg", "jpeg", "png", "gif", "webp", "bmp"};
    return !entry.dir && entry.size <= kThumbnailLimit && thumbExts.contains(entryExt(entry.name));
}

void BrowserViewState::choose(const QString &order)
{
    if (order == sort) {
        descending = !descending;
        return;
    }
    sort = order;
    // From "name", choosing "size" starts descending; choosing "size" again makes it ascending.
    descending = order != QLatin1String("name");
}

std::vector<int> sortedOrder(const FolderEntries &entries, const QString &sort, bool descending)
{
    std::vector<int> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    const FolderEntry *e = entries.data();
    auto sortBy = [&](auto less) {
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            if (e[a].dir != e[b].dir)
                return e[a].dir;   // folders first, whatever the direction
            // Descending swaps the arguments instead of negating the result: a negated test would
            // be true both ways for equal keys, which std::sort does not allow. With sizes 9 and
            // 5, less(5, 9) holds, so 9 comes first.
            return descending ? less(e[b], e[a]) : less(e[a], e[b]);
        });
    };
    if (sort == QLatin1String("size")) {
        sortBy([](const FolderEntry &a, const FolderEntry &b) { return a.size < b.size; });
    } else if (sort == QLatin1String("date")) {
        // An entry without a date counts as 0, so it sorts with the oldest.
        sortBy([](const FolderEntry &a, const FolderEntry &b) { return a.modified.value_or(0) < b.modified.value_or(0); });
    } else {
        // Names: the keys side by side in one array, so comparing does not chase each entry.
        struct Key {
            QStringView name;
            int index;
            bool dir;
        };
        // The views point into the entries' own lower texts, which must stay unchanged until the
        // sort is done.
        std::vector<Key> keys;
        keys.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            keys.push_back({QStringView(e[i].lower), int(i), e[i].dir});
        std::sort(keys.begin(), keys.end(), [descending](const Key &a, const Key &b) {
            if (a.dir != b.dir)
                return a.dir;
            // Compares UTF-16 units, not the language's alphabet: "file10" comes before "file2",
            // and "é" after "z".
            return descending ? b.name < a.name : a.name < b.name;
        });
        for (size_t i = 0; i < keys.size(); ++i)
            order[i] = keys[i].index;
    }
    return order;
}

std::vector<int> filterOrder(const FolderEntries &entries, const std::vector<int> &order, const QString &search)
{
    // Lowered like the entries' own key, so the plain case-sensitive matcher below ignores case. A
    // search of spaces alone becomes empty and keeps the whole order.
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return order;
    const QStringMatcher matcher(needle);
    std::vector<int> out;
    for (int i : order)
        if (matcher.indexIn(entries[size_t(i)].lower) >= 0)
            out.push_back(i);
    return out;
}

QString childPath(const QStringList &segments, const QString &name)
{
    // The root adds no leading slash: "c" at the root is "c", and under "a" and "b" it is "a/b/c".
    return segments.isEmpty() ? name : joinPath(segments) + QLatin1Char('/') + name;
}

QStringList parseAddress(const QString &text, const QString &shareName)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList pieces;
    for (const QString &piece : text.split(separators)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    // For the share "Docs", "Docs\a//b" gives "a" and "b". One piece at most is removed, so a root
    // folder that bears the share's name is reached by typing the name twice.
    if (!pieces.isEmpty() && pieces.first() == shareName)
        pieces.removeFirst();
    return pieces;
}

QString selectionSummary(const QStringList &selection, const FolderEntries &entries)
{
    // Holds pointers into the entries, valid for this call because nothing changes the vector
    // meanwhile.
    QHash<QString, const FolderEntry *> byName;
    for (const FolderEntry &e : entries)
        byName.insert(e.name, &e);
    qint64 bytes = 0;
    int files = 0, folders = 0;
    for (const QString &name : selection) {
        const FolderEntry *e = byName.value(name);
        // A selected name no longer in the listing adds no size or folder, yet still counts in the
        // total below.
        if (!e)
            continue;
        if (e->dir) {
            ++folders;
        } else {
            ++files;
            bytes += e->size;
        }
    }
    const qsizetype n = selection.size();
    QStringList parts{QString::number(n) + QStringLiteral(" sélectionné") + (n >= 2 ? QStringLiteral("s") : QString())};
    // Tests the number of files, not the bytes, so a selection of empty files still shows its
    // size.
    if (files > 0)
        parts.append(humanSize(double(bytes)));
    if (folders > 0)
        parts.append(QString::number(folders) + QStringLiteral(" dossier") + (folders >= 2 ? QStringLiteral("s") : QString())
                     + QStringLiteral(" (taille calculée au téléchargement)"));
    return parts.join(QStringLiteral(" · "));
}

QString downloadSummary(int started, const std::optional<QString> &dest)
{
    // Only 1 takes the wording without a number; 0 reads "0 téléchargements lancés".
    QString text = started == 1 ? QStringLiteral("Téléchargement lancé")
                                : QString::number(started) + QStringLiteral(" téléchargements lancés");
    if (dest)
        text += QStringLiteral(" vers ") + *dest;
    return text;
}

QString uploadSummary(int started)
{
    return started == 1 ? QStringLiteral("Envoi lancé") : QString::number(started) + QStringLiteral(" envois lancés");
}

#include "models/browser_entries.h"

#include "api/json.h"
#include "theme/format.h"

#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringMatcher>
#include <algorithm>
#include <array>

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

namespace {
// A name to sort: its lowered units (owned by the entry) and the entry's place.
struct NameKey {
    const char16_t *units;
    quint32 length;
    int index;
};

// From `depth` on (the units before are the same in all), then by place.
bool nameLessFrom(const NameKey &a, const NameKey &b, quint32 depth)
{
    const int c = QStringView(a.units + depth, a.length - depth).compare(QStringView(b.units + depth, b.length - depth));
    return c != 0 ? c < 0 : a.index < b.index;
}

// Byte `digit` of a name, each unit high byte first, as 1 to 256; 0 past the end, so that a
// name comes before those it begins.
inline unsigned digitAt(const NameKey &k, quint32 digit)
{
    const quint32 unit = digit >> 1;
    if (unit >= k.length)
        return 0;
    const char16_t u = k.units[unit];
    return 1u + ((digit & 1) ? (u & 0xFFu) : (u >> 8u));
}

// Radix sort from the first byte on, counted and moved without comparing: a comparison sort
// spends its time on branches it cannot predict. Each move keeps the order the names came in
// (by place), so names that are the same stay by place. `scratch` holds as many keys as `a`.
void sortNames(NameKey *a, qsizetype n, quint32 digit, NameKey *scratch)
{
    constexpr qsizetype kSmall = 16;
    // Past 32 equal units, plain comparisons: the recursion stays shallow whatever the names.
    constexpr quint32 kDeepest = 64;
    for (;;) {
        if (n <= 1)
            return;
        if (n <= kSmall || digit >= kDeepest) {
            const quint32 depth = digit >> 1;
            std::sort(a, a + n, [depth](const NameKey &x, const NameKey &y) { return nameLessFrom(x, y, depth); });
            return;
        }
        std::array<quint32, 258> start{};
        for (qsizetype i = 0; i < n; ++i)
            ++start[digitAt(a[i], digit) + 1];
        if (start[1] == quint32(n))
            return;   // the same name: already by place
        // One byte for all (the high byte of Latin text): nothing to move.
        if (std::find(start.begin() + 2, start.end(), quint32(n)) != start.end()) {
            ++digit;
            continue;
        }
        for (std::size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        std::array<quint32, 257> next;
        std::copy_n(start.begin(), next.size(), next.begin());
        for (qsizetype i = 0; i < n; ++i)
            scratch[next[digitAt(a[i], digit)]++] = a[i];
        std::copy(scratch, scratch + n, a);
        for (std::size_t b = 1; b + 1 < start.size(); ++b)
            if (start[b + 1] - start[b] > 1)
                sortNames(a + start[b], start[b + 1] - start[b], digit + 1, scratch);
        return;
    }
}

// Z to A, names that are the same still by place.
void reverseKeepingTies(std::vector<NameKey>::iterator from, std::vector<NameKey>::iterator to)
{
    std::reverse(from, to);
    const auto same = [](const NameKey &x, const NameKey &y) {
        return QStringView(x.units, x.length) == QStringView(y.units, y.length);
    };
    for (auto run = from; run != to;) {
        auto end = run + 1;
        while (end != to && same(*run, *end))
            ++end;
        std::reverse(run, end);
        run = end;
    }
}
} // namespace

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
            return descending ? less(e[b], e[a]) : less(e[a], e[b]);
        });
    };
    if (sort == QLatin1String("size")) {
        sortBy([](const FolderEntry &a, const FolderEntry &b) { return a.size < b.size; });
    } else if (sort == QLatin1String("date")) {
        sortBy([](const FolderEntry &a, const FolderEntry &b) { return a.modified.value_or(0) < b.modified.value_or(0); });
    } else {
        // Names, in the order of their lowered UTF-16 units, ties by place (the same order on
        // every run), folders first.
        std::vector<NameKey> keys;
        keys.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            keys.push_back({reinterpret_cast<const char16_t *>(e[i].lower.utf16()), quint32(e[i].lower.size()), int(i)});
        const auto files = std::stable_partition(keys.begin(), keys.end(), [e](const NameKey &k) { return e[k.index].dir; });
        std::vector<NameKey> scratch(keys.size());
        for (auto [from, to] : {std::pair{keys.begin(), files}, std::pair{files, keys.end()}}) {
            sortNames(keys.data() + (from - keys.begin()), to - from, 0, scratch.data());
            if (descending)
                reverseKeepingTies(from, to);
        }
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

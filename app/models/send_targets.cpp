#include "models/send_targets.h"

#include "api/api_exception.h"
#include "api/reply.h"
#include "models/grants.h"
#include "models/listing_reader.h"
#include "models/one_line.h"
#include "models/quick_switch.h"

#include <QFileInfo>
#include <algorithm>
#include <numeric>

namespace {
// Indexes of the folded texts holding every typed word, in their order; all for a blank query.
std::vector<int> matchWords(const std::vector<QString> &folded, const QString &query)
{
    const QStringList words = foldForSearch(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<int> out;
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (std::all_of(words.cbegin(), words.cend(), [&](const QString &word) { return folded[i].contains(word); }))
            out.push_back(int(i));
    return out;
}
} // namespace

SendTargets::SendTargets(const QList<RemoteShare> &shares)
{
    std::vector<const RemoteShare *> kept;
    for (const RemoteShare &share : shares)
        if (share.rights == QLatin1String("read_write") || share.rights == QLatin1String("drop"))
            kept.push_back(&share);
    // Folded once per share, so the sort and every keystroke only compare.
    std::vector<QString> name(kept.size()), owner(kept.size()), device(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        name[i] = foldForSearch(kept[i]->shareName);
        owner[i] = foldForSearch(kept[i]->ownerName);
        device[i] = foldForSearch(kept[i]->deviceName);
    }
    std::vector<std::size_t> order(kept.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (kept[a]->online != kept[b]->online)
            return kept[a]->online;
        return std::tie(name[a], owner[a], device[a]) < std::tie(name[b], owner[b], device[b]);
    });
    _targets.reserve(order.size());
    _folded.reserve(order.size());
    for (const std::size_t i : order) {
        _targets.push_back(*kept[i]);
        _folded.push_back(name[i] + QLatin1Char(' ') + owner[i] + QLatin1Char(' ') + device[i]);
    }
}

std::vector<int> SendTargets::match(const QString &query) const { return matchWords(_folded, query); }

FolderChoices::FolderChoices(const FolderEntries &entries)
{
    for (const int i : sortedOrder(entries, QStringLiteral("name"), false)) {
        const FolderEntry &entry = entries[std::size_t(i)];
        if (!entry.dir)
            break;   // folders come first
        // A name that would climb out of the folder or into another is no folder to send into.
        if (entry.name.isEmpty() || entry.name == QLatin1String(".") || entry.name == QLatin1String("..")
            || entry.name.contains(QLatin1Char('/')) || entry.name.contains(QLatin1Char('\\')))
            continue;
        _names.append(entry.name);
        _folded.push_back(foldForSearch(entry.name));
    }
}

std::vector<int> FolderChoices::match(const QString &query) const { return matchWords(_folded, query); }

std::variant<FolderChoices, QString> readFolderChoices(const QByteArray &body)
{
    try {
        return FolderChoices(readListing(body));
    } catch (const std::exception &error) {
        return errorText(error);
    }
}

QString pathsSummary(const QStringList &paths)
{
    constexpr int named = 3;
    QStringList names;
    for (const QString &path : paths.mid(0, named))
        names.append(oneLine(QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName()));
    QString text = names.join(QStringLiteral(", "));
    const qsizetype rest = paths.size() - names.size();
    if (rest > 0)
        text += rest == 1 ? QStringLiteral(" et 1 autre") : QStringLiteral(" et %1 autres").arg(rest);
    return text;
}

std::variant<SendTargets, QString> readSendTargets(const QByteArray &body)
{
    try {
        return SendTargets(RemoteShare::listFromJson(expectArray(decodeReply(body), "/api/remote")));
    } catch (const std::exception &error) {
        return errorText(error);
    }
}

QString sendTitle(int count)
{
    return (count >= 2 ? QStringLiteral("Envoyer %1 fichiers vers…") : QStringLiteral("Envoyer %1 fichier vers…"))
        .arg(count);
}

QString targetDetail(const RemoteShare &share)
{
    QStringList parts;
    for (const QString &part : {oneLine(share.ownerName), oneLine(share.deviceName), rightsLabel(share.rights)})
        if (!part.isEmpty())
            parts.append(part);
    if (!share.online)
        parts.append(QStringLiteral("Hors ligne"));
    return parts.join(QStringLiteral(" · "));
}

/*
 * Presents a folder's entries to the list view as an entry list plus an order vector whose values
 * index into it, so sorting or searching replaces only the order. While painting, a view asks for
 * a row's thumbnail address, and the model notes which row asked. When the shared cache reports
 * that address ready, the note leads back to the single row to repaint. New entries or a new order
 * drop the queued fetches and these notes, since row numbers then mean something else.
 */
#include "pages/browser/browser_model.h"

#include "pages/browser/thumb_cache.h"
#include "theme/format.h"

BrowserModel::BrowserModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(&ThumbCache::instance(), &ThumbCache::ready, this, &BrowserModel::_onThumbReady);
}

// The shared cache would otherwise go on fetching, for rows no longer shown, what this folder
// asked for: up to its whole queue, from the owner's device.
BrowserModel::~BrowserModel() { ThumbCache::instance().forgetWishes(); }

void BrowserModel::setEntries(FolderEntries entries, std::vector<int> order)
{
    // Only queued fetches are dropped. One already running still finishes, but its signal finds no
    // row in the cleared map unless the new rows have asked for that address again.
    ThumbCache::instance().forgetWishes();
    beginResetModel();
    _entries = std::move(entries);
    _order = std::move(order);
    _thumbRows.clear();
    endResetModel();
}

void BrowserModel::setOrder(std::vector<int> order)
{
    ThumbCache::instance().forgetWishes();
    beginResetModel();
    // Values are positions in _entries: with {2, 0}, row 0 shows entry 2 and row 1 shows entry 0.
    // entryAt does not check bounds, so an order must fit the current entries.
    _order = std::move(order);
    _thumbRows.clear();
    endResetModel();
}

void BrowserModel::setSelection(const QSet<QString> &selected)
{
    _selected = selected;
    restyle();
}

void BrowserModel::restyle()
{
    // With no rows the last index would be row -1, which is invalid.
    if (!_order.empty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

QString BrowserModel::thumbUrl(int row) const
{
    if (!_thumbUrl)
        return {};
    const QString url = _thumbUrl(entryAt(row));
    _thumbRows.insert(url, row);
    return url;
}

int BrowserModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_order.size());
}

QVariant BrowserModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FolderEntry &e = entryAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return e.name;
    case Qt::AccessibleTextRole: {
        QStringList parts{e.name, e.dir ? QStringLiteral("Dossier") : detailLine(e)};
        if (_selected.contains(e.name))
            parts.append(QStringLiteral("sélectionné"));
        // An empty detail would otherwise leave a dangling comma in the spoken text.
        parts.removeAll(QString());
        return parts.join(QStringLiteral(", "));
    }
    case Qt::AccessibleDescriptionRole:
        return detailLine(e);
    default:
        return {};
    }
}

QString BrowserModel::detailLine(const FolderEntry &e)
{
    QStringList parts;
    if (!e.dir)
        parts.append(humanSize(double(e.size)));
    parts.append(humanDate(e.modified));
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

void BrowserModel::_onThumbReady(const QString &url)
{
    const auto it = _thumbRows.constFind(url);
    if (it != _thumbRows.constEnd() && *it < rowCount())
        Q_EMIT dataChanged(index(*it), index(*it));
}

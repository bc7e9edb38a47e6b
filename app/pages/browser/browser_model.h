#pragma once

#include "models/browser_entries.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <functional>

// The visible entries of a folder for the list view: the listing, and the order of the rows
// after sorting and searching. Selection and rights are read by the delegate from here.
class BrowserModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit BrowserModel(QObject *parent = nullptr);
    ~BrowserModel() override;

    void setEntries(FolderEntries entries, std::vector<int> order);
    void setOrder(std::vector<int> order);
    const FolderEntries &entries() const { return _entries; }
    const std::vector<int> &order() const { return _order; }
    const FolderEntry &entryAt(int row) const { return _entries[size_t(_order[size_t(row)])]; }

    // Selection, rights and busy entries change only the look of the rows: the rows stay.
    void setSelection(const QSet<QString> &selected);
    // Whether an entry's action is out: its painted buttons show busy.
    void setBusyTest(std::function<bool(const FolderEntry &)> busy) { _busy = std::move(busy); }
    bool isBusy(int row) const { return _busy && _busy(entryAt(row)); }
    // Every row is painted again.
    void restyle();
    bool isSelected(const QString &name) const { return _selected.contains(name); }
    bool anySelected() const { return !_selected.isEmpty(); }
    void setCanModify(bool canModify) { _canModify = canModify; }
    bool canModify() const { return _canModify; }
    // Address of the thumbnail of an entry of the current folder.
    void setThumbUrl(std::function<QString(const FolderEntry &)> thumbUrl) { _thumbUrl = std::move(thumbUrl); }
    QString thumbUrl(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // "size · date" for a file, the date for a folder.
    static QString detailLine(const FolderEntry &entry);

private:
    void _onThumbReady(const QString &url);
    FolderEntries _entries;
    std::vector<int> _order;
    QSet<QString> _selected;
    bool _canModify = false;
    std::function<QString(const FolderEntry &)> _thumbUrl;
    std::function<bool(const FolderEntry &)> _busy;
    mutable QHash<QString, int> _thumbRows;
};

#pragma once

#include "pages/common/latest_answer.h"
#include "pages/common/page.h"
#include "models/remote_shares.h"

#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

class Browser;
class QLabel;
class QPushButton;
class LazyList;
class QStackedWidget;
class QTimer;
class QToolButton;
class SearchField;
class StateStack;
class ToneLabel;

// "Partagé avec moi": the folders others share with the user, with their filters, and the
// browser of the open share in place of the whole screen.
class RemotePage : public Page {
    Q_OBJECT
public:
    explicit RemotePage(QWidget *parent = nullptr);
    ~RemotePage() override;

    static constexpr int refreshMs = 30000;

    QCoro::Task<> load();
    // The open folder when a share is open, else the list of shares.
    void reload() override;
    std::vector<SwitchItem> switchItems() const override;
    void showItem(const QString &key) override;
    // Stores the shares as the agent answered them and brings the screen in line.
    void showShares(const QJsonArray &list);
    void showSnapshot(ShareSnapshot snapshot);
    void openShare(const RemoteShare &share);

    // The shares, or nothing before the first load.
    QList<RemoteShare> all() const { return _shares.value_or(QList<RemoteShare>{}); }
    QList<RemoteShare> shown() const;
    std::optional<QString> errorText() const { return _error; }
    Browser *browser() const;
    QString searchText() const { return _search; }

    // The view choices shared by every instance for the life of the process.
    static RemoteViewState &view();

protected:
    void activeChanged(bool active) override;

private:
    void _render();
    void _renderBody();
    void _renderList();
    void _syncSide();
    void _closeShare();
    void _showOwner(const QString &owner);
    void _chooseFilter(const QString &key);
    void _openFilterMenu();
    void _openSortMenu();
    void _onTick();

    std::optional<QList<RemoteShare>> _shares;
    std::optional<QString> _error;
    std::optional<RemoteShare> _open;
    QString _search;

    QTimer *_timer;
    QStackedWidget *_pages;       // the list, or the browser
    StateStack *_content;
    LazyList *_side;
    SearchField *_searchField;
    QPushButton *_filterButton;
    QToolButton *_sortButton;
    QToolButton *_viewButton;
    QLabel *_countLine;
    LazyList *_list;
    ToneLabel *_noneShown;
    QPointer<Browser> _browser;

    LatestAnswer _answers;
    // The side panel's counts and the favourites and recents they were counted with.
    ShareTexts _texts;
    SidePanelData _sideData;
    QStringList _sideFavorites;
    QStringList _sideRecents;
    // What the side panel and the list show now.
    QList<SideEntry> _sideEntries;
    QStringList _sideKeys;
    QList<RemoteShare> _shownList;
    bool _listShaped = false;
    bool _shownGrid = false;
    QString _shownListFilter;
};

#pragma once

#include "pages/common/page.h"
#include "models/remote_shares.h"

#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

class Browser;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class SearchField;
class StateStack;

// "Partagé avec moi": the folders others share with the user, with their filters, and the
// browser of the open share in place of the whole screen.
class RemotePage : public Page {
    Q_OBJECT
public:
    explicit RemotePage(QWidget *parent = nullptr);
    ~RemotePage() override;

    static constexpr int refreshMs = 30000;

    QCoro::Task<> load();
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
    void _renderList(const QList<RemoteShare> &shown);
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
    QScrollArea *_side;
    SearchField *_searchField;
    QPushButton *_filterButton;
    QToolButton *_sortButton;
    QToolButton *_viewButton;
    QLabel *_countLine;
    QScrollArea *_list;
    QPointer<Browser> _browser;

    // What the side panel and the list show now, so unchanged answers rebuild nothing.
    std::optional<SidePanelData> _shownSide;
    QString _shownSideFilter;
    std::optional<QList<RemoteShare>> _shownList;
    QStringList _shownFavorites;
    bool _shownGrid = false;
    QString _shownListFilter;
};

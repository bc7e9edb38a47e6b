#pragma once

#include "models/browser_entries.h"
#include "models/remote_shares.h"
#include "pages/common/latest_answer.h"
#include "window/app_window.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AddressBar;
class BrowserListView;
class BrowserModel;
class GuardedAction;
class GuardedItems;
class QKeyEvent;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SearchField;
class ToneLabel;

// The folders of one remote share, one at a time: history, breadcrumbs and address, search,
// sort, rows or tiles, and what the rights allow (download, send, rename, delete, new folder).
class Browser : public QWidget {
    Q_OBJECT
public:
    using Back = std::function<void()>;
    using ShowOwner = std::function<void(const QString &owner)>;

    Browser(const RemoteShare &share, Back back, ShowOwner showOwner, QWidget *parent = nullptr);
    ~Browser() override;

    // The view choices shared by every browser for the life of the process.
    static BrowserViewState &view();

    // Rights: a missing value counts as "read".
    QString rights() const { return _share.rights.isEmpty() ? QStringLiteral("read") : _share.rights; }
    bool canList() const { return rights() != QLatin1String("drop"); }
    bool canUpload() const { return rights() == QLatin1String("read_write") || rights() == QLatin1String("drop"); }
    bool canModify() const { return rights() == QLatin1String("read_write"); }

    // Navigation.
    QCoro::Task<> load();
    void go(const QStringList &segments, bool record = true);
    void goBack();
    void goForward();
    void goUp();
    void startEdit();
    void submitAddress(const QString &text);
    // True when the key was handled.
    bool onKey(QKeyEvent *event);

    // Selection and actions.
    void tap(const FolderEntry &entry, bool ctrl);
    void toggle(const QString &name);
    void selectAllShown();
    void clearSelection();
    QCoro::Task<> download(QStringList paths);
    QCoro::Task<> upload(bool folder);
    QCoro::Task<> sendPaths(QStringList paths);
    void onDrop(const QStringList &paths);
    QCoro::Task<> remove(QStringList names);
    QCoro::Task<> rename(QString name);
    QCoro::Task<> mkdir();
    QCoro::Task<> act(QString action, QJsonObject body);

    // State, for the screen and for tests.
    const RemoteShare &share() const { return _share; }
    QStringList segments() const { return _segments; }
    QString folderPath() const { return joinPath(_segments); }
    QString child(const QString &name) const { return childPath(_segments, name); }
    // The listing of the current folder; listed() is false until it arrives.
    bool listed() const { return _listed; }
    const FolderEntries &entries() const;
    QList<FolderEntry> shown() const;
    std::optional<QString> errorText() const { return _error; }
    bool loading() const { return _loading; }
    QString searchText() const { return _search; }
    QStringList selection() const { return _selection; }
    QList<QStringList> backHistory() const { return _back; }
    QList<QStringList> forwardHistory() const { return _forward; }
    bool editing() const;
    bool _typing() const;
    BrowserListView *listView() const { return _list; }
    AddressBar *addressBar() const { return _address; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *_buildHeader();
    QWidget *_buildTools();
    QWidget *_buildSelectionBar();
    void _render();
    void _renderTools();
    void _renderContent();
    void _renderSelection();
    void _applyOrder();
    void _setSelection(QStringList names);
    void _openSendMenu();
    void _openSortMenu();
    void _openEntryMenu(int row, QPoint globalPos);
    void _leaveEdit();

    RemoteShare _share;
    Back _backToList;
    ShowOwner _showOwner;

    QStringList _segments;
    bool _listed = false;
    std::vector<int> _sorted;    // every entry in display order, before the search
    std::optional<QString> _error;
    bool _loading = false;
    LatestAnswer _listings;      // moves to another folder make older listings stale
    QString _search;
    QStringList _selection;      // in the order the names were selected
    QList<QStringList> _back;
    QList<QStringList> _forward;
    AppWindow::DropRegistration _drop;

    QPushButton *_downloadAll = nullptr;
    QToolButton *_backButton;
    QToolButton *_forwardButton;
    QToolButton *_upButton;
    QToolButton *_homeButton;
    AddressBar *_address;
    SearchField *_searchField = nullptr;
    QToolButton *_sortButton = nullptr;
    QToolButton *_viewButton = nullptr;
    QWidget *_selectionBar;
    QLabel *_selectionSummary = nullptr;
    QStackedWidget *_content;
    ToneLabel *_message;
    ToneLabel *_errorLabel;
    BrowserModel *_model;
    BrowserListView *_list;
    // The actions of single entries, from their painted buttons and their menu.
    GuardedItems *_entryActions;
    GuardedAction *_sending = nullptr;
};

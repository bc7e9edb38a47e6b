#pragma once

#include "models/browser_entries.h"
#include "models/send_targets.h"
#include "pages/common/latest_answer.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class GuardedAction;
class QLabel;
class QListWidget;
class QPushButton;
class SearchField;

// "Envoyer N fichiers vers…", over the window, for files a file manager handed over: the
// shares of others the user may write into, found by typing and chosen with the keys; a
// "read_write" share then lists its folders to choose where the files go. Nothing is sent
// before the user chooses, then one upload per path; an offline share says so and takes nothing.
class SendDialog : public QDialog
{
    Q_OBJECT
public:
    SendDialog(QStringList paths, QWidget *context);

    // The shares the user may write into, read away from the window.
    QCoro::Task<> load();
    void showTargets(SendTargets targets);

    // Chooses the current target (Enter, a double click, the action button).
    void choose();
    bool inFolders() const { return _share.has_value(); }
    QStringList folder() const { return _segments; }

private:
    void _refill();
    void _syncAction();
    void _backOrUp();
    QCoro::Task<> _openFolder(QStringList segments);
    void _showFolders(const FolderEntries &entries);
    QCoro::Task<> _send(RemoteShare share, QString remoteDir);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QStringList _paths;
    QPointer<QWidget> _context;
    std::optional<SendTargets> _targets;
    std::vector<int> _shown;
    std::optional<RemoteShare> _share;   // the "read_write" share whose folders are shown
    QStringList _segments;
    FolderChoices _folderChoices;        // the folders of the folder shown
    LatestAnswer _listings;
    SearchField *_query;
    QListWidget *_list;
    QLabel *_where;
    QLabel *_status;
    QPushButton *_back;
    QPushButton *_action;
    GuardedAction *_sending;
};

// Opens the dialog over the context's window and loads the targets.
void showSendDialog(QWidget *context, const QStringList &paths);

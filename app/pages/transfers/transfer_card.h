#pragma once

#include "models/transfers_state.h"
#include "theme/hover_row.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <qcoro/qcorotask.h>

#include <functional>

class Divider;
class GuardedItems;
class LazyList;
class ElidedText;
class Lu;
class QHBoxLayout;
class QToolButton;
class TransferBar;
class TransferIcon;
class WrappedText;

namespace transfers {
// Sends one control request (failures show nothing) and then runs the reload, whatever happened.
QCoro::Task<> control(qint64 id, QString action, std::function<void()> reload);
} // namespace transfers

// One file of an open folder transfer: path, bar, state and, when it needs one, its retry.
class TransferFileLine : public QWidget {
    Q_OBJECT
public:
    // `guards` holds the busy state of each transfer's actions, kept by the page.
    TransferFileLine(std::function<void()> reload, GuardedItems *guards, QWidget *parent = nullptr);
    void setFile(const QJsonObject &file);
    const QJsonObject &file() const { return _file; }

private:
    std::function<void()> _reload;
    GuardedItems *_guards;
    QJsonObject _file;
    bool _filled = false;
    ElidedText *_path;
    TransferBar *_bar;
    ElidedText *_state;
    QToolButton *_retry = nullptr;
};

// What the page keeps of a folder card between polls and while the card is not built: whether
// it is open, and the files it last showed.
struct FolderView {
    bool expanded = false;
    QJsonArray files;
};

// The card of one transfer. The page builds cards only for the transfers in view and hands a
// card to another transfer as the user scrolls, so all it shows comes from setTransfer and
// setFolderView.
class TransferCard : public HoverRow {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> reload;
        // The card's folder opens or closes.
        std::function<void(qint64 id)> toggle;
        // The busy state of each transfer's actions, kept by the page while cards come and go.
        GuardedItems *guards = nullptr;
    };
    explicit TransferCard(Actions actions, QWidget *parent = nullptr);

    // Brings the widgets in line with the transfer; does nothing when it did not change.
    void setTransfer(const QJsonObject &transfer);
    // The open flag and files of a folder transfer.
    void setFolderView(const FolderView &view);

    const QJsonObject &t() const { return _t; }
    bool folder() const { return transfers::isFolder(_t); }
    bool expanded() const { return _expanded; }
    const QJsonArray &files() const { return _files; }
    bool barMoves() const;
    TransferBar *bar() const { return _bar; }

    // Folder cards open and close on a click.
    void toggle();

private:
    void _buildFileArea();
    void _renderButtons();

    Actions _actions;
    QJsonObject _t;
    bool _filled = false;
    bool _expanded = false;
    QJsonArray _files;
    QStringList _fileKeys;
    QList<transfers::Button> _shown;

    TransferIcon *_icon;
    ElidedText *_name;
    Lu *_badge;
    ElidedText *_size;
    ElidedText *_route;
    TransferBar *_bar;
    WrappedText *_state;
    QHBoxLayout *_buttons;
    Lu *_chevron;
    Divider *_divider;
    LazyList *_fileList;
};

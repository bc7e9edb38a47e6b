#pragma once

#include "models/transfers_state.h"
#include "theme/hover_row.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <qcoro/qcorotask.h>

#include <functional>

class CappedScroll;
class Divider;
class ElidedText;
class Lu;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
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
    TransferFileLine(std::function<void()> reload, QWidget *parent = nullptr);
    void setFile(const QJsonObject &file);
    const QJsonObject &file() const { return _file; }

private:
    std::function<void()> _reload;
    QJsonObject _file;
    bool _filled = false;
    ElidedText *_path;
    TransferBar *_bar;
    ElidedText *_state;
    QToolButton *_retry = nullptr;
};

// The card of one transfer. It lives as long as its transfer id stays in the queue, so the
// open flag and the files of a folder transfer survive the polls.
class TransferCard : public HoverRow {
    Q_OBJECT
public:
    TransferCard(std::function<void()> reload, QWidget *parent = nullptr);

    // Brings the widgets in line with the transfer; does nothing when it did not change.
    void setTransfer(const QJsonObject &transfer);
    // Each new tick of the page refreshes the files of an open folder card.
    void setTick(int tick);

    const QJsonObject &t() const { return _t; }
    bool folder() const { return transfers::isFolder(_t); }
    bool expanded() const { return _expanded; }
    const QJsonArray &files() const { return _files; }
    bool barMoves() const;
    TransferBar *bar() const { return _bar; }

    // Folder cards open and close on a click; opening loads the files.
    void toggle();
    QCoro::Task<> loadFiles();

private:
    void _buildFileArea();
    void _renderButtons();
    void _renderFiles();
    void _onButton(transfers::Button button);

    std::function<void()> _reload;
    QJsonObject _t;
    bool _filled = false;
    int _tick = -1;
    bool _expanded = false;
    QJsonArray _files;
    quint64 _filesSent = 0;
    quint64 _filesStored = 0;
    QList<transfers::Button> _shown;
    QList<TransferFileLine *> _lines;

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
    CappedScroll *_scroll;
    QVBoxLayout *_fileLayout;
};

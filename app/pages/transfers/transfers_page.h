#pragma once

#include "models/transfer_bulk.h"
#include "models/transfer_queue.h"
#include "pages/common/latest_answer.h"
#include "pages/common/page.h"
#include "pages/transfers/transfer_card.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class GlanceFeed;
class GuardedItems;
class TransferReader;
class LazyList;
class ThroughputStrip;
class QPushButton;
class QTimer;

// "Transferts": the agent's queue of downloads and sends, polled while the page is shown.
// Cards are built only for the transfers in view; a poll rebinds only those, and a card whose
// transfer did not change does nothing, so a long queue costs next to nothing per second.
class TransfersPage : public Page
{
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds interval{1000};
        TransferReader *reader = nullptr;   // the program's when none is given
    };
    explicit TransfersPage(QWidget *parent = nullptr);
    explicit TransfersPage(Options options, QWidget *parent = nullptr);

    QCoro::Task<> load();
    void reload() override { load(); }
    // Stores a queue as the agent answered it and brings the cards in line (one tick more).
    void showTransfers(const QJsonArray &list);
    void showQueue(std::shared_ptr<const TransferQueue> queue);

    int tick() const { return _tick; }
    bool polling() const { return _timer != nullptr; }
    // The cards built now (those in view), in the order shown.
    QList<TransferCard *> cards() const;
    // The card of a transfer, if it is built.
    TransferCard *card(qint64 id) const;
    LazyList *list() const { return _list; }
    QPushButton *clearButton() const { return _clearButton; }
    ThroughputStrip *throughput() const { return _throughput; }
    QPushButton *bulkButton(BulkAction action) const { return _bulkButtons[std::size_t(action)]; }

    // Sends the action's request for every transfer that allows it, a few at once, each checked
    // again against the latest queue just before it leaves; then one message and one reload.
    QCoro::Task<> runBulk(BulkAction action);
    // The busy state of each transfer's own actions, which the runs above leave alone.
    GuardedItems *guards() const { return _guards; }
    // The transfer of that id as the latest queue holds it.
    std::optional<QJsonObject> transfer(qint64 id) const;

protected:
    void activeChanged(bool active) override;

private:
    void _sync();
    void _render(bool sameTransfers);
    void _renderBulk();
    void _dropFoldersNotIn(const TransferQueue &queue);
    void _bind(TransferCard *card, int index);
    void _toggle(qint64 id);
    QCoro::Task<> _loadFiles(qint64 id);
    void _syncMotion();
    void _animateVisibleBars();
    QCoro::Task<> _clear();

    Options _options;
    TransferReader &_reader;
    std::shared_ptr<const TransferQueue> _queue;
    int _tick = 0;
    QTimer *_timer = nullptr;
    QTimer *_motion;

    // Open folders and their files, kept while their cards come and go.
    QHash<qint64, FolderView> _folders;
    QHash<qint64, LatestAnswer> _filesAnswers;

    // The busy state of each transfer's card actions, by transfer id: cards are handed from
    // transfer to transfer and rebuild their buttons, the state stays with the transfer.
    GuardedItems *_guards;
    QPushButton *_clearButton;
    std::array<QPushButton *, 3> _bulkButtons{};
    bool _bulkRunning = false;
    mutable QHash<qint64, int> _indexOf;   // of the queue shown at tick _indexTick
    mutable int _indexTick = -1;
    ThroughputStrip *_throughput;
    QWidget *_empty;
    LazyList *_list;
};

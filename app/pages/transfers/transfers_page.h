#pragma once

#include "pages/common/page.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <qcoro/qcorotask.h>

#include <chrono>

class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class CardColumn;
class TransferCard;

// "Transferts": the agent's queue of downloads and sends, polled while the page is shown.
// A poll touches only the cards whose transfer changed and adds or drops only the cards of
// transfers that came or went, so a long queue costs next to nothing per second.
class TransfersPage : public Page
{
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds interval{1000};
    };
    explicit TransfersPage(QWidget *parent = nullptr);
    explicit TransfersPage(Options options, QWidget *parent = nullptr);

    QCoro::Task<> load();
    // Stores a queue as the agent answered it and brings the cards in line (one tick more).
    void showTransfers(const QJsonArray &list);

    const QJsonArray &transfers() const { return _transfers; }
    int tick() const { return _tick; }
    bool polling() const { return _timer != nullptr; }
    // The cards in the order shown.
    const QList<TransferCard *> &cards() const { return _order; }
    TransferCard *card(qint64 id) const { return _cards.value(id); }
    QPushButton *clearButton() const { return _clearButton; }

protected:
    void activeChanged(bool active) override;

private:
    void _sync();
    void _render();
    void _syncMotion();
    void _animateVisibleBars();
    QCoro::Task<> _clear();

    Options _options;
    QJsonArray _transfers;
    int _tick = 0;
    quint64 _sent = 0;
    quint64 _stored = 0;
    QTimer *_timer = nullptr;
    QTimer *_motion;

    QHash<qint64, TransferCard *> _cards;
    QList<TransferCard *> _order;
    QPushButton *_clearButton;
    QWidget *_empty;
    QScrollArea *_scroll;
    CardColumn *_column;
};

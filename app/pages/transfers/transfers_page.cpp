#include "pages/transfers/transfers_page.h"

#include "api/agent.h"
#include "api/json.h"
#include "icons/lu.h"
#include "main/page_header.h"
#include "pages/transfers/transfer_card.h"
#include "models/transfers_state.h"
#include "pages/transfers/transfer_widgets.h"
#include "theme/buttons.h"
#include "theme/text_styles.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {
struct PageStyle {
    QMargins margins{28, 20, 28, 20};
    int headerGap = 18;
    int cardGap = 10;
    int emptyIcon = 48;
    int motionMs = 33;  // frame of the sliding bars
};
constexpr PageStyle kPage;
} // namespace

TransfersPage::TransfersPage(QWidget *parent) : TransfersPage(Options{}, parent) {}

TransfersPage::TransfersPage(Options options, QWidget *parent)
    : Page(parent), _options(options), _motion(new QTimer(this)),
      _clearButton(outlinedButton(QStringLiteral("Effacer les terminés"), QStringLiteral("list-x"))),
      _empty(new QWidget(this)), _scroll(new QScrollArea(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPage.margins);
    column->setSpacing(kPage.headerGap);
    _clearButton->hide();
    connect(_clearButton, &QPushButton::clicked, this, [this] { _clear(); });
    column->addWidget(new PageHeader(QStringLiteral("GS-06"), QStringLiteral("Flux"), QStringLiteral("Transferts"),
                                     {_clearButton}, this));

    auto *emptyColumn = new QVBoxLayout(_empty);
    emptyColumn->addStretch(1);
    auto *icon = new Lu(QStringLiteral("arrow-down-up"), kPage.emptyIcon, _empty);
    icon->setColor(&Fz::muted);
    emptyColumn->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = new QLabel(QStringLiteral("Aucun transfert."), _empty);
    text->setObjectName(QStringLiteral("emptyText"));
    text->setForegroundRole(QPalette::PlaceholderText);
    text->setFont(textFont(TextStyle::BodyLarge));
    emptyColumn->addWidget(text, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(2);
    column->addWidget(_empty, 1);

    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _column = new CardColumn(kPage.cardGap, _scroll);
    _scroll->setWidget(_column);
    _scroll->hide();
    column->addWidget(_scroll, 1);

    _motion->setInterval(kPage.motionMs);
    connect(_motion, &QTimer::timeout, this, &TransfersPage::_animateVisibleBars);
    _sync();
}

void TransfersPage::activeChanged(bool) { _sync(); }

void TransfersPage::_sync()
{
    if (isActive() && !_timer) {
        load();
        _timer = new QTimer(this);
        _timer->setInterval(_options.interval);
        connect(_timer, &QTimer::timeout, this, [this] { load(); });
        _timer->start();
    } else if (!isActive() && _timer) {
        delete _timer;
        _timer = nullptr;
    }
    _syncMotion();
}

QCoro::Task<> TransfersPage::load()
{
    QPointer self(this);
    const quint64 sent = ++_sent;
    QJsonArray list;
    try {
        list = co_await agent().transfers();
    } catch (const std::exception &) {
        co_return;  // the page keeps what it shows
    }
    // Polls overlap; an answer older than the one shown would move the queue backwards.
    if (!self || sent < _stored)
        co_return;
    _stored = sent;
    showTransfers(list);
}

void TransfersPage::showTransfers(const QJsonArray &list)
{
    _transfers = list;
    ++_tick;
    _render();
}

QCoro::Task<> TransfersPage::_clear()
{
    QPointer self(this);
    try {
        co_await agent().post(QStringLiteral("/api/transfers/clear"), QJsonObject{});
    } catch (const std::exception &) {
        co_return;
    }
    if (self)
        load();
}

void TransfersPage::_render()
{
    bool finished = false;
    bool created = false;
    QHash<qint64, TransferCard *> kept;
    QList<TransferCard *> order;
    order.reserve(_transfers.size());
    kept.reserve(_transfers.size());
    const auto reload = [self = QPointer(this)] {
        if (self)
            self->load();
    };
    for (const QJsonValue &value : std::as_const(_transfers)) {
        const QJsonObject t = json::object(value);
        const qint64 id = transfers::id(t);
        if (kept.contains(id))
            continue;  // one card per id
        finished = finished || transfers::isFinished(transfers::state(t));
        TransferCard *card = _cards.take(id);
        if (!card) {
            card = new TransferCard(reload, _column);
            created = true;
        }
        card->setTransfer(t);
        kept.insert(id, card);
        order.append(card);
    }
    // The column lets go of the cards that left before they are deleted; a new card may
    // take the address of a deleted one, so a list compare alone cannot tell that it came.
    if (created || !_cards.isEmpty() || order != _order) {
        _order = order;
        _column->setCards({_order.begin(), _order.end()});
    }
    qDeleteAll(std::exchange(_cards, kept));
    for (TransferCard *card : std::as_const(order))
        card->setTick(_tick);

    _clearButton->setVisible(finished);
    _empty->setVisible(order.isEmpty());
    _scroll->setVisible(!order.isEmpty());
    _syncMotion();
}

void TransfersPage::_syncMotion()
{
    bool moving = false;
    if (isActive())
        for (TransferCard *card : std::as_const(_order))
            if ((moving = card->barMoves()))
                break;
    if (moving && !_motion->isActive())
        _motion->start();
    else if (!moving)
        _motion->stop();
}

void TransfersPage::_animateVisibleBars()
{
    const QRect seen(0, _scroll->verticalScrollBar()->value(), _scroll->viewport()->width(),
                     _scroll->viewport()->height());
    for (TransferCard *card : std::as_const(_order))
        if (card->barMoves() && card->geometry().intersects(seen))
            card->bar()->update();
}

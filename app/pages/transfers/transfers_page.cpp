#include "pages/transfers/transfers_page.h"

#include "api/agent.h"
#include "api/transfer_reader.h"
#include "api/json.h"
#include "icons/lu.h"
#include "main/page_header.h"
#include "models/glance_feed.h"
#include "models/transfers_state.h"
#include "pages/common/guarded_action.h"
#include "pages/transfers/transfer_card.h"
#include "pages/transfers/throughput_graph.h"
#include "pages/transfers/transfer_widgets.h"
#include "theme/components/lazy_list.h"
#include "theme/buttons.h"
#include "theme/text_styles.h"
#include "theme/components/plain_label.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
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
    : Page(parent), _options(options), _reader(options.reader ? *options.reader : TransferReader::instance()),
      _queue(std::make_shared<const TransferQueue>()),
      _motion(new QTimer(this)), _guards(new GuardedItems(this)),
      _clearButton(outlinedButton(QStringLiteral("Effacer les terminés"), QStringLiteral("list-x"))),
      // The list joins the page when the layout takes it, after the header: Tab reads the
      // header's button before the transfers.
      _throughput(new ThroughputStrip(_reader.feed(), this)), _empty(new QWidget(this)), _list(new LazyList)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPage.margins);
    column->setSpacing(kPage.headerGap);
    _clearButton->hide();
    guardAction(_clearButton, [this] { return _clear(); });
    QList<QWidget *> actions;
    for (const BulkAction action : kBulkActions) {
        QPushButton *button = outlinedButton(bulk::label(action), bulk::icon(action));
        button->setObjectName(bulk::control(action) + QStringLiteral("All"));
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, action] { runBulk(action); });
        _bulkButtons[std::size_t(action)] = button;
        actions.append(button);
    }
    actions.append(_clearButton);
    column->addWidget(new PageHeader(QStringLiteral("GS-06"), QStringLiteral("Flux"), QStringLiteral("Transferts"),
                                     actions, this));
    column->addWidget(_throughput);

    auto *emptyColumn = new QVBoxLayout(_empty);
    emptyColumn->addStretch(1);
    auto *icon = new Lu(QStringLiteral("arrow-down-up"), kPage.emptyIcon, _empty);
    icon->setColor(&Fz::muted);
    emptyColumn->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = new PlainLabel(QStringLiteral("Aucun transfert."), _empty);
    text->setObjectName(QStringLiteral("emptyText"));
    text->setForegroundRole(QPalette::PlaceholderText);
    text->setFont(textFont(TextStyle::BodyLarge));
    emptyColumn->addWidget(text, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(2);
    column->addWidget(_empty, 1);

    _list->setObjectName(QStringLiteral("transfers"));
    _list->setAccessibleName(QStringLiteral("Transferts"));
    _list->setSpacing(kPage.cardGap);
    const auto reload = [self = QPointer(this)] {
        if (self)
            self->load();
    };
    _list->setDelegate({
        [this, reload](int) {
            return new TransferCard({reload, [self = QPointer(this)](qint64 id) {
                                         if (self)
                                             self->_toggle(id);
                                     },
                                     _guards});
        },
        [this](QWidget *card, int index) { _bind(static_cast<TransferCard *>(card), index); },
        [this](int index) {
            const QJsonObject t = _queue->at(index);
            const transfers::Label label = transfers::stateLabel(t);
            return QStringList{json::toString(t.value(QLatin1String("name"))), label.text}.join(QStringLiteral(", "));
        },
    });
    _list->hide();
    column->addWidget(_list, 1);
    connect(_list, &LazyList::rowsChanged, this, &TransfersPage::_syncMotion);
    connect(&_reader, &TransferReader::taken, this, &TransfersPage::showQueue);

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
    // The reader hands what it takes to every listener, this page included.
    co_await _reader.read();
}

void TransfersPage::showTransfers(const QJsonArray &list)
{
    TransferQueue queue = TransferQueue::read(list);
    if (queue.ids == _queue->ids)
        queue.keys = _queue->keys;
    showQueue(std::make_shared<const TransferQueue>(std::move(queue)));
}

void TransfersPage::showQueue(std::shared_ptr<const TransferQueue> queue)
{
    const bool sameTransfers = queue->ids == _queue->ids;
    if (!sameTransfers)
        _dropFoldersNotIn(*queue);
    // The previous answer is let go away from the window too: freeing a long one takes a while.
    (void)QtConcurrent::run([old = std::exchange(_queue, std::move(queue))] { Q_UNUSED(old); });
    ++_tick;
    _render(sameTransfers);
}

void TransfersPage::_dropFoldersNotIn(const TransferQueue &queue)
{
    if (_folders.isEmpty() && _filesAnswers.isEmpty())
        return;
    const QSet<QString> kept(queue.keys.begin(), queue.keys.end());
    _folders.removeIf([&kept](const auto &it) { return !kept.contains(QString::number(it.key())); });
    _filesAnswers.removeIf([&kept](const auto &it) { return !kept.contains(QString::number(it.key())); });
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

QList<TransferCard *> TransfersPage::cards() const
{
    QList<TransferCard *> out;
    for (const QString &key : _list->builtKeys())
        out.append(static_cast<TransferCard *>(_list->rowFor(key)));
    return out;
}

TransferCard *TransfersPage::card(qint64 id) const
{
    return static_cast<TransferCard *>(_list->rowFor(QString::number(id)));
}

void TransfersPage::_render(bool sameTransfers)
{
    // The same transfers in the same order have the same keys: the list keeps its own instead of
    // comparing thousands of them one by one, whoever built the queue.
    if (sameTransfers)
        _list->setKeys(ListKeys{_list->keys(), {}});
    else
        _list->setKeys(_queue->keys);

    // Open folders in view follow their files at every tick.
    for (auto it = _folders.cbegin(); it != _folders.cend(); ++it)
        if (it->expanded && card(it.key()))
            _loadFiles(it.key());

    _clearButton->setVisible(_queue->finished);
    _renderBulk();
    _empty->setVisible(_queue->keys.isEmpty());
    _list->setVisible(!_queue->keys.isEmpty());
    _syncMotion();
}

void TransfersPage::_bind(TransferCard *card, int index)
{
    const QJsonObject t = _queue->at(index);
    card->setTransfer(t);
    card->setFolderView(_folders.value(transfers::id(t)));
}

void TransfersPage::_toggle(qint64 id)
{
    FolderView &view = _folders[id];
    view.expanded = !view.expanded;
    _list->rebind(QString::number(id));
    if (view.expanded)
        _loadFiles(id);
}

QCoro::Task<> TransfersPage::_loadFiles(qint64 id)
{
    QPointer self(this);
    const quint64 ticket = _filesAnswers[id].ticket();
    const QString path = QStringLiteral("/api/transfers/%1/files").arg(id);
    QJsonValue answer;
    try {
        answer = co_await agent().get(path);
    } catch (const std::exception &) {
        co_return;  // the card keeps the lines it shows
    }
    if (!self || !answer.isArray())
        co_return;
    if (!_folders.contains(id) || !_filesAnswers[id].accept(ticket))
        co_return;
    const QJsonArray list = answer.toArray();
    QList<QJsonObject> files;
    files.reserve(list.size());
    for (const QJsonValue &file : list)
        files.append(json::object(file));
    std::stable_sort(files.begin(), files.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return transfers::fileRank(transfers::state(a)) < transfers::fileRank(transfers::state(b));
    });
    QJsonArray sorted;
    for (const QJsonObject &file : files)
        sorted.append(file);
    _folders[id].files = sorted;
    _list->rebind(QString::number(id));
}

void TransfersPage::_syncMotion()
{
    bool moving = false;
    if (isActive())
        for (TransferCard *card : cards())
            if ((moving = card->barMoves()))
                break;
    if (moving && !_motion->isActive())
        _motion->start();
    else if (!moving)
        _motion->stop();
}

void TransfersPage::_animateVisibleBars()
{
    const QRect seen = _list->viewport()->rect();
    for (TransferCard *card : cards())
        if (card->barMoves() && card->geometry().intersects(seen))
            card->bar()->update();
}

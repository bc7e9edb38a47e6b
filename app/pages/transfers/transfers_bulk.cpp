// Acting on many transfers at once from the page's header.
#include "pages/transfers/transfers_page.h"

#include "api/agent.h"
#include "main/toast.h"
#include "pages/common/guarded_action.h"
#include "theme/components/lazy_list.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {
struct BulkRun {
    BulkAction action;
    std::vector<qint64> ids;
    std::size_t next = 0;
    int done = 0;
    int failed = 0;
};

// One of the few senders of a run: takes the next transfer until none is left, and skips one
// whose state no longer allows the action (or that left the queue) since the click, or whose
// card is still waiting for the answer to its own action. The cards stay as they are: a card
// made busy here would take the keyboard from the transfers while the run goes on.
QCoro::Task<> sendEach(QPointer<TransfersPage> page, std::shared_ptr<BulkRun> run)
{
    while (page && run->next < run->ids.size()) {
        const qint64 id = run->ids[run->next++];
        const std::optional<QJsonObject> t = page->transfer(id);
        const QString key = QString::number(id);
        if (!t || !bulk::allows(run->action, *t) || page->guards()->running(key))
            continue;
        const QString path = QStringLiteral("/api/transfers/") + key + QLatin1Char('/') + bulk::control(run->action);
        try {
            co_await agent().post(path, QJsonObject{});
            ++run->done;
        } catch (const std::exception &) {
            ++run->failed;
        }
    }
}
} // namespace

std::optional<QJsonObject> TransfersPage::transfer(qint64 id) const
{
    if (_indexTick != _tick) {
        _indexOf.clear();
        _indexOf.reserve(_queue->count());
        for (int i = 0; i < _queue->count(); ++i)
            _indexOf.insert(_queue->keys.at(i).toLongLong(), i);
        _indexTick = _tick;
    }
    const auto found = _indexOf.constFind(id);
    if (found == _indexOf.constEnd())
        return std::nullopt;
    return _queue->at(*found);
}

void TransfersPage::_renderBulk()
{
    for (const BulkAction action : kBulkActions) {
        QPushButton *button = _bulkButtons[std::size_t(action)];
        button->setVisible(_queue->bulkCounts[std::size_t(action)] >= bulk::kShownFrom);
        button->setEnabled(!_bulkRunning);
    }
}

QCoro::Task<> TransfersPage::runBulk(BulkAction action)
{
    if (_bulkRunning)
        co_return;
    auto run = std::make_shared<BulkRun>();
    run->action = action;
    const quint8 bit = quint8(1u << int(action));
    for (int i = 0; i < _queue->count(); ++i)
        if (_queue->bulkAllowed[std::size_t(i)] & bit)
            run->ids.push_back(_queue->keys.at(i).toLongLong());
    if (run->ids.empty())
        co_return;
    // Disabling the pressed button would hand the keyboard to the next one in the chain,
    // "Effacer les terminés": it goes to the transfers instead, where a key does no such harm.
    QWidget *focus = QApplication::focusWidget();
    if (focus && std::find(_bulkButtons.begin(), _bulkButtons.end(), focus) != _bulkButtons.end() && _list->isVisible())
        _list->setFocus(Qt::OtherFocusReason);
    _bulkRunning = true;
    _renderBulk();

    QPointer self(this);
    std::vector<QCoro::Task<>> senders;
    for (std::size_t i = 0; i < std::min<std::size_t>(bulk::kAtOnce, run->ids.size()); ++i)
        senders.push_back(sendEach(self, run));
    for (QCoro::Task<> &sender : senders)
        co_await sender;
    if (!self)
        co_return;
    _bulkRunning = false;
    _renderBulk();
    toast(this, bulk::report(action, run->done, run->failed));
    load();
}

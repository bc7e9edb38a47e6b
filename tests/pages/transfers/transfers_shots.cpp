// Draws the whole window on the transfers page against a running development agent, with a
// verified, a running, a paused, two failed and an open folder transfer, and the throughput of
// the last moments above them, and saves it as PNG.
// Usage: FENU_HOME=<served demo home> FENU_APPEARANCE=light|dark transfers_shots <file.png> [empty]
// With "empty" the queue is left as it is and the page is drawn without waiting for cards.
#include "api/agent.h"
#include "main/fenu_app.h"
#include "main/nav_item.h"
#include "main/shell.h"
#include "main/sidebar.h"
#include "pages/transfers/transfer_card.h"
#include "pages/transfers/transfers_page.h"
#include "window/app_window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QThread>

#include <functional>

namespace {
// Runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

template<typename T>
std::optional<T> run(QCoro::Task<T> task)
{
    std::optional<T> out;
    bool finished = false;
    [](QCoro::Task<T> t, std::optional<T> &value, bool &end) -> QCoro::Task<> {
        try {
            value = co_await t;
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
        end = true;
    }(std::move(task), out, finished);
    waitFor([&] { return finished; }, 20000);
    return out;
}

qint64 transferState(qint64 id, const QString &state)
{
    return waitFor([&] {
        const auto list = run(agent().transfers());
        for (const QJsonValue &t : list.value_or(QJsonArray()))
            if (t[QStringLiteral("id")].toInteger() == id)
                return t[QStringLiteral("state")].toString() == state;
        return false;
    }, 30000);
}

void rate(qint64 bytesPerSecond) { run(agent().post("/sim/rate", QJsonObject{{"rate", double(bytesPerSecond)}})); }

qint64 download(const QString &shareName, const QString &path)
{
    for (const QJsonValue &v : run(agent().remote()).value_or(QJsonArray()))
        if (v[QStringLiteral("share_name")].toString() == shareName) {
            const auto answer = run(agent().post(
                "/api/download", QJsonObject{{"device", v["device_id"]}, {"device_name", v["device_name"]},
                                             {"share", v["share_id"]}, {"path", path}}));
            return answer.value_or(QJsonValue()).toObject().value("id").toInteger();
        }
    return 0;
}

// Once per home: the queue that the pictures show, but for the folder; false when it was there.
bool script()
{
    if (!run(agent().transfers()).value_or(QJsonArray()).isEmpty())
        return false;
    const QString big = QStringLiteral("Sauvegarde disque vacances.img");
    rate(64 << 20);
    transferState(download("Films et vidéos", "Courts métrages/À voir.txt"), "done");
    rate(96 << 10);
    download("Films et vidéos", big);
    const qint64 paused = download("Films et vidéos", big);
    transferState(paused, "running");
    QThread::msleep(1500);
    run(agent().post(QStringLiteral("/api/transfers/%1/pause").arg(paused), QJsonObject{}));
    const qint64 failed = download("Films et vidéos", big);
    transferState(failed, "running");
    run(agent().post(QStringLiteral("/sim/transfers/%1/fail").arg(failed),
                     QJsonObject{{"error", "Le NAS de Hugo ne répond plus."}}));
    // A second failure, so that the header offers to retry them all.
    const qint64 failedToo = download("Films et vidéos", big);
    transferState(failedToo, "running");
    run(agent().post(QStringLiteral("/sim/transfers/%1/fail").arg(failedToo),
                     QJsonObject{{"error", "Le NAS de Hugo ne répond plus."}}));
    return true;
}

// Slow enough for the open folder to show files done, running and waiting.
void startFolder()
{
    rate(24 << 10);
    download("Photos vacances", "Bretagne 2024");
}
} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    prepareApplication(application);
    AppWindow::instance().init(nullptr);
    const bool empty = argc > 2 && qstrcmp(argv[2], "empty") == 0;
    const bool fresh = !empty && script();

    FenuApp root;
    root.resize(1200, 1040);
    root.show();
    Shell *shell = root.shell();
    if (!waitFor([&] { return shell->state() == AgentState::ready && shell->sidebar()->entryFor(PageSlots::transfers); },
                 20000))
        return 1;
    NavItem *entry = shell->sidebar()->entryFor(PageSlots::transfers);
    waitFor([&] { return entry->isEnabled(); }, 10000);
    entry->click();
    auto *page = qobject_cast<TransfersPage *>(shell->pageSlots()->slot(PageSlots::transfers));
    if (!page || (!empty && !waitFor([&] { return page->cards().size() >= 5; }, 10000)))
        return 1;
    if (!empty) {
        // The throughput graph fills from the page's polls: a while of a download whose speed
        // changes, as a connection's does; then the folder, which would be done by then.
        for (const int kib : {64, 96, 128, 112, 80, 72, 120, 136, 104, 88, 96, 112}) {
            rate(kib << 10);
            waitFor([&] { return false; }, 2000);
        }
        if (fresh)
            startFolder();
        if (!waitFor([&] { return page->cards().size() >= 6; }, 10000))
            return 1;
        waitFor([&] { return false; }, 1500);
    }
    for (TransferCard *card : page->cards())
        if (card->folder() && !card->expanded())
            card->toggle();
    waitFor([&] { return false; }, 2500);
    return root.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}

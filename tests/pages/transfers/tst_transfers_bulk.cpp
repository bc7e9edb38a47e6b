#include "api/transfer_reader.h"
#include "api/agent.h"
#include "await_task.h"
#include "card_button.h"
#include "fake_agent.h"
#include "main/toast.h"
#include "pages/transfers/transfers_page.h"
#include "sentinel.h"
#include "theme/components/lazy_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
QJsonArray list(const QByteArray &json) { return QJsonDocument::fromJson(json).array(); }

// Failed are 1, 3, 4, 5, 6 and 7: with four requests out at once, 1, 3, 4 and 5 leave first while
// 6 and 7 wait inside the run. The running, paused and done ones must get no retry.
const QByteArray kQueue = R"([{"id":1,"state":"failed"},{"id":2,"state":"running"},{"id":3,"state":"failed"},
    {"id":4,"state":"failed"},{"id":5,"state":"failed"},{"id":6,"state":"failed"},{"id":7,"state":"failed"},
    {"id":8,"state":"paused"},{"id":9,"state":"done"}])";
// The same queue once transfer 7 was retried elsewhere: it no longer allows a retry.
const QByteArray kQueueLater = R"([{"id":1,"state":"queued"},{"id":2,"state":"running"},{"id":3,"state":"failed"},
    {"id":4,"state":"queued"},{"id":5,"state":"failed"},{"id":6,"state":"failed"},{"id":7,"state":"queued"},
    {"id":8,"state":"paused"},{"id":9,"state":"done"}])";
} // namespace

// Acting on many transfers at once against a scripted agent.
class TestTransfersBulk : public QObject
{
    Q_OBJECT
    QTemporaryDir _home;

private Q_SLOTS:
    void initTestCase() { qputenv("FENU_HOME", _home.path().toUtf8()); }
    // A reading a test leaves behind would land on the next test's page: the reader is shared.
    void cleanup() { QTRY_COMPARE(TransferReader::instance().reading(), 0); }
    void buttonsOnlyForTwoOrMore_data();
    void buttonsOnlyForTwoOrMore();
    void sendsForEligibleOnlyFourAtOnceThenReloadsOnce();
    void runKeepsTheKeyboardAwayFromClearing_data();
    void runKeepsTheKeyboardAwayFromClearing();
    void runSkipsATransferWhoseCardIsWaiting();
};

void TestTransfersBulk::buttonsOnlyForTwoOrMore_data()
{
    // The shown column lists button texts in the order of kBulkActions, since the test collects
    // the visible ones in that order.
    QTest::addColumn<QByteArray>("queue");
    QTest::addColumn<QStringList>("shown");
    // A queued transfer counts as one that can be paused: 1 and 2 together bring up the pause
    // button. The single paused one is too few for resuming.
    QTest::newRow("two running, one paused, two failed")
        << QByteArray(R"([{"id":1,"state":"running"},{"id":2,"state":"queued"},{"id":3,"state":"paused"},
                         {"id":4,"state":"failed"},{"id":5,"state":"failed"}])")
        << QStringList{"Tout mettre en pause", "Relancer les échecs"};
    QTest::newRow("one of each") << QByteArray(R"([{"id":1,"state":"running"},{"id":2,"state":"paused"},{"id":3,"state":"failed"}])")
                                 << QStringList{};
    // Two entries with id 1 are one transfer, below the limit of two.
    QTest::newRow("a repeated id counts once") << QByteArray(R"([{"id":1,"state":"paused"},{"id":1,"state":"paused"}])")
                                               << QStringList{};
    // The cancelled transfer adds to no action, so resuming is the one button left.
    QTest::newRow("two paused") << QByteArray(R"([{"id":1,"state":"paused"},{"id":2,"state":"paused"},{"id":3,"state":"cancelled"}])")
                                << QStringList{"Tout reprendre"};
}

void TestTransfersBulk::buttonsOnlyForTwoOrMore()
{
    QFETCH(QByteArray, queue);
    QFETCH(QStringList, shown);
    TransfersPage page;
    page.resize(1100, 600);
    page.show();
    page.showTransfers(list(queue));
    QStringList visible;
    for (const BulkAction action : kBulkActions) {
        QPushButton *button = page.bulkButton(action);
        // An accessible name, where the button has one, must still be the full label; otherwise
        // the text itself has to be that label.
        QCOMPARE(button->accessibleName().isEmpty() ? button->text() : button->accessibleName(), bulk::label(action));
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        if (button->isVisible())
            visible << button->text();
    }
    QCOMPARE(visible, shown);
}

// Seven failed transfers: the run sends a retry for each in order, at most four waiting for an
// answer at once, skips the one retried elsewhere meanwhile, counts the refused one, and ends
// with one message and one reload.
void TestTransfersBulk::sendsForEligibleOnlyFourAtOnceThenReloadsOnce()
{
    FakeAgent fake;
    agent().setHome(fake.home());
    TransfersPage page;
    page.show();
    page.showTransfers(list(kQueue));

    QStringList controls;
    int mostAtOnce = 0;
    fake.setHandler([&](const FakeAgent::Request &r) {
        if (r.method == "GET")
            return FakeAgent::json(kQueueLater);
        controls << r.path();
        int waiting = 0;
        for (const QString &path : std::as_const(controls))
            waiting += fake.answered(path) == 0 ? 1 : 0;
        mostAtOnce = std::max(mostAtOnce, waiting);
        // Once the first four are out, transfer 7 is retried elsewhere: the page learns it.
        if (controls.size() == 4)
            page.showTransfers(list(kQueueLater));
        FakeAgent::Reply reply = FakeAgent::json("{}");
        if (r.path().endsWith(QLatin1String("/3/retry")))
            reply = FakeAgent::json(R"({"error":"Transfert introuvable"})", 404);
        reply.delayMs = 60;
        return reply;
    });

    QVERIFY(page.bulkButton(BulkAction::retryFailed)->isVisible());
    const auto run = awaitTask(page.runBulk(BulkAction::retryFailed));
    QVERIFY(run.finished);
    QVERIFY(sentinelPassed(fake));
    // Four go out at once, so they may arrive in any order.
    controls.sort();
    QCOMPARE(controls, (QStringList{"/api/transfers/1/retry", "/api/transfers/3/retry", "/api/transfers/4/retry",
                                    "/api/transfers/5/retry", "/api/transfers/6/retry"}));
    QCOMPARE(mostAtOnce, 4);
    for (const FakeAgent::Request &r : fake.requests())
        if (r.path().contains(QLatin1String("/retry")))
            QCOMPARE(r.body, QByteArray("{}"));
    QCOMPARE(fake.count(QStringLiteral("/api/transfers")), 1);
    QCOMPARE(currentToast(&page), QStringLiteral("4 transferts relancés, 1 a échoué"));
    QVERIFY(page.bulkButton(BulkAction::retryFailed)->isEnabled());
}

// A card's pause still waiting when "Tout mettre en pause" is pressed: that transfer is not
// asked again, the others are, and the card stays busy until its own answer.
void TestTransfersBulk::runSkipsATransferWhoseCardIsWaiting()
{
    FakeAgent fake;
    agent().setHome(fake.home());
    const QByteArray queue = R"([{"id":1,"state":"running","name":"a"},{"id":2,"state":"running","name":"b"},)"
                             R"({"id":3,"state":"running","name":"c"}])";
    fake.setHandler([&](const FakeAgent::Request &r) {
        if (r.method == "GET")
            return FakeAgent::json(queue);
        FakeAgent::Reply reply = FakeAgent::json("{}");
        reply.hang = r.path() == QLatin1String("/api/transfers/1/pause");
        reply.delayMs = 300;
        return reply;
    });
    TransfersPage::Options options;
    options.interval = 1h;
    TransfersPage page(options);
    page.resize(1100, 600);
    page.show();
    page.showTransfers(list(queue));
    QAbstractButton *first = nullptr;
    QTRY_VERIFY((first = cardButton(page, 1, QStringLiteral("Mettre en pause"))));
    QTest::mouseClick(first, Qt::LeftButton);
    QTRY_COMPARE(fake.count(QStringLiteral("/api/transfers/1/pause")), 1);

    QVERIFY(awaitTask(page.runBulk(BulkAction::pauseAll)).finished);
    QVERIFY(sentinelPassed(fake));
    QCOMPARE(fake.count(QStringLiteral("/api/transfers/1/pause")), 1);
    QCOMPARE(fake.count(QStringLiteral("/api/transfers/2/pause")), 1);
    QCOMPARE(fake.count(QStringLiteral("/api/transfers/3/pause")), 1);
    QCOMPARE(currentToast(&page), QStringLiteral("2 transferts mis en pause"));
    QVERIFY(!cardButton(page, 1, QStringLiteral("Mettre en pause"))->isEnabled());
}

void TestTransfersBulk::runKeepsTheKeyboardAwayFromClearing_data()
{
    QTest::addColumn<int>("action");
    QTest::newRow("Tout mettre en pause") << int(BulkAction::pauseAll);
    QTest::newRow("Tout reprendre") << int(BulkAction::resumeAll);
    QTest::newRow("Relancer les échecs") << int(BulkAction::retryFailed);
}

// The pressed button is disabled for the run: the keyboard goes to the transfers, never to
// "Effacer les terminés", where one more Space would clear the finished ones.
void TestTransfersBulk::runKeepsTheKeyboardAwayFromClearing()
{
    QFETCH(int, action);
    FakeAgent fake;
    agent().setHome(fake.home());
    // Two transfers in each of the running, paused and failed states make all three bulk buttons
    // available, and the finished one brings up the clear button, the place focus must not land.
    const QByteArray queue = R"([{"id":1,"state":"running"},{"id":2,"state":"running"},{"id":3,"state":"paused"},
        {"id":4,"state":"paused"},{"id":5,"state":"failed"},{"id":6,"state":"failed"},{"id":7,"state":"done"}])";
    fake.setHandler([&](const FakeAgent::Request &r) {
        FakeAgent::Reply reply = FakeAgent::json(r.method == "GET" ? queue : QByteArray("{}"));
        reply.delayMs = 30;
        return reply;
    });
    TransfersPage page;
    page.resize(1100, 600);
    page.show();
    // Focus checks need an active window; without it hasFocus() and focusWidget() would not report
    // the page's widgets.
    QApplication::setActiveWindow(&page);
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.showTransfers(list(queue));
    QVERIFY(page.clearButton()->isVisible());

    QPushButton *button = page.bulkButton(BulkAction(action));
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Space);
    QVERIFY(!button->isEnabled());   // the run is under way
    // Focus may be nowhere at all, hence the null test; the list itself or a widget inside it both
    // count.
    const auto inTheList = [&page] {
        QWidget *f = QApplication::focusWidget();
        return f && (f == page.list() || page.list()->isAncestorOf(f));
    };
    QVERIFY(inTheList());
    // The toast marks the end of the run. Focus is checked again after it, because the end of a
    // run could move it as well as the start.
    QTRY_VERIFY(!currentToast(&page).isEmpty());
    QVERIFY(!page.clearButton()->hasFocus());
    QVERIFY(inTheList());
}

QTEST_MAIN(TestTransfersBulk)
#include "tst_transfers_bulk.moc"

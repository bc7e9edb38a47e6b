/*
 * These cases run AppWindow against a fake native side over an in-process channel and check both
 * directions. Outgoing operations are coroutines: awaitTask() runs one to its end, and the fake
 * records the call and answers it, with a scripted reply where one is set. Incoming messages are
 * sent by the fake and delivered by flush(), after which they show up as window events, drops or a
 * change of the maximised state. Since delivery is deferred, a check made before the flush or the
 * await would see the old state.
 */
#include "await_task.h"
#include "fake_native.h"
#include "window/app_window.h"

#include <QSignalSpy>
#include <QtTest>

using channel::Reply;

namespace {

// Each name is used both to choose a branch in runOperation() and as the method name under which a
// reply is scripted, so it must match what AppWindow sends.
const QStringList kOperations{
    QStringLiteral("notify"), QStringLiteral("setTooltip"), QStringLiteral("setHideOnClose"),
    QStringLiteral("setTray"), QStringLiteral("exit"), QStringLiteral("close"), QStringLiteral("minimize"),
    QStringLiteral("toggleMaximize"), QStringLiteral("startDrag"), QStringLiteral("pickFiles"),
    QStringLiteral("pickFolder")};

// Maps a name to the real call with fixed arguments, which the expected values in the data table
// repeat. An unknown name finishes without sending anything: the test that counts calls would
// notice, the one on failures would not. Both parameters are references, which a coroutine does
// not copy, so they must outlive the task.
QCoro::Task<> runOperation(AppWindow &window, const QString &operation)
{
    if (operation == QLatin1String("notify"))
        co_await window.notify(QStringLiteral("Téléchargement terminé"), QStringLiteral("rapport.pdf"));
    else if (operation == QLatin1String("setTooltip"))
        co_await window.setTooltip(QStringLiteral("Fenu — 2 transferts"));
    else if (operation == QLatin1String("setHideOnClose"))
        co_await window.setHideOnClose(false);
    else if (operation == QLatin1String("setTray"))
        co_await window.setTray();
    else if (operation == QLatin1String("exit"))
        co_await window.exit();
    else if (operation == QLatin1String("close"))
        co_await window.close();
    else if (operation == QLatin1String("minimize"))
        co_await window.minimize();
    else if (operation == QLatin1String("toggleMaximize"))
        co_await window.toggleMaximize();
    else if (operation == QLatin1String("startDrag"))
        co_await window.startDrag();
    else if (operation == QLatin1String("pickFiles"))
        co_await window.pick(QStringLiteral("Fichiers à envoyer"), false);
    else if (operation == QLatin1String("pickFolder"))
        co_await window.pick(QStringLiteral("Dossier de réception"), true);
}

// One bridge joined to a fake native side, past its start-up question.
struct Bridge {
    channel::Pair pair;
    FakeNative native{pair.native()};
    AppWindow window;
    QStringList events;
    QList<QStringList> drops;

    explicit Bridge(bool startMaximized = false)
    {
        // Set before init(), which asks for this state; later it would miss the question.
        native.maximized = startMaximized;
        window.setOnEvent([this](const QString &event) { events.append(event); });
        window.init(pair.application());
        // Lets the start-up question be answered, then forgets it, so that a test counts only the
        // calls it causes itself.
        native.flush();
        native.calls.clear();
    }
    // The caller must keep the returned registration: destroying it removes the receiver.
    AppWindow::DropRegistration receiveDrops()
    {
        return window.setOnDrop([this](const QStringList &paths) { drops.append(paths); });
    }
};

} // namespace

class TestAppWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachOperationSendsItsMethodAndArgument_data();
    void eachOperationSendsItsMethodAndArgument();
    void noOperationFailsTowardsItsCaller_data();
    void noOperationFailsTowardsItsCaller();
    void pickTellsCancellationFromNoDialog_data();
    void pickTellsCancellationFromNoDialog();
    void initReadsTheMaximisedState();
    void maximizedFollowsRepliesAndEvents();
    void windowEventsReachTheEventReceiver_data();
    void windowEventsReachTheEventReceiver();
    void aDropWithoutReceiverIsReportedOnceAsDropNowhere();
    void aDropPassesOnlyItsTexts_data();
    void aDropPassesOnlyItsTexts();
    void theNewerBrowserKeepsItsDropReceiver();
};

void TestAppWindow::eachOperationSendsItsMethodAndArgument_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariant>("argument");
    // An invalid QVariant stands for a call sent without an argument.
    const QVariant none;
    QTest::newRow("notify sends title and body")
        << "notify" << "notify"
        << QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("Téléchargement terminé")},
                                {QStringLiteral("body"), QStringLiteral("rapport.pdf")}});
    QTest::newRow("setTooltip sends the text") << "setTooltip" << "setTooltip" << QVariant(QStringLiteral("Fenu — 2 transferts"));
    QTest::newRow("setHideOnClose sends the boolean") << "setHideOnClose" << "setHideOnClose" << QVariant(false);
    QTest::newRow("setTray always sends true") << "setTray" << "setTray" << QVariant(true);
    QTest::newRow("exit") << "exit" << "exit" << none;
    QTest::newRow("close") << "close" << "close" << none;
    QTest::newRow("minimize") << "minimize" << "minimize" << none;
    QTest::newRow("toggleMaximize") << "toggleMaximize" << "toggleMaximize" << none;
    QTest::newRow("startDrag") << "startDrag" << "startDrag" << none;
    QTest::newRow("pick files sends the title") << "pickFiles" << "pickFiles" << QVariant(QStringLiteral("Fichiers à envoyer"));
    QTest::newRow("pick folder sends the title") << "pickFolder" << "pickFolder" << QVariant(QStringLiteral("Dossier de réception"));
}

void TestAppWindow::eachOperationSendsItsMethodAndArgument()
{
    QFETCH(QString, operation);
    QFETCH(QString, method);
    QFETCH(QVariant, argument);
    Bridge bridge;
    const auto outcome = awaitTask(runOperation(bridge.window, operation));
    QVERIFY(outcome.finished);
    // Exactly one call: an operation must neither repeat itself nor ask for the state again.
    QCOMPARE(bridge.native.calls.size(), 1);
    QCOMPARE(bridge.native.calls.first().method, method);
    // The type is checked on its own because QVariants of different types can compare equal, such
    // as a boolean and a number.
    QCOMPARE(bridge.native.calls.first().argument.typeId(), argument.typeId());
    QCOMPARE(bridge.native.calls.first().argument, argument);
}

void TestAppWindow::noOperationFailsTowardsItsCaller_data()
{
    QTest::addColumn<QString>("nativeSide");
    QTest::newRow("native side answers an error") << "error";
    QTest::newRow("native side knows nothing") << "not implemented";
    QTest::newRow("native side drops every call") << "drops";
    QTest::newRow("native side has no handler") << "no handler";
    QTest::newRow("no channel at all") << "no channel";
}

void TestAppWindow::noOperationFailsTowardsItsCaller()
{
    QFETCH(QString, nativeSide);
    // Starting maximised makes the later check meaningful: a failure that reset the state to false
    // would show.
    Bridge bridge(/*startMaximized=*/true);
    QVERIFY(bridge.window.maximized());
    // Only the "error" row gets an error; the others start from "not implemented", and the last
    // three then change the fake, the handler or the channel itself.
    const Reply failure = nativeSide == QLatin1String("error")
                              ? Reply::error(QStringLiteral("platform"), QStringLiteral("échec"))
                              : Reply::notImplemented();
    for (const QString &operation : kOperations)
        bridge.native.scripted.insert(operation, failure);
    if (nativeSide == QLatin1String("drops"))
        bridge.native.mode = FakeNative::Mode::DropResponder;
    if (nativeSide == QLatin1String("no handler"))
        bridge.pair.native()->setHandler({});
    // Takes the channel away from a window that had one, so the operations must cope with null
    // after a normal start.
    if (nativeSide == QLatin1String("no channel"))
        bridge.window.init(nullptr);

    for (const QString &operation : kOperations) {
        const auto outcome = awaitTask(runOperation(bridge.window, operation), 2000);
        // Finishing is checked apart from the error, because a call whose responder was dropped
        // could otherwise leave its caller waiting. The operation is named in the message, as one
        // row covers all of them.
        QVERIFY2(outcome.finished, qPrintable(operation));
        QVERIFY2(!outcome.error, qPrintable(operation));
    }
    // The failed toggleMaximize must not have changed the last known state.
    QVERIFY(bridge.window.maximized());
    for (bool folder : {false, true}) {
        const auto picked = awaitTask(bridge.window.pick(QStringLiteral("t"), folder), 2000);
        // There are two levels of optional: the outer one says that the task produced a result,
        // the inner one is empty when no dialog could be shown.
        QVERIFY(picked.value.has_value());
        QVERIFY(!picked.value->has_value());
    }
}

void TestAppWindow::pickTellsCancellationFromNoDialog_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("chosen files in order")
        << Reply::success(QVariantList{QStringLiteral("C:\\b.txt"), QStringLiteral("C:\\a.txt")}) << false
        << QStringList{QStringLiteral("C:\\b.txt"), QStringLiteral("C:\\a.txt")};
    // An empty list means the user saw the dialog and chose nothing; a caller can tell this from
    // the rows below, where the result is empty because no dialog was available.
    QTest::newRow("cancelled: empty list, not null") << Reply::success(QVariantList{}) << false << QStringList{};
    // Of true, "/x", null and an empty list only "/x" remains: other elements are left out without
    // failing the whole reply.
    QTest::newRow("non-text elements dropped")
        << Reply::success(QVariantList{true, QStringLiteral("/x"), QVariant(), QVariantList{}}) << false
        << QStringList{QStringLiteral("/x")};
    QTest::newRow("null reply: no dialog") << Reply::success() << true << QStringList{};
    // A lone text is not taken as a list of one path.
    QTest::newRow("text reply: no dialog") << Reply::success(QStringLiteral("/x")) << true << QStringList{};
    QTest::newRow("not implemented: no dialog") << Reply::notImplemented() << true << QStringList{};
    QTest::newRow("error: no dialog") << Reply::error(QStringLiteral("x")) << true << QStringList{};
}

void TestAppWindow::pickTellsCancellationFromNoDialog()
{
    QFETCH(Reply, reply);
    QFETCH(bool, isNull);
    QFETCH(QStringList, paths);
    Bridge bridge;
    bridge.native.scripted.insert(QStringLiteral("pickFiles"), reply);
    const auto outcome = awaitTask(bridge.window.pick(QStringLiteral("Fichiers à envoyer"), false));
    QVERIFY(outcome.value.has_value());
    const std::optional<QStringList> result = *outcome.value;
    QCOMPARE(!result.has_value(), isNull);
    // When no dialog was available there is no list to compare, so the paths column is not used
    // for those rows.
    if (result)
        QCOMPARE(*result, paths);
}

void TestAppWindow::initReadsTheMaximisedState()
{
    // One window is joined to three channels in turn, each with its own native side, so every
    // answer meets the state left by the one before.
    channel::Pair maximisedWindow, failingWindow, silentWindow;
    FakeNative maximised(maximisedWindow.native()), failing(failingWindow.native()), silent(silentWindow.native());
    maximised.maximized = true;
    failing.scripted.insert(QStringLiteral("isMaximized"), Reply::error(QStringLiteral("x")));
    silent.scripted.insert(QStringLiteral("isMaximized"), Reply::success());

    AppWindow window;
    QSignalSpy changes(&window, &AppWindow::maximizedChanged);
    window.init(maximisedWindow.application());
    QVERIFY(!window.maximized());  // the answer comes later
    QTRY_VERIFY(window.maximized());
    QCOMPARE(maximised.methods(), QStringList{QStringLiteral("isMaximized")});
    // The question carries no argument.
    QVERIFY(!maximised.calls.first().argument.isValid());

    window.init(failingWindow.application());  // an error leaves the state alone
    // The flush comes before the check; otherwise the state would look untouched merely because
    // the error had not arrived.
    failing.flush();
    QCOMPARE(failing.methods(), QStringList{QStringLiteral("isMaximized")});
    QVERIFY(window.maximized());

    window.init(silentWindow.application());  // null reads as false
    QTRY_VERIFY(!window.maximized());
    // False to true, then true to false: the error in between must not signal a change.
    QCOMPARE(changes.size(), 2);
}

void TestAppWindow::maximizedFollowsRepliesAndEvents()
{
    Bridge bridge;
    QSignalSpy changes(&bridge.window, &AppWindow::maximizedChanged);

    awaitTask(bridge.window.toggleMaximize());
    // No flush is needed here: the reply to the toggle already carries the new state, ahead of the
    // event.
    QVERIFY(bridge.window.maximized());
    awaitTask(bridge.window.toggleMaximize());
    QVERIFY(!bridge.window.maximized());
    bridge.native.flush();  // the two "maximized" events agree with the replies
    // Two replies and two events carried the state, but a value equal to the current one is not
    // signalled again.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(0).first().toBool(), true);
    QCOMPARE(changes.at(1).first().toBool(), false);

    bridge.native.send(QStringLiteral("maximized"), true);  // a snap done by the system
    bridge.native.flush();
    QVERIFY(bridge.window.maximized());

    bridge.native.scripted.insert(QStringLiteral("toggleMaximize"), Reply::success());
    awaitTask(bridge.window.toggleMaximize());
    QVERIFY(bridge.window.maximized());  // a null reply keeps the state
    bridge.native.scripted.insert(QStringLiteral("toggleMaximize"), Reply::error(QStringLiteral("x")));
    awaitTask(bridge.window.toggleMaximize());
    QVERIFY(bridge.window.maximized());

    bridge.native.send(QStringLiteral("maximized"), QStringLiteral("true"));  // only the boolean true counts
    bridge.native.flush();
    QVERIFY(!bridge.window.maximized());
    // The count goes from 2 to 3 with the system's snap and to 4 with the text "true", which reads
    // as false. The null reply and the error add nothing.
    QCOMPARE(changes.size(), 4);
}

void TestAppWindow::windowEventsReachTheEventReceiver_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("tray downloads") << "tray" << QVariant(QStringLiteral("downloads")) << QStringList{QStringLiteral("downloads")};
    QTest::newRow("tray quit") << "tray" << QVariant(QStringLiteral("quit")) << QStringList{QStringLiteral("quit")};
    QTest::newRow("hidden") << "hidden" << QVariant(true) << QStringList{QStringLiteral("hidden")};
    QTest::newRow("quitRequested") << "quitRequested" << QVariant(true) << QStringList{QStringLiteral("quitRequested")};
    // Names are matched with their case, so "Hidden" is not "hidden".
    QTest::newRow("unknown name ignored") << "Hidden" << QVariant(true) << QStringList{};
    // This message updates the maximised state instead and must not reach the event receiver as
    // well.
    QTest::newRow("maximized is no window event") << "maximized" << QVariant(true) << QStringList{};
}

void TestAppWindow::windowEventsReachTheEventReceiver()
{
    QFETCH(QString, method);
    QFETCH(QVariant, argument);
    QFETCH(QStringList, events);
    Bridge bridge;
    bridge.native.send(method, argument);
    bridge.native.flush();
    QCOMPARE(bridge.events, events);

    // Sent as a call, it is answered with success and no value.
    const Reply reply = bridge.native.callApplication(method, argument);
    QVERIFY(reply.isSuccess());
    QVERIFY(!reply.value.isValid());

    // Without an event receiver nothing is kept for later.
    bridge.window.setOnEvent({});
    bridge.native.send(method, argument);
    bridge.native.flush();
    bridge.window.setOnEvent([&](const QString &event) { bridge.events.append(event); });
    // Gives an event held back from the time without a receiver the chance to appear, so that the
    // comparison below can catch it.
    bridge.native.flush();
    // For the "hidden" row: one from the first send, one from the call, none from the send without
    // a receiver, so two in all. Rows that expect no event stay empty.
    QCOMPARE(bridge.events, events + events);
}

void TestAppWindow::aDropWithoutReceiverIsReportedOnceAsDropNowhere()
{
    Bridge bridge;
    QVERIFY(!bridge.window.hasDropReceiver());
    bridge.native.send(QStringLiteral("drop"), QStringList{QStringLiteral("/home/léa/a.txt"), QStringLiteral("/home/léa/b")});
    bridge.native.flush();
    // Two paths were dropped together, yet the event comes once per drop and not once per path.
    QCOMPARE(bridge.events, QStringList{QStringLiteral("dropNowhere")});
    QVERIFY(bridge.drops.isEmpty());

    // A drop that is not a list is refused, and reported nowhere.
    const Reply refused = bridge.native.callApplication(QStringLiteral("drop"), QStringLiteral("/a"));
    QCOMPARE(refused.kind, Reply::Kind::Error);
    // Still the one event from the first drop; the refused one added none.
    QCOMPARE(bridge.events.size(), 1);
}

void TestAppWindow::aDropPassesOnlyItsTexts_data()
{
    QTest::addColumn<QVariant>("dropped");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("paths in the order given")
        << QVariant(QStringList{QStringLiteral("C:\\z.txt"), QStringLiteral("C:\\Dossier")})
        << QStringList{QStringLiteral("C:\\z.txt"), QStringLiteral("C:\\Dossier")};
    // QVariant could turn true and 7 into text, so this row requires a check of each element's
    // type rather than a conversion.
    QTest::newRow("non-text elements dropped")
        << QVariant(QVariantList{QStringLiteral("/a"), true, 7, QVariantMap{}, QVariant(), QStringLiteral("/b")})
        << QStringList{QStringLiteral("/a"), QStringLiteral("/b")};
    QTest::newRow("empty list still reaches the receiver") << QVariant(QVariantList{}) << QStringList{};
    // Null is accepted as a drop without paths, unlike the lone text refused in the case before.
    QTest::newRow("null is an empty drop") << QVariant() << QStringList{};
}

void TestAppWindow::aDropPassesOnlyItsTexts()
{
    QFETCH(QVariant, dropped);
    QFETCH(QStringList, paths);
    Bridge bridge;
    // Held in a variable until the end of the test; as a discarded temporary it would end before
    // the drop is sent.
    const auto registration = bridge.receiveDrops();
    bridge.native.send(QStringLiteral("drop"), dropped);
    bridge.native.flush();
    // Expects one call holding these paths. For an empty drop that is a list with one empty list
    // in it, not an empty list, so a receiver that was never called fails the test.
    QCOMPARE(bridge.drops, QList<QStringList>{paths});
    // A drop that found its receiver must not be reported as "dropNowhere" too.
    QVERIFY(bridge.events.isEmpty());
}

void TestAppWindow::theNewerBrowserKeepsItsDropReceiver()
{
    Bridge bridge;
    QStringList older, newer;
    auto first = bridge.window.setOnDrop([&](const QStringList &paths) { older += paths; });
    // The second registration replaces the first: there is one receiver at a time, and the newest
    // gets the drops.
    auto second = bridge.window.setOnDrop([&](const QStringList &paths) { newer += paths; });
    // Releasing a registration that has been replaced must leave the current receiver alone, or
    // closing the older browser would cut off the newer one.
    first.release();  // the older browser closes after the newer one opened
    bridge.native.send(QStringLiteral("drop"), QStringList{QStringLiteral("/1")});
    bridge.native.flush();
    QCOMPARE(older, QStringList{});
    QCOMPARE(newer, QStringList{QStringLiteral("/1")});

    {
        // Moving hands the registration to a local whose destructor ends it at the closing brace.
        // This tests release by destruction, where the first registration used release().
        const AppWindow::DropRegistration closing = std::move(second);
    }  // the newer browser closes too
    QVERIFY(!bridge.window.hasDropReceiver());
    bridge.native.send(QStringLiteral("drop"), QStringList{QStringLiteral("/2")});
    bridge.native.flush();
    // The second drop did not reach the old callback and was reported as an event instead, as for
    // a window that never had a receiver.
    QCOMPARE(newer, QStringList{QStringLiteral("/1")});
    QCOMPARE(bridge.events, QStringList{QStringLiteral("dropNowhere")});
}

// Runs with a QCoreApplication, so no display is needed, while the event loop required by the
// waits and coroutines is still there.
QTEST_GUILESS_MAIN(TestAppWindow)
#include "tst_app_window.moc"

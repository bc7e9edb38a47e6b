// The taskbar entry's progress as the window channel receives it: what a call says, what the
// launcher-entry signal carries for it, that nothing sets the entry once it was cleared for the
// program's end, and that a button made anew gets the last value again.
#include "app_side.h"
#include "recording_tray.h"
#include "shell_window.h"
#include "taskbar.h"
#include "taskbar_argument.h"

#include <QtTest>

#ifdef Q_OS_WIN
#include "win/win_taskbar.h"
#endif

namespace {
using State = TaskbarValue::State;

class RecordingTaskbar final : public TaskbarHost
{
public:
    QList<TaskbarValue> shown;
    QList<TaskbarValue> recreatedWith;
    void show(const TaskbarValue &value) override { shown.append(value); }
    void recreated(const TaskbarValue &value) override { recreatedWith.append(value); }
};

// The window with its message handling in reach.
class NativeWindow : public ShellWindow
{
public:
    using ShellWindow::ShellWindow;
    using ShellWindow::nativeEvent;
};

// The values travel as text, numbers included; a real integer in the map is refused by the parser.
QVariantMap call(const QString &state, const QString &progress, const QString &count)
{
    return {{"state", state}, {"progress", progress}, {"count", count}};
}
} // namespace

class TestTaskbar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void launcherProperties_data();
    void launcherProperties();
    void argumentRoundTrip();
    void nothingAfterTheEndClearedIt();
    void buttonMadeAnewGetsTheLastValue();
};

void TestTaskbar::launcherProperties_data()
{
    QTest::addColumn<QVariant>("argument");
    // progress, progress-visible, count, count-visible, urgent; empty when the call is refused.
    QTest::addColumn<QString>("properties");

    QTest::newRow("running: bar and badge") << QVariant(call("normal", "250", "2")) << "0.25 bar 2 badge calm";
    QTest::newRow("sizes unknown: the badge alone") << QVariant(call("indeterminate", "0", "1")) << "0 - 1 badge calm";
    QTest::newRow("paused: the bar stays, no badge") << QVariant(call("paused", "600", "0")) << "0.6 bar 0 - calm";
    QTest::newRow("failed: the bar asks for attention") << QVariant(call("error", "400", "1")) << "0.4 bar 1 badge urgent";
    QTest::newRow("idle: nothing shows, whatever came with it") << QVariant(call("none", "700", "4")) << "0 - 0 - calm";
    // 1400 is held to 1000 thousandths, which gives 1, and the negative count to 0, which also
    // hides the badge.
    QTest::newRow("out of range is held in") << QVariant(call("normal", "1400", "-3")) << "1 bar 0 - calm";
    QTest::newRow("unknown state refused") << QVariant(call("done", "1000", "0")) << "";
    // 250 would be a valid amount: it is refused for its type alone.
    QTest::newRow("a number instead of a text refused")
        << QVariant(QVariantMap{{"state", "normal"}, {"progress", 250}, {"count", "1"}}) << "";
    QTest::newRow("not a number refused") << QVariant(call("normal", "un quart", "1")) << "";
    QTest::newRow("not a map refused") << QVariant(QStringLiteral("normal")) << "";
}

void TestTaskbar::launcherProperties()
{
    QFETCH(QVariant, argument);
    QFETCH(QString, properties);
    const std::optional<TaskbarValue> progress = parseTaskbarArgument(argument);
    QCOMPARE(progress.has_value(), !properties.isEmpty());
    if (!progress)
        return;
    const QVariantMap p = launcherEntryProperties(*progress);
    QCOMPARE(p.size(), 5);
    QCOMPARE(p.value("progress").typeId(), QMetaType::Double);
    QCOMPARE(p.value("count").typeId(), QMetaType::LongLong);
    const QString seen = QStringList{QString::number(p.value("progress").toDouble()),
                                     p.value("progress-visible").toBool() ? "bar" : "-",
                                     QString::number(p.value("count").toLongLong()),
                                     p.value("count-visible").toBool() ? "badge" : "-",
                                     p.value("urgent").toBool() ? "urgent" : "calm"}
                             .join(' ');
    QCOMPARE(seen, properties);
}

// What the application side sends is what the shell reads, held in range on the way.
void TestTaskbar::argumentRoundTrip()
{
    for (const TaskbarValue &value : {TaskbarValue(), TaskbarValue::of(State::normal, 250, 2), TaskbarValue::of(State::paused, 1000, 0),
                                      TaskbarValue::of(State::error, 0, 150), TaskbarValue::of(State::indeterminate, 0, 1)})
        QCOMPARE(parseTaskbarArgument(taskbarArgument(value)), std::optional(value));
    QCOMPARE(TaskbarValue::of(State::normal, 4000, -2), TaskbarValue::of(State::normal, 1000, 0));
    QCOMPARE(TaskbarValue::of(State::none, 500, 3), TaskbarValue());
    QCOMPARE(TaskbarValue::of(State::indeterminate, 500, 3).permille(), 0);
}

void TestTaskbar::nothingAfterTheEndClearedIt()
{
    auto *taskbar = new RecordingTaskbar;
    ShellWindow window(false, std::make_unique<RecordingTray>(), std::unique_ptr<TaskbarHost>(taskbar));
    window.createNative();
    AppSide app(window.applicationEnd());
    for (const QVariantMap &argument : {call("normal", "100", "1"), call("bogus", "0", "0"), call("normal", "300", "1")})
        QCOMPARE(app.call(QStringLiteral("setProgress"), argument).kind, channel::Reply::Kind::Success);
    QCOMPARE(taskbar->shown, (QList<TaskbarValue>{TaskbarValue::of(State::normal, 100, 1), TaskbarValue::of(State::normal, 300, 1)}));

    // The program ends: the entry is cleared once; an update still on its way sets nothing, a
    // button made anew shows nothing either.
    window.exitProgram();
    QCOMPARE(taskbar->shown.size(), 3);
    QCOMPARE(taskbar->shown.last(), TaskbarValue());
    window.taskbar().set(TaskbarValue::of(State::normal, 600, 1));
    window.taskbar().recreated();
    window.taskbar().clear();
    QCOMPARE(taskbar->shown.size(), 3);
    QVERIFY(taskbar->recreatedWith.isEmpty());
}

void TestTaskbar::buttonMadeAnewGetsTheLastValue()
{
    auto *taskbar = new RecordingTaskbar;
    NativeWindow window(false, std::make_unique<RecordingTray>(), std::unique_ptr<TaskbarHost>(taskbar));
    window.createNative();
    AppSide app(window.applicationEnd());
    QCOMPARE(app.call(QStringLiteral("setProgress"), call("paused", "420", "2")).kind, channel::Reply::Kind::Success);
#ifdef Q_OS_WIN
    // The system's own message, as Explorer sends it to the window.
    // The system's message as the window's procedure hands it on (the suites run without the
    // system's windows, so it is handed on here).
    MSG message{};
    message.message = win::taskbarButtonCreatedMessage();
    qintptr result = -1;
    QVERIFY(window.nativeEvent("windows_generic_MSG", &message, &result));
    QCOMPARE(result, qintptr(0));
#else
    window.taskbar().recreated();
#endif
    QCOMPARE(taskbar->recreatedWith, QList<TaskbarValue>{TaskbarValue::of(State::paused, 420, 2)});
}

QTEST_MAIN(TestTaskbar)
#include "tst_taskbar.moc"

// The taskbar entry's progress as the window channel receives it: what a call says, what the
// launcher-entry signal carries for it, and that only changes reach the system.
#include "app_side.h"
#include "recording_tray.h"
#include "shell_window.h"
#include "taskbar.h"

#include <QtTest>

namespace {
// Follows a progress call from its argument map to what the system is told. One test runs
// parseTaskbarProgress and launcherEntryProperties in turn and compares the five properties as one
// line of text. The other sends calls through a ShellWindow's channel into RecordingTaskbar, which
// keeps the values handed to show() in order, so the length of its list tells how many calls
// reached the host.
class RecordingTaskbar final : public TaskbarHost
{
public:
    QList<TaskbarProgress> shown;
    void show(const TaskbarProgress &progress) override { shown.append(progress); }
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
    void onlyChangesReachTheSystem();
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
    const std::optional<TaskbarProgress> progress = parseTaskbarProgress(argument);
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

void TestTaskbar::onlyChangesReachTheSystem()
{
    // The window takes ownership; the raw pointer stays good for reading as long as the window
    // lives.
    auto *taskbar = new RecordingTaskbar;
    ShellWindow window(false, std::make_unique<RecordingTray>(), std::unique_ptr<TaskbarHost>(taskbar));
    window.createNative();
    AppSide app(window.applicationEnd());
    // Six calls, three recorded: 100 once although it is sent twice, then 300, then a single none.
    // The unknown state is answered with success too, though nothing is shown for it.
    for (const QVariantMap &argument : {call("normal", "100", "1"), call("normal", "100", "1"), call("normal", "300", "1"),
                                        call("bogus", "0", "0"), call("none", "0", "0"), call("none", "0", "0")})
        QCOMPARE(app.call(QStringLiteral("setProgress"), argument).kind, channel::Reply::Kind::Success);
    QCOMPARE(taskbar->shown.size(), 3);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(taskbar->shown.at(0), (TaskbarProgress{TaskbarProgress::State::normal, 100, 1}));
    QCOMPARE(taskbar->shown.at(1).permille, 300);
    QCOMPARE(taskbar->shown.at(2), TaskbarProgress{});
}

QTEST_MAIN(TestTaskbar)
#include "tst_taskbar.moc"

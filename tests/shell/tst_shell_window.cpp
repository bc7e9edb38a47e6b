// The main window and the native side of the window channel, driven by scripted calls.
#include "app_side.h"
#include "recording_tray.h"
#include "shell_window.h"

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(channel::Reply::Kind)

namespace {

// Counts the presses that reach the application's content.
class Content final : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// A window with its content and a recording tray, as the program builds it.
struct Fixture {
    explicit Fixture(bool hidden = false)
        : tray(new RecordingTray), window(new ShellWindow(hidden, std::unique_ptr<TrayHost>(tray)))
    {
        window->createNative();
        window->setContent(content = new Content);
        app = std::make_unique<AppSide>(window->applicationEnd());
    }
    ~Fixture() { delete window; }

    RecordingTray *tray;
    QPointer<ShellWindow> window;
    Content *content;
    std::unique_ptr<AppSide> app;
};

QVariant noValue() { return {}; }

// Runs `act` on the window's file dialog once it is open; the call that opens it arrives
// later on the event loop.
void whenDialogOpens(QWidget *owner, std::function<void(QFileDialog *)> act)
{
    auto *poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, owner, [owner, poll, act] {
        auto *dialog = owner->findChild<QFileDialog *>();
        if (!dialog || !dialog->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        act(dialog);
    });
    poll->start(10);
}

} // namespace

class TestShellWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replies_data();
    void replies();
    void toggleMaximizeTwice();
    void trayThroughTheChannel();
    void systemTrayMenu();
    void notices();
    void close_data();
    void close();
    void exitDestroysTheWindow();
    void firstShow_data();
    void firstShow();
    void showAndHide();
    void dropSendsOneEvent();
    void edgeBandBelongsToTheFrame();
    void followsThePointerWhereTheSystemDeclines_data();
    void followsThePointerWhereTheSystemDeclines();
    void noMoveOnceTheButtonIsUp();
    void folderDialog();
    void filesDialog();
};

void TestShellWindow::replies_data()
{
    using K = channel::Reply::Kind;
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<K>("kind");
    QTest::addColumn<QVariant>("value");
    const QVariant null = noValue();
    QTest::newRow("startDrag") << "startDrag" << null << K::Success << null;
    QTest::newRow("minimize") << "minimize" << null << K::Success << null;
    QTest::newRow("isMaximized") << "isMaximized" << null << K::Success << QVariant(false);
    QTest::newRow("close") << "close" << null << K::Success << null;
    QTest::newRow("show") << "show" << null << K::Success << null;
    QTest::newRow("hide") << "hide" << null << K::Success << null;
    QTest::newRow("setHideOnClose") << "setHideOnClose" << QVariant(false) << K::Success << null;
    QTest::newRow("setHideOnClose with a text") << "setHideOnClose" << QVariant("non") << K::Success << null;
    QTest::newRow("setTray") << "setTray" << QVariant(true) << K::Success << null;
    QTest::newRow("setTray without argument") << "setTray" << null << K::Success << null;
    QTest::newRow("setTooltip") << "setTooltip" << QVariant("Fenu") << K::Success << null;
    QTest::newRow("setTooltip with a list") << "setTooltip" << QVariant(QVariantList{"a"}) << K::Success << null;
    QTest::newRow("notify") << "notify" << QVariant(QVariantMap{{"title", "t"}, {"body", "b"}}) << K::Success << null;
    QTest::newRow("notify with a text") << "notify" << QVariant("t") << K::Success << null;
    QTest::newRow("isStartHidden") << "isStartHidden" << null << K::Success << QVariant(false);
    QTest::newRow("unknown name") << "resize" << null << K::NotImplemented << null;
    QTest::newRow("wrong case") << "ToggleMaximize" << null << K::NotImplemented << null;
    QTest::newRow("all lower case") << "ismaximized" << null << K::NotImplemented << null;
    QTest::newRow("trailing space") << "close " << null << K::NotImplemented << null;
    QTest::newRow("empty name") << "" << null << K::NotImplemented << null;
}

void TestShellWindow::replies()
{
    QFETCH(QString, method);
    QFETCH(QVariant, argument);
    QFETCH(channel::Reply::Kind, kind);
    QFETCH(QVariant, value);
    Fixture f;
    const channel::Reply reply = f.app->call(method, argument);
    QCOMPARE(reply.kind, kind);
    QCOMPARE(reply.value, value);
}

void TestShellWindow::toggleMaximizeTwice()
{
    Fixture f;
    f.window->show();
    QCOMPARE(f.app->call("toggleMaximize").value, QVariant(true));
    QVERIFY(f.window->isMaximized());
    QCOMPARE(f.app->call("isMaximized").value, QVariant(true));
    QCOMPARE(f.app->call("toggleMaximize").value, QVariant(false));
    QVERIFY(!f.window->isMaximized());
    QCOMPARE(f.app->eventNames(), (QStringList{"maximized", "maximized"}));
    QCOMPARE(f.app->events[0].argument, QVariant(true));
    QCOMPARE(f.app->events[1].argument, QVariant(false));

    // Minimising and restoring does not flip the reported state.
    f.app->call("minimize");
    f.app->call("show");
    QCOMPARE(f.app->events.size(), 2);
}

void TestShellWindow::trayThroughTheChannel()
{
    Fixture f;
    f.app->call("setTooltip", QString(200, QLatin1Char('x')));
    f.app->call("setTray", true);
    f.app->call("setTray", true);
    QCOMPARE(f.tray->adds, 1);
    QCOMPARE(f.tray->tooltips, QStringList{QString(127, QLatin1Char('x'))});
    f.app->call("setTray", QStringLiteral("oui"));
    QVERIFY(!f.tray->shown);
    f.app->call("setTray", true);
    QCOMPARE(f.tray->adds, 2);
    QCOMPARE(f.tray->tooltips.last(), QString(127, QLatin1Char('x')));

    // Menu commands reach the application as "tray" events and do not show the window.
    Q_EMIT f.tray->commandChosen(QStringLiteral("downloads"));
    f.app->call("isMaximized");
    QCOMPARE(f.app->eventNames(), QStringList{"tray"});
    QCOMPARE(f.app->events[0].argument, QVariant("downloads"));
    QVERIFY(!f.window->isVisible());
    Q_EMIT f.tray->openRequested();
    QVERIFY(f.window->isVisible());
}

void TestShellWindow::systemTrayMenu()
{
    ShellWindow window(false);
    window.createNative();
    AppSide app(window.applicationEnd());
    auto *host = qobject_cast<SystemTrayHost *>(&window.trayHost());
    QVERIFY(host);
    const QList<QAction *> actions = host->menu()->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions[0]->text(), QStringLiteral("Ouvrir Fenu"));
    QCOMPARE(actions[1]->text(), QStringLiteral("Ouvrir le dossier de réception"));
    QVERIFY(actions[2]->isSeparator());
    QCOMPARE(actions[3]->text(), QStringLiteral("Quitter Fenu"));
    QCOMPARE(host->menu()->defaultAction(), actions[0]);

    actions[1]->trigger();
    actions[3]->trigger();
    app.call("isMaximized");
    QCOMPARE(app.eventNames(), (QStringList{"tray", "tray"}));
    QCOMPARE(app.events[0].argument, QVariant("downloads"));
    QCOMPARE(app.events[1].argument, QVariant("quit"));
    QVERIFY(!window.isVisible());

    Q_EMIT host->icon()->activated(QSystemTrayIcon::Context);
    QVERIFY(!window.isVisible());
    Q_EMIT host->icon()->activated(QSystemTrayIcon::Trigger);
    QVERIFY(window.isVisible());
    window.hide();
    actions[0]->trigger();
    QVERIFY(window.isVisible());
}

void TestShellWindow::notices()
{
    Fixture f;
    const QVariantMap notice{{"title", QString(80, QLatin1Char('t'))}, {"body", "Terminé : photo.jpg"}};
    QVERIFY(f.app->call("notify", notice).isSuccess());
    QVERIFY(f.tray->balloons.isEmpty());

    f.app->call("setTray", true);
    f.app->call("notify", notice);
    f.app->call("notify", QVariantMap{{"title", QVariantList{"x"}}});
    f.app->call("notify", QStringLiteral("pas une carte"));
    QCOMPARE(f.tray->balloons.size(), 2);
    QCOMPARE(f.tray->balloons[0].title, QString(63, QLatin1Char('t')));
    QCOMPARE(f.tray->balloons[0].body, QStringLiteral("Terminé : photo.jpg"));
    QCOMPARE(f.tray->balloons[1].title, QString());
    QCOMPARE(f.tray->balloons[1].body, QString());
}

void TestShellWindow::close_data()
{
    QTest::addColumn<bool>("trayAccepts");
    QTest::addColumn<QVariant>("hideOnClose");  // sent unless null
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("visibleAfter");
    QTest::newRow("tray on, hide on close by default") << true << QVariant() << "hidden" << false;
    QTest::newRow("tray on, hide on close off") << true << QVariant(false) << "quitRequested" << true;
    QTest::newRow("tray on, non-boolean leaves hiding on") << true << QVariant("false") << "hidden" << false;
    QTest::newRow("tray refused by the system") << false << QVariant(true) << "quitRequested" << true;
}

void TestShellWindow::close()
{
    QFETCH(bool, trayAccepts);
    QFETCH(QVariant, hideOnClose);
    QFETCH(QString, event);
    QFETCH(bool, visibleAfter);
    Fixture f;
    f.tray->accepts = trayAccepts;
    f.window->show();
    if (hideOnClose.isValid())
        f.app->call("setHideOnClose", hideOnClose);
    f.app->call("setTray", true);
    QVERIFY(f.app->call("close").isSuccess());
    QTRY_COMPARE(f.app->eventNames(), QStringList{event});
    QCOMPARE(f.app->events[0].argument, QVariant(true));
    QCOMPARE(f.window->isVisible(), visibleAfter);
    QVERIFY(f.window);
}

void TestShellWindow::exitDestroysTheWindow()
{
    Fixture f;
    // The window owns the tray: its record is read through the shared count once both are gone.
    const std::shared_ptr<int> removes = f.tray->removes;
    f.window->show();
    f.app->call("setTray", true);
    f.app->call("exit");
    QTRY_VERIFY(!f.window);
    QCOMPARE(*removes, 1);
    QVERIFY(f.app->events.isEmpty());
}

void TestShellWindow::firstShow_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("normal start shows the window") << false;
    QTest::newRow("--hidden keeps it invisible") << true;
}

void TestShellWindow::firstShow()
{
    QFETCH(bool, hidden);
    Fixture f(hidden);
    QVERIFY(!f.window->isVisible());
    f.window->showWhenReady();
    QTest::qWait(50);
    QCOMPARE(f.window->isVisible(), !hidden);
    QCOMPARE(f.app->call("isStartHidden").value, QVariant(hidden));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Fenu"));
    QCOMPARE(f.window->geometry(), QRect(10, 10, 1200, 780));
    QCOMPARE(f.content->geometry(), f.window->rect());
}

void TestShellWindow::showAndHide()
{
    Fixture f(true);
    f.app->call("show");
    QVERIFY(f.window->isVisible());
    f.app->call("minimize");
    QVERIFY(f.window->isMinimized());
    f.app->call("show");
    QVERIFY(!f.window->isMinimized());
    f.app->call("hide");
    QVERIFY(!f.window->isVisible());
}

void TestShellWindow::dropSendsOneEvent()
{
    Fixture f(true);
    QTemporaryDir dir;
    const QStringList paths{dir.filePath("b.txt"), dir.filePath("a.txt"), dir.filePath("dossier")};
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1]), QUrl::fromLocalFile(paths[2])});
    QWindow *handle = f.window->windowHandle();

    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &drop);
    QVERIFY(drop.isAccepted());
    f.app->call("isMaximized");
    QCOMPARE(f.app->eventNames(), QStringList{"drop"});
    QStringList expected;
    for (const QString &path : paths)
        expected.append(QDir::toNativeSeparators(path));
    QCOMPARE(f.app->events[0].argument.toStringList(), expected);
    QVERIFY(f.window->isVisible());

    // Text is not a file: the window leaves it to the content.
    QMimeData text;
    text.setText(QStringLiteral("bonjour"));
    QDragEnterEvent textEnter(QPoint(400, 300), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &textEnter);
    QVERIFY(!textEnter.isAccepted());
    f.app->call("isMaximized");
    QCOMPARE(f.app->events.size(), 1);
}

void TestShellWindow::edgeBandBelongsToTheFrame()
{
#ifdef Q_OS_WIN
    QSKIP("Windows answers the edges through its own hit test, which win_frame runs");
#endif
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    QCOMPARE(f.window->resizeEdgesAt({3, 3}), Qt::TopEdge | Qt::LeftEdge);
    QCOMPARE(f.window->resizeEdgesAt({600, 5}), Qt::TopEdge);
    QCOMPARE(f.window->resizeEdgesAt({600, 6}), Qt::Edges());
    QCOMPARE(f.window->resizeEdgesAt({1194, 400}), Qt::RightEdge);
    QCOMPARE(f.window->resizeEdgesAt({1199, 779}), Qt::BottomEdge | Qt::RightEdge);

    QWindow *handle = f.window->windowHandle();
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(2, 400));
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(600, 777));
    QCOMPARE(f.content->presses, 0);
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(600, 400));
    QCOMPARE(f.content->presses, 1);

    // A maximised window has no band: the edge pixels are content.
    f.app->call("toggleMaximize");
    QCOMPARE(f.window->resizeEdgesAt({0, 0}), Qt::Edges());
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(f.content->presses, 2);
}

// The offscreen platform declines system moves and resizes, as a window system without them
// would: the window then follows the pointer itself, and only while the button is held.
void TestShellWindow::followsThePointerWhereTheSystemDeclines_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("askedByTheTitleBar");
    QTest::addColumn<QMargins>("moved");  // how far each edge goes for a drag by (40, 30)
    QTest::newRow("move from the title bar") << QPoint(600, 20) << true << QMargins(40, 30, 40, 30);
    QTest::newRow("resize from the bottom right corner") << QPoint(1198, 778) << false << QMargins(0, 0, 40, 30);
    QTest::newRow("resize from the left edge") << QPoint(2, 400) << false << QMargins(40, 0, 0, 0);
    QTest::newRow("resize from the top edge") << QPoint(600, 1) << false << QMargins(0, 30, 0, 0);
}

void TestShellWindow::followsThePointerWhereTheSystemDeclines()
{
#ifdef Q_OS_WIN
    QSKIP("Windows answers the edges through its own hit test, which win_frame runs");
#endif
    QFETCH(QPoint, press);
    QFETCH(bool, askedByTheTitleBar);
    QFETCH(QMargins, moved);
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    QWindow *handle = f.window->windowHandle();
    const QRect start = f.window->geometry();

    QTest::mousePress(handle, Qt::LeftButton, {}, press);
    if (askedByTheTitleBar)
        f.app->call("startDrag");
    QVERIFY(f.window->followsPointer());
    QTest::mouseMove(handle, press + QPoint(40, 30));
    const QRect dragged = start.adjusted(moved.left(), moved.top(), moved.right(), moved.bottom());
    QCOMPARE(f.window->geometry(), dragged);

    // Let go, the pointer goes on alone.
    const QPoint last = press + QPoint(40, 30) - QPoint(moved.left(), moved.top());
    QTest::mouseRelease(handle, Qt::LeftButton, {}, last);
    QVERIFY(!f.window->followsPointer());
    QTest::mouseMove(handle, last + QPoint(25, 25));
    QCOMPARE(f.window->geometry(), dragged);
}

// The title bar asks for the move at its first motion; if the button is up when the call
// arrives, nothing may start, or the window would stay on the pointer.
void TestShellWindow::noMoveOnceTheButtonIsUp()
{
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    QWindow *handle = f.window->windowHandle();
    const QRect start = f.window->geometry();
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(600, 20));
    f.app->call("startDrag");
    QVERIFY(!f.window->followsPointer());
    QTest::mouseMove(handle, QPoint(700, 120));
    QCOMPARE(f.window->geometry(), start);
}

void TestShellWindow::folderDialog()
{
    Fixture f;
    QString label, title;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    whenDialogOpens(f.window, [&](QFileDialog *dialog) {
        label = dialog->labelText(QFileDialog::Accept);
        title = dialog->windowTitle();
        mode = dialog->fileMode();
        dialog->reject();
    });
    const channel::Reply reply = f.app->call("pickFolder", QStringLiteral("Dossier de réception"));
    QCOMPARE(label, QStringLiteral("Choisir ce dossier"));
    QCOMPARE(title, QStringLiteral("Dossier de réception"));
    QCOMPARE(mode, QFileDialog::Directory);
    QVERIFY(reply.isSuccess());
    QCOMPARE(reply.value.typeId(), QMetaType::QVariantList);
    QVERIFY(reply.value.toList().isEmpty());
}

void TestShellWindow::filesDialog()
{
    QTemporaryDir dir;
    for (const char *name : {"a.txt", "b.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Fixture f;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    whenDialogOpens(f.window, [&](QFileDialog *dialog) {
        mode = dialog->fileMode();
        dialog->setDirectory(dir.path());
        // Typed as the user would: selectFile leaves a focused name field alone.
        auto *names = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(names);
        names->setText(QStringLiteral("\"a.txt\" \"b.txt\""));
        QMetaObject::invokeMethod(dialog, "done", Q_ARG(int, QDialog::Accepted));
    });
    const channel::Reply reply = f.app->call("pickFiles");
    QCOMPARE(mode, QFileDialog::ExistingFiles);
    QStringList chosen;
    for (const QVariant &path : reply.value.toList())
        chosen.append(path.toString());
    chosen.sort();
    QCOMPARE(chosen, (QStringList{QDir::toNativeSeparators(dir.filePath("a.txt")),
                                  QDir::toNativeSeparators(dir.filePath("b.txt"))}));
}

QTEST_MAIN(TestShellWindow)
#include "tst_shell_window.moc"

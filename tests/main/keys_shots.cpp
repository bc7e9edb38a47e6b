// Window pictures of the quick switcher and of the shortcuts sheet against a running
// development agent (FENU_HOME set to a served demo home): FENU_APPEARANCE=light|dark
// keys_shots <folder> saves switcher-<appearance>.png and shortcuts-<appearance>.png.
#include "dialog_shot.h"
#include "main/fenu_app.h"
#include "main/quick_switcher.h"
#include "main/shell.h"
#include "main/shortcuts.h"
#include "main/page_slots.h"
#include "window/app_window.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>


int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    prepareApplication(application);
    AppWindow::instance().init(nullptr);
    QTextStream err(stderr);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString suffix = qEnvironmentVariable("FENU_APPEARANCE", QStringLiteral("light"));
    QDir().mkpath(dir);

    FenuApp window;
    window.resize(1200, 800);
    window.show();
    Shell *shell = window.shell();
    if (!QTest::qWaitFor([&] { return shell->state() == AgentState::ready && !shell->friendNames().isEmpty(); }, 20000)) {
        err << "the pages never came\n";
        return 1;
    }
    QTest::qWait(1500);   // the share lists arrive
    showQuickSwitcher(*shell);
    QTest::qWait(100);
    if (auto *query = window.findChild<QLineEdit *>(QStringLiteral("query")))
        QTest::keyClicks(query, QStringLiteral("pho"));
    bool saved = saveWithDialog(window, "quickSwitcher", dir + QStringLiteral("/switcher-") + suffix + QStringLiteral(".png"));
    if (auto *open = window.findChild<QDialog *>(QStringLiteral("quickSwitcher")))
        open->reject();
    showShortcutSheet(shell);
    saved = saveWithDialog(window, "shortcutSheet", dir + QStringLiteral("/shortcuts-") + suffix + QStringLiteral(".png"))
        && saved;
    return saved ? 0 : 1;
}

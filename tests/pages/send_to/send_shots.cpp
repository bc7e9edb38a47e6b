// Window pictures of the send dialog against a running development agent (FENU_HOME set to a
// served demo home): FENU_APPEARANCE=light|dark send_shots <folder> saves send-<appearance>.png
// (the shares the files may go to) and send-folder-<appearance>.png (a folder chosen inside a
// share the user may write into).
#include "dialog_shot.h"
#include "main/fenu_app.h"
#include "main/shell.h"
#include "pages/send_to/send_dialog.h"
#include "window/app_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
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
    QTemporaryDir files;
    QStringList paths;
    for (const char *name : {"Compte rendu de la réunion.pdf", "Photo de groupe.jpg", "Liste.txt"}) {
        QFile file(files.filePath(QString::fromUtf8(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
        paths.append(file.fileName());
    }

    FenuApp window;
    window.resize(1200, 800);
    window.show();
    Shell *shell = window.shell();
    if (!QTest::qWaitFor([&] { return shell->state() == AgentState::ready; }, 20000)) {
        err << "the pages never came\n";
        return 1;
    }
    showSendDialog(shell, paths);
    auto *dialog = window.findChild<SendDialog *>(QStringLiteral("sendDialog"));
    auto *list = dialog ? dialog->findChild<QListWidget *>(QStringLiteral("targets")) : nullptr;
    if (!list || !QTest::qWaitFor([&] { return list->count() > 0; }, 10000)) {
        err << "the shares never came\n";
        return 1;
    }
    bool saved = saveWithDialog(window, "sendDialog", dir + QStringLiteral("/send-") + suffix + QStringLiteral(".png"));
    // Into the first share the user may write into and a folder of it.
    auto *query = dialog->findChild<QLineEdit *>(QStringLiteral("query"));
    QTest::keyClicks(query, QStringLiteral("documents"));
    QTest::keyClick(query, Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return dialog->inFolders() && list->count() > 0; }, 10000)) {
        err << "the folders never came\n";
        return 1;
    }
    saved = saveWithDialog(window, "sendDialog", dir + QStringLiteral("/send-folder-") + suffix + QStringLiteral(".png"))
        && saved;
    return saved ? 0 : 1;
}

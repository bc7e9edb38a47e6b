#include "main/fenu_app.h"

#include "main/file_handover.h"
#include "main/shell.h"
#include "theme/theme.h"
#include "window/app_window.h"
#include "window/title_bar.h"

#include <QApplication>
#include <QVBoxLayout>

FenuApp::FenuApp(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fenuApp"));
    _shell = new Shell(this);
    new FileHandover(*_shell, AppWindow::instance(), _shell);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_shell);
    // The title bar lies over the top of the whole window, sidebar included.
    _titleBar = new TitleBar(AppWindow::instance(), this);
    _titleBar->raise();
}

void FenuApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _titleBar->setGeometry(0, 0, width(), _titleBar->height());
    _titleBar->raise();
}

void prepareApplication(QApplication &application)
{
    QApplication::setApplicationName(QStringLiteral("Fenu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Fenu"));
    QApplication::setApplicationVersion(QStringLiteral(FENU_VERSION));
    // Ties the window to the menu entry where the window system asks by name (Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.fenu.Fenu"));
    buildTheme(application);
}

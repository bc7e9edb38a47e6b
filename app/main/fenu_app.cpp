#include "main/fenu_app.h"

#include "main/shell.h"
#include "theme/theme.h"

#include <QApplication>
#include <QVBoxLayout>

FenuApp::FenuApp(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fenuApp"));
    _shell = new Shell(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_shell);
}

void prepareApplication(QApplication &application)
{
    QApplication::setApplicationName(QStringLiteral("Fenu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Fenu"));
    QApplication::setApplicationVersion(QStringLiteral(FENU_VERSION));
    buildTheme(application);
}

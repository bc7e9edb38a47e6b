#include "main/fenu_app.h"

#include "contours/contours.h"
#include "main/shell.h"
#include "theme/theme.h"

#include <QApplication>
#include <QVBoxLayout>

FenuApp::FenuApp(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fenuApp"));
    auto *background = new ContoursBackground(this);
    _shell = new Shell(background);
    background->setChild(_shell);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(background);
}

void prepareApplication(QApplication &application)
{
    QApplication::setApplicationName(QStringLiteral("Fenu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Fenu"));
    QApplication::setApplicationVersion(QStringLiteral(FENU_VERSION));
    buildTheme(application);
}

#pragma once

#include <QWidget>

class Shell;
class QApplication;

// The application's root: the contour background with the root screen over it.
class FenuApp : public QWidget
{
    Q_OBJECT
public:
    explicit FenuApp(QWidget *parent = nullptr);
    Shell *shell() const { return _shell; }

private:
    Shell *_shell;
};

// Prepares the toolkit for the application: theme, fonts, names.
void prepareApplication(QApplication &application);

#pragma once

#include <QWidget>

class Shell;
class TitleBar;
class QApplication;

// The application's root: the contour background with the root screen over it.
class FenuApp : public QWidget
{
    Q_OBJECT
public:
    explicit FenuApp(QWidget *parent = nullptr);
    Shell *shell() const { return _shell; }
    TitleBar *titleBar() const { return _titleBar; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Shell *_shell;
    TitleBar *_titleBar;
};

// Prepares the toolkit for the application: theme, fonts, names.
void prepareApplication(QApplication &application);

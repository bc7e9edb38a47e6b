#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

class QAbstractButton;
class QLineEdit;

// One request per click: an action run from its controls, which stay busy from the click (or
// Enter in its field) until the action has its answer or its failure. A trigger meanwhile does
// nothing, so a double click or a second Enter never sends twice. It lives as long as the
// first control it was made for.
class GuardedAction : public QObject {
    Q_OBJECT
public:
    using Run = std::function<QCoro::Task<>()>;
    GuardedAction(QAbstractButton *button, Run run);

    // Another control for the same action: a second button, or a field where Enter runs it.
    GuardedAction *alsoOn(QAbstractButton *button);
    GuardedAction *alsoOnEnter(QLineEdit *field);

    bool running() const { return _running; }
    // Runs the action unless it is running already.
    QCoro::Task<> trigger();

private:
    void _setBusy(bool busy);

    Run _run;
    bool _running = false;
    QList<QPointer<QAbstractButton>> _buttons;
    QList<bool> _wasEnabled;
    // The button that had the keyboard when it turned busy, and where the keyboard went then.
    QPointer<QWidget> _focused;
    QPointer<QWidget> _focusWentTo;
};

// An action with nothing left to do, for a control whose item has gone by the time it is used.
QCoro::Task<> nothingToDo();

// Connects the button's clicks to the action, guarded as above.
GuardedAction *guardAction(QAbstractButton *button, GuardedAction::Run run);

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class GuardedItems;
class QAbstractButton;
class QAction;
class QLineEdit;

// One request per click: an action run from its controls, which stay busy from the click (or
// Enter in its field, or the entry chosen in the menu a control opened) until the action has its
// answer or its failure. A trigger meanwhile does nothing, so a double click or a second Enter
// never sends twice. It lives as long as the first control it was made for.
class GuardedAction : public QObject {
    Q_OBJECT
public:
    using Run = std::function<QCoro::Task<>()>;
    // Without a run of its own, the button's clicks are left to the caller (a button that opens
    // a menu) and the action runs what its entries hand it.
    GuardedAction(QAbstractButton *button, Run run);

    // Another control for the same action: a second button, or a field where Enter runs it.
    GuardedAction *alsoOn(QAbstractButton *button);
    GuardedAction *alsoOnEnter(QLineEdit *field);
    // A menu entry that runs `run` under this action: its controls are busy until it is done.
    GuardedAction *entry(QAction *action, Run run);
    // For the controls of a row the list hands from item to item: the busy state is the item's,
    // kept by `items` (the page's) under the key `key` gives for the item the row shows now, so
    // it stays with the item across rebinds and rebuilt buttons, and never passes to the next one.
    GuardedAction *keyed(GuardedItems *items, std::function<QString()> key);
    // The controls show the state of the item the row shows now (called once a row is rebound).
    void sync();

    bool running() const { return _running; }
    // Runs the action unless it is running already.
    QCoro::Task<> trigger();
    // Runs `run` in place of the action's own, under the same guard.
    QCoro::Task<> trigger(Run run);

private:
    void _setBusy(bool busy);

    Run _run;
    bool _running = false;   // keyed: what the controls show
    QPointer<GuardedItems> _items;
    std::function<QString()> _key;
    QList<QPointer<QAbstractButton>> _buttons;
    QList<bool> _wasEnabled;
    // The button that had the keyboard when it turned busy, and where the keyboard went then.
    QPointer<QWidget> _focused;
    QPointer<QWidget> _focusWentTo;
};

// One request per item, for controls a list paints and cannot disable one by one: an item's
// action does nothing while an action of the same item is out. The list paints the item's
// controls busy while running(key) holds, and repaints on changed().
class GuardedItems : public QObject {
    Q_OBJECT
public:
    explicit GuardedItems(QObject *parent) : QObject(parent) {}
    bool running(const QString &key) const { return _running.contains(key); }
    // Runs `run` unless an action of that item is running already.
    QCoro::Task<> trigger(QString key, GuardedAction::Run run);

Q_SIGNALS:
    void changed();

private:
    QSet<QString> _running;
};

// Keys every action of a new row as keyed() does, with the key of the item the row shows.
void keyGuards(QWidget *row, GuardedItems *items, const std::function<QString()> &key);
// Once a recycled row shows another item: its keyed actions show that item's state.
void syncGuards(QWidget *row);

// An action with nothing left to do, for a control whose item has gone by the time it is used.
QCoro::Task<> nothingToDo();

// Connects the button's clicks to the action, guarded as above.
GuardedAction *guardAction(QAbstractButton *button, GuardedAction::Run run);
// A button that opens a menu: its clicks still open the menu; the entries given to the returned
// action with entry() keep the button busy until their answer comes back.
GuardedAction *guardMenu(QAbstractButton *button);

#include "pages/common/guarded_action.h"

#include "theme/buttons.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace {
// Runs the action, then `done` whatever the outcome unless the guard has gone meanwhile; a
// failure goes on to the caller after it.
QCoro::Task<> runThen(QPointer<QObject> guard, GuardedAction::Run run, std::function<void()> done)
{
    std::exception_ptr failure;
    try {
        co_await run();
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard)
        done();
    if (failure)
        std::rethrow_exception(failure);
}
} // namespace

GuardedAction::GuardedAction(QAbstractButton *button, Run run) : QObject(button), _run(std::move(run))
{
    alsoOn(button);
}

GuardedAction *GuardedAction::alsoOn(QAbstractButton *button)
{
    _buttons.append(button);
    _wasEnabled.append(true);
    if (_run)
        connect(button, &QAbstractButton::clicked, this, [this] { trigger(); });
    return this;
}

GuardedAction *GuardedAction::alsoOnEnter(QLineEdit *field)
{
    connect(field, &QLineEdit::returnPressed, this, [this] { trigger(); });
    return this;
}

GuardedAction *GuardedAction::entry(QAction *action, Run run)
{
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] { trigger(run); });
    return this;
}

GuardedAction *GuardedAction::keyed(GuardedItems *items, std::function<QString()> key)
{
    _items = items;
    _key = std::move(key);
    connect(items, &GuardedItems::changed, this, &GuardedAction::sync);
    sync();
    return this;
}

void GuardedAction::sync()
{
    if (!_key)
        return;
    const bool busy = _items && _items->running(_key());
    if (busy == _running)
        return;
    _running = busy;
    _setBusy(busy);
}

QCoro::Task<> GuardedAction::trigger() { return trigger(_run); }

QCoro::Task<> GuardedAction::trigger(Run run)
{
    if (_key) {
        // The item's guard, not this control's: the controls follow through changed().
        if (!_items || !run)
            return nothingToDo();
        return _items->trigger(_key(), std::move(run));
    }
    if (_running || !run)
        return nothingToDo();
    _running = true;
    _setBusy(true);
    return runThen(this, std::move(run), [this] {
        _running = false;
        _setBusy(false);
    });
}

void GuardedAction::_setBusy(bool busy)
{
    if (busy) {
        QWidget *before = QApplication::focusWidget();
        _focused = nullptr;
        for (qsizetype i = 0; i < _buttons.size(); ++i) {
            QAbstractButton *b = _buttons.at(i);
            if (!b)
                continue;
            _wasEnabled[i] = b->isEnabled();
            // Left to Qt, the keyboard would pass to the next control in the chain, maybe another
            // action ("Annuler" after "Mettre en pause") that one more Space would press: it rests
            // nowhere until the answer, and comes back then.
            if (b == before) {
                _focused = b;
                b->clearFocus();
            }
            if (auto *push = qobject_cast<QPushButton *>(b))
                setButtonBusy(push, true);
            else
                b->setEnabled(false);
        }
        _focusWentTo = _focused ? QApplication::focusWidget() : nullptr;
        return;
    }
    for (qsizetype i = 0; i < _buttons.size(); ++i) {
        QAbstractButton *b = _buttons.at(i);
        if (!b)
            continue;
        if (auto *push = qobject_cast<QPushButton *>(b))
            setButtonBusy(push, false);
        b->setEnabled(_wasEnabled.at(i));
    }
    // The keyboard comes back to the button it left, unless the user has moved it since.
    if (_focused && _focused->isEnabled() && QApplication::focusWidget() == _focusWentTo)
        _focused->setFocus(Qt::OtherFocusReason);
    _focused = nullptr;
}

QCoro::Task<> GuardedItems::trigger(QString key, GuardedAction::Run run)
{
    if (_running.contains(key) || !run)
        return nothingToDo();
    _running.insert(key);
    Q_EMIT changed();
    return runThen(this, std::move(run), [this, key] {
        _running.remove(key);
        Q_EMIT changed();
    });
}

void keyGuards(QWidget *row, GuardedItems *items, const std::function<QString()> &key)
{
    for (GuardedAction *action : row->findChildren<GuardedAction *>())
        action->keyed(items, key);
}

void syncGuards(QWidget *row)
{
    for (GuardedAction *action : row->findChildren<GuardedAction *>())
        action->sync();
}

QCoro::Task<> nothingToDo() { co_return; }

GuardedAction *guardAction(QAbstractButton *button, GuardedAction::Run run) { return new GuardedAction(button, std::move(run)); }

GuardedAction *guardMenu(QAbstractButton *button) { return new GuardedAction(button, nullptr); }

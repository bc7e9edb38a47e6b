#include "pages/common/guarded_action.h"

#include "theme/buttons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

GuardedAction::GuardedAction(QAbstractButton *button, Run run) : QObject(button), _run(std::move(run))
{
    alsoOn(button);
}

GuardedAction *GuardedAction::alsoOn(QAbstractButton *button)
{
    _buttons.append(button);
    _wasEnabled.append(true);
    connect(button, &QAbstractButton::clicked, this, [this] { trigger(); });
    return this;
}

GuardedAction *GuardedAction::alsoOnEnter(QLineEdit *field)
{
    connect(field, &QLineEdit::returnPressed, this, [this] { trigger(); });
    return this;
}

QCoro::Task<> GuardedAction::trigger()
{
    if (_running)
        co_return;
    QPointer self(this);
    _running = true;
    _setBusy(true);
    std::exception_ptr failure;
    try {
        co_await _run();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        _running = false;
        _setBusy(false);
    }
    if (failure)
        std::rethrow_exception(failure);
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
            if (b == before)
                _focused = b;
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

QCoro::Task<> nothingToDo() { co_return; }

GuardedAction *guardAction(QAbstractButton *button, GuardedAction::Run run) { return new GuardedAction(button, std::move(run)); }

#include "theme/components/state_stack.h"

#include "icons/lu.h"
#include "theme/components/centred_box.h"
#include "theme/components/tone_label.h"
#include "theme/spinner.h"

#include <QVBoxLayout>

namespace {
QWidget *emptyState(const QString &iconName, const QString &text, QVBoxLayout *&column)
{
    auto *box = new QWidget;
    column = new QVBoxLayout(box);
    column->addStretch(1);
    auto *icon = new Lu(iconName, stateStackStyle.emptyIcon, box);
    icon->setColor(&Fz::muted);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(new ToneLabel(text, &Fz::muted, box));
    column->addStretch(1);
    return box;
}
} // namespace

StateStack::StateStack(const QString &emptyIcon, const QString &emptyText, QWidget *parent)
    : QStackedWidget(parent), _error(new ToneLabel({}, &Fz::danger))
{
    _error->setObjectName(QStringLiteral("error"));
    insertWidget(errorPane, _error);
    insertWidget(waitingPane, centredBox(new Spinner));
    insertWidget(emptyPane, emptyState(emptyIcon, emptyText, _emptyColumn));
}

void StateStack::addEmptyAction(QWidget *action)
{
    // Before the closing stretch, so the text and its action stay together in the middle.
    _emptyColumn->insertWidget(_emptyColumn->count() - 1, action, 0, Qt::AlignHCenter);
}

void StateStack::setBody(QWidget *body)
{
    Q_ASSERT(count() == bodyPane);
    insertWidget(bodyPane, body);
}

void StateStack::showError(const QString &text)
{
    _error->setText(text);
    setCurrentIndex(errorPane);
}

void StateStack::showWaiting() { setCurrentIndex(waitingPane); }
void StateStack::showEmpty() { setCurrentIndex(emptyPane); }
void StateStack::showBody() { setCurrentIndex(bodyPane); }

bool StateStack::showState(const std::optional<QString> &error, bool loaded, bool empty)
{
    if (error)
        showError(*error);
    else if (!loaded)
        showWaiting();
    else if (empty)
        showEmpty();
    else
        showBody();
    return !error && loaded && !empty;
}

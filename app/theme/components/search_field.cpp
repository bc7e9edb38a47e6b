#include "theme/components/search_field.h"

#include "icons/lu.h"
#include "theme/buttons.h"

#include <QAction>
#include <QToolButton>

namespace {
constexpr int kClearSize = 30;
constexpr int kClearIcon = 16;
} // namespace

SearchField::SearchField(const QString &hint, QWidget *parent)
    : QLineEdit(parent), _clear(iconButton(QStringLiteral("x"), QStringLiteral("Effacer la recherche"), this, kClearIcon))
{
    setPlaceholderText(hint);
    setAccessibleName(hint);
    setClearButtonEnabled(false);
    // The icon is a button to screen readers: it says what it is, and pressing it starts a search.
    QAction *search = addAction(luIcon(QStringLiteral("search"), &Fz::muted), QLineEdit::LeadingPosition);
    search->setText(QStringLiteral("Rechercher"));
    connect(search, &QAction::triggered, this, [this] { setFocus(Qt::OtherFocusReason); });
    _clear->setFixedSize(kClearSize, kClearSize);
    _clear->setCursor(Qt::ArrowCursor);
    setTextMargins(0, 0, kClearSize, 0);
    connect(_clear, &QToolButton::clicked, this, [this] {
        clear();
        setFocus();
    });
    connect(this, &QLineEdit::textChanged, this, &SearchField::_sync);
    _sync();
}

void SearchField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    _clear->move(width() - kClearSize - 4, (height() - kClearSize) / 2);
}

void SearchField::_sync()
{
    _clear->setVisible(!text().isEmpty());
}

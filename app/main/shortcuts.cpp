/*
 * Binds the window's keys to actions on the shell and builds the sheet that lists them. Apart from
 * the help keys, each action first asks shownPage which page is on screen and does nothing when
 * there is none. Page numbers go through the sidebar's entries, so a key and a click follow the
 * same path to Shell::setPage. The sheet is drawn from shortcutSheet, a text table separate from
 * the bindings: a key changed in installShortcuts must be changed there too.
 */
#include "main/shortcuts.h"

#include "main/nav_item.h"
#include "main/page_slots.h"
#include "main/quick_switcher.h"
#include "main/shell.h"
#include "main/sidebar.h"
#include "pages/common/dialogs.h"
#include "pages/common/page.h"
#include "theme/buttons.h"
#include "theme/components/plain_label.h"
#include "theme/components/search_field.h"
#include "theme/text_styles.h"

#include <QDialog>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

const QList<ShortcutGroup> &shortcutSheet()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const QList<ShortcutGroup> groups{
        {QStringLiteral("Partout"),
         {
             {QStringLiteral("Ctrl+K"), QStringLiteral("Aller à une page, un partage, une personne…")},
             {QStringLiteral("Ctrl+F"), QStringLiteral("Aller au champ de recherche de la page")},
             {QStringLiteral("F5 ou Ctrl+R"), QStringLiteral("Actualiser la page")},
             {QStringLiteral("Ctrl+1 à Ctrl+7"), QStringLiteral("Ouvrir les pages du menu, dans l'ordre")},
             {QStringLiteral("F1 ou ?"), QStringLiteral("Afficher ces raccourcis")},
         }},
        {QStringLiteral("Dans un partage"),
         {
             {QStringLiteral("Alt+Gauche"), QStringLiteral("Revenir au dossier précédent")},
             {QStringLiteral("Alt+Droite"), QStringLiteral("Aller au dossier suivant")},
             {QStringLiteral("Alt+Haut ou Retour arrière"), QStringLiteral("Remonter d'un dossier")},
             {QStringLiteral("Ctrl+A"), QStringLiteral("Tout sélectionner")},
             {QStringLiteral("Ctrl+L"), QStringLiteral("Saisir une adresse")},
             {QStringLiteral("Échap"), QStringLiteral("Vider la sélection")},
         }},
    };
    return groups;
}

namespace {
Page *shownPage(const Shell &shell)
{
    // The page stack can be gone or covered by the waiting, joining or agent-down view; null then
    // makes the page shortcuts do nothing. The cast also gives null for a slot that holds no Page.
    if (!shell.pageSlots() || shell.currentView() != shell.pageSlots())
        return nullptr;
    return qobject_cast<Page *>(shell.pageSlots()->slot(shell.page()));
}

// The page's search field that can be seen now: a share opened in place of the list has its own.
void focusSearch(const Shell &shell)
{
    Page *page = shownPage(shell);
    if (!page)
        return;
    for (SearchField *field : page->findChildren<SearchField *>())
        if (field->isVisible() && field->isEnabled()) {
            field->setFocus(Qt::ShortcutFocusReason);
            // With the old query selected, the next typed character replaces it.
            field->selectAll();
            return;
        }
}

// The first control of the page in the Tab order; the keyboard lands there when the page was
// opened from the keyboard, not on whichever container the old page's focus fell to.
void focusFirstControl(QWidget *page, QWidget *otherwise)
{
    // The focus chain is a ring that runs through the whole window, so widgets outside the page
    // are skipped by the ancestor test and the walk ends when it is back at the page itself. The
    // policy is tested as a bit: StrongFocus contains TabFocus and passes, ClickFocus does not.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    otherwise->setFocus(Qt::ShortcutFocusReason);
}

// The shortcut is a child of the shell and the shell is also the connection's context, so no
// action runs after the shell is gone. The lambdas below rely on this when they capture it by
// reference.
void bind(Shell &shell, const QKeySequence &keys, std::function<void()> action)
{
    auto *shortcut = new QShortcut(keys, &shell);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &shell, std::move(action));
}
} // namespace

void installShortcuts(Shell &shell)
{
    bind(shell, QKeySequence(Qt::CTRL | Qt::Key_F), [&shell] { focusSearch(shell); });
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)})
        bind(shell, keys, [&shell] {
            if (Page *page = shownPage(shell))
                page->reload();
        });
    for (int n = 1; n <= 7; ++n)
        bind(shell, QKeySequence(Qt::CTRL | (Qt::Key_0 + n)), [&shell, n] {
            if (!shownPage(shell))
                return;
            // Numbers count the entries shown, not the rows of the screen table: when a gate hides
            // the second row, Ctrl+2 opens the third. A number past the last entry, or a disabled
            // entry, is ignored.
            const QList<NavItem *> entries = shell.sidebar()->visibleEntries();
            if (n > entries.size() || !entries.at(n - 1)->isEnabled())
                return;
            // The page is looked up again after the click, because the click has changed which one
            // is shown; focusing the page found before it would put the keyboard on the old one.
            entries.at(n - 1)->click();
            // A page with nothing to focus yet (still loading) leaves the keyboard on its entry.
            if (Page *page = shownPage(shell))
                focusFirstControl(page, entries.at(n - 1));
        });
    bind(shell, QKeySequence(Qt::CTRL | Qt::Key_K), [&shell] {
        if (shownPage(shell))
            showQuickSwitcher(shell);
    });
    // No page is needed here, so the sheet also opens while the agent is down or the device is
    // joining.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F1), QKeySequence(QStringLiteral("?"))})
        bind(shell, keys, [&shell] { showShortcutSheet(&shell); });
}

void showShortcutSheet(QWidget *context)
{
    QPointer<QDialog> dialog = dialogFrame(context, QStringLiteral("Raccourcis clavier"), QStringLiteral("shortcutSheet"));
    QVBoxLayout *column = dialogColumn(dialog);
    // One grid for every group, so the keys and their effects line up across them.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(8);
    int row = 0;
    for (const ShortcutGroup &group : shortcutSheet()) {
        auto *title = new PlainLabel(group.title, dialog);
        title->setFont(textFont(TextStyle::TitleMedium));
        // Each group but the first is preceded by an empty row at least 6 pixels high. With five
        // lines in the first group, its title takes row 0 and its lines rows 1 to 5; row 6 is the
        // gap and the second title lands on row 7.
        if (row > 0)
            grid->setRowMinimumHeight(row++, 6);
        grid->addWidget(title, row++, 0, 1, 2);
        for (const ShortcutLine &line : group.lines) {
            auto *keys = new PlainLabel(line.keys, dialog);
            keys->setFont(nunito(14, 800));
            auto *effect = new PlainLabel(line.effect, dialog);
            effect->setFont(nunito(14, 500));
            // A screen reader reads each line whole: the keys, then what they do.
            effect->setAccessibleName(line.keys + QStringLiteral(" : ") + line.effect);
            grid->addWidget(keys, row, 0);
            grid->addWidget(effect, row, 1);
            ++row;
        }
    }
    column->addLayout(grid);
    auto *close = filledButton(QStringLiteral("Fermer"), {}, dialog);
    // Enter closes the sheet as the default button.
    close->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    runDialog(dialog, context);
}

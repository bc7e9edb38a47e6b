#pragma once

#include <QList>
#include <QString>

class Shell;
class QWidget;

// The keyboard of the whole client: what each shortcut is for, as the sheet shows it.
struct ShortcutLine {
    QString keys;
    QString effect;
};
struct ShortcutGroup {
    QString title;
    QList<ShortcutLine> lines;
};
const QList<ShortcutGroup> &shortcutSheet();

// Binds the client's shortcuts to the shell's window. They act on the page shown; a dialog
// keeps its own keys, and "?" typed into a text field stays text.
void installShortcuts(Shell &shell);

// The "Raccourcis clavier" sheet over the context's window.
void showShortcutSheet(QWidget *context);

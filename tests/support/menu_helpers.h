#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QTest>

// A menu's entries as the user reads them: "-" for a separator, "*" after a ticked entry.
inline QStringList entries(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? QStringLiteral("*") : QString()));
    return out;
}

// Picks an entry by its text and closes the menu, as a click would.
inline void choose(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text) {
            a->trigger();
            menu->close();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no menu entry ") + text));
}

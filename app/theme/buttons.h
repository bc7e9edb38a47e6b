#pragma once

#include "theme/color_ref.h"

#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

// Ordinary buttons whose look comes from the style; icon names are of the shipped icon set.
QPushButton *filledButton(const QString &text, const QString &icon = {}, QWidget *parent = nullptr);
QPushButton *outlinedButton(const QString &text, const QString &icon = {}, QWidget *parent = nullptr);
QPushButton *textButton(const QString &text, const QString &icon = {}, QWidget *parent = nullptr);
// Round icon-only button; the tooltip is also its accessible name.
QToolButton *iconButton(const QString &icon, const QString &tooltip, QWidget *parent = nullptr, int iconSize = 20);

// Changes the icon of a button made by the functions above.
void setButtonIcon(QPushButton *button, const QString &icon);
void setButtonIcon(QToolButton *button, const QString &icon);
// Background of a filled button, e.g. a banner's colour, or the label of a text button; a token
// keeps following theme changes.
void setButtonColor(QPushButton *button, const ColorRef &background);
// Busy: a small spinning ring in place of the icon, and the button disabled; not busy enables it again.
void setButtonBusy(QPushButton *button, bool busy);
// A list's "Filtres" button: its label (read aloud too), and its icon in `accent` while a filter holds.
void setFilterButton(QPushButton *button, const QString &label, bool active);
bool isButtonBusy(const QPushButton *button);

#pragma once

#include <QString>

class QBoxLayout;
class QLineEdit;
class QWidget;
class LazyList;

// Small pieces the three tabs share.

// A field with its caption above and its icon in front; the caption names it for assistive tools.
QLineEdit *addCaptionedField(QBoxLayout *row, const QString &caption, const QString &icon, const QString &hint,
                             const QString &objectName);
// Muted text that wraps, for the empty lines and the circles' introduction.
QWidget *mutedText(const QString &text, QWidget *parent = nullptr);
// A tab's list: scrolls, rows 8 units apart, no frame.
LazyList *tabList(const QString &accessibleName, QWidget *parent = nullptr);

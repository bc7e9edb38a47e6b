#pragma once

#include <QString>

class QWidget;

// Shows a short message in a floating bar at the bottom of the context's window,
// replacing the one shown before; it closes by itself.
void toast(QWidget *context, const QString &text);

// The message the bar of that window shows now, empty when none (for tests and screen readers).
QString currentToast(QWidget *context);

#pragma once

#include <QString>

class QWidget;

// Tells screen readers a short text without moving the keyboard (a page opened, a download
// ended): the context's window holds a notification that appears anew, named with the text.
void announce(QWidget *context, const QString &text);

// The text the context's window announced last, empty before any (for tests).
QString lastAnnouncement(QWidget *context);

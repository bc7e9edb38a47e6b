#pragma once

#include <QString>

// Words that someone else chose, on a menu entry or a button: on one line as they really read,
// and "&" doubled so that Qt shows it instead of reading it as a shortcut mark ("Tom & Léa"
// whole, and no Alt+L bound to it).
QString menuText(const QString &words);

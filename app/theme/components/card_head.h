#pragma once

class QString;
class QVBoxLayout;

// The top of a card that stands alone in the window (agent down, joining): the page mark,
// a headline and a paragraph in `muted`, added to the card's column one under the other.
void addCardHead(QVBoxLayout *column, const QString &code, const QString &label, const QString &title,
                 const QString &text);

#pragma once

#include <QLabel>

// A label that shows its text as typed. Qt guesses rich text in a plain QLabel, so a name that
// someone else chose ("<img src=…>") would be read as markup; every label of the client that
// shows words goes through this one.
class PlainLabel : public QLabel {
public:
    explicit PlainLabel(const QString &text = {}, QWidget *parent = nullptr) : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
    }
    explicit PlainLabel(QWidget *parent) : PlainLabel(QString(), parent) {}
};

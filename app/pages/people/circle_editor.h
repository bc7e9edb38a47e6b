#pragma once

#include "models/people.h"

#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>

class LazyList;
class QLineEdit;

// "Modifier le cercle": its name, and the user's friends to tick. Members who are no longer
// friends are not listed and stay in the circle.
class CircleEditor : public QDialog {
    Q_OBJECT
public:
    CircleEditor(const Circle &circle, const QList<Person> &friends, QWidget *parent = nullptr);

    const CircleDraft &draft() const { return _draft; }
    QLineEdit *nameField() const { return _name; }
    LazyList *list() const { return _list; }
    void setTicked(const QString &id, bool ticked);

private:
    CircleDraft _draft;
    QList<Person> _friends;
    QLineEdit *_name;
    LazyList *_list = nullptr;
};

// Opens the editor and waits; the PUT body on "Enregistrer", nothing otherwise.
QCoro::Task<std::optional<QJsonObject>> editCircle(QWidget *context, Circle circle, QList<Person> friends);

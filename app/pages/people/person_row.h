#pragma once

#include "models/people.h"
#include "theme/hover_row.h"

class Avatar;
class ElidedText;
class QHBoxLayout;

// One person in card style: avatar, name in bold over a muted subtitle (the one given, else
// the friend code), then the row's controls, which the caller adds once.
class PersonRow : public HoverRow {
    Q_OBJECT
public:
    explicit PersonRow(QWidget *parent = nullptr);

    void setPerson(const Person &person, const QString &subtitle = {});
    const Person &person() const { return _person; }
    QString subtitle() const;
    void addControl(QWidget *control);

private:
    Person _person;
    Avatar *_avatar;
    ElidedText *_name;
    ElidedText *_subtitle;
    QHBoxLayout *_row;
};

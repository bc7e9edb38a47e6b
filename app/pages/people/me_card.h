#pragma once

#include "models/people.h"

#include <QFrame>

class Avatar;
class ElidedText;
class QLabel;
class QToolButton;

// The user's own card: avatar, name with its pencil, and the friend code to give, selectable,
// with its copy button.
class MeCard : public QFrame {
    Q_OBJECT
public:
    explicit MeCard(QWidget *parent = nullptr);
    void setMe(const Me &me);

    QString name() const;
    QString code() const;
    QToolButton *renameButton() const { return _rename; }
    QToolButton *copyButton() const { return _copy; }

Q_SIGNALS:
    void renameAsked();
    void copyAsked();

private:
    Avatar *_avatar;
    ElidedText *_name;
    QLabel *_code;
    QToolButton *_rename;
    QToolButton *_copy;
};

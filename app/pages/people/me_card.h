#pragma once

#include "models/people.h"

#include <QFrame>

class Avatar;
class ElidedText;
class QLabel;
class QToolButton;

// The user's own card: avatar, name with its pencil, and the friend code to give, selectable,
// with its copy and copy-the-link buttons.
class MeCard : public QFrame {
    Q_OBJECT
public:
    explicit MeCard(QWidget *parent = nullptr);
    void setMe(const Me &me);

    QString name() const;
    QString code() const;
    QToolButton *renameButton() const { return _rename; }
    QToolButton *copyButton() const { return _copy; }
    QToolButton *copyLinkButton() const { return _copyLink; }

Q_SIGNALS:
    void renameAsked();
    void copyAsked();
    void copyLinkAsked();

private:
    Avatar *_avatar;
    ElidedText *_name;
    QLabel *_code;
    QToolButton *_rename;
    QToolButton *_copy;
    QToolButton *_copyLink;
};

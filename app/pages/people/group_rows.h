#pragma once

#include "models/people.h"
#include "theme/hover_row.h"

#include <QWidget>

class Avatar;
class ElidedText;
class Lu;
class Pill;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class SectionTitle;

// The rows of the groups tab. A group's card is built of several list rows (its header, then,
// when open, a row per member and per code), so that a group of thousands builds only what
// is on screen; the rows under the header paint the card's sides and its rounded bottom.

// Paints the part of a card under its header: the sides, and the bottom on the last part.
class GroupPart : public QWidget {
    Q_OBJECT
public:
    explicit GroupPart(QWidget *parent = nullptr);
    void setLast(bool last);
    QHBoxLayout *row() const { return _row; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _last = false;
    QHBoxLayout *_row;
};

// The header of a group's card; a click opens or closes it.
class GroupHeader : public HoverRow {
    Q_OBJECT
public:
    explicit GroupHeader(QWidget *parent = nullptr);
    void setGroup(const Group &group, bool open);
    QString title() const;
    QString subtitle() const;

private:
    ElidedText *_name;
    ElidedText *_subtitle;
    Lu *_chevron;
};

// A heading inside a card ("Membres", "Codes d'invitation") with one control on its right.
class GroupHeading : public GroupPart {
    Q_OBJECT
public:
    explicit GroupHeading(const QString &text, QWidget *control = nullptr, QWidget *parent = nullptr);
    QWidget *control() const { return _control; }

private:
    QWidget *_control;
};

// A member: avatar, name ("  (moi)" on the user's own), role pill, "Demander en ami", "Gérer".
class GroupMemberRow : public GroupPart {
    Q_OBJECT
public:
    explicit GroupMemberRow(QWidget *parent = nullptr);
    void setMember(const GroupMember &member, const QString &label, bool askFriend, bool manage);
    const GroupMember &member() const { return _member; }
    QString label() const;
    Pill *pill() const { return _pill; }
    QToolButton *askButton() const { return _ask; }
    QToolButton *manageButton() const { return _manage; }

private:
    GroupMember _member;
    HoverRow *_hover;
    Avatar *_avatar;
    ElidedText *_name;
    Pill *_pill;
    QToolButton *_ask;
    QToolButton *_manage;
};

// An invitation code: the code, selectable, over its limits; copy and withdraw.
class CodeRow : public GroupPart {
    Q_OBJECT
public:
    explicit CodeRow(QWidget *parent = nullptr);
    void setCode(const QString &code, const QString &limits);
    QString code() const;
    QToolButton *copyButton() const { return _copy; }
    QToolButton *copyLinkButton() const { return _copyLink; }
    QToolButton *removeButton() const { return _remove; }

private:
    QLabel *_code;
    ElidedText *_limits;
    QToolButton *_copy;
    QToolButton *_copyLink;
    QToolButton *_remove;
};

// The card's last row: "Renommer", "Quitter le groupe", "Supprimer le groupe".
class GroupActions : public GroupPart {
    Q_OBJECT
public:
    explicit GroupActions(QWidget *parent = nullptr);
    void setGroup(const Group &group);
    QPushButton *renameButton() const { return _rename; }
    QPushButton *leaveButton() const { return _leave; }
    QPushButton *deleteButton() const { return _delete; }

private:
    QPushButton *_rename;
    QPushButton *_leave;
    QPushButton *_delete;
};

// An invitation received: the group's name, who invites, "Rejoindre" and "Refuser".
class InvitationRow : public HoverRow {
    Q_OBJECT
public:
    explicit InvitationRow(QWidget *parent = nullptr);
    void setInvitation(const GroupInvitation &invitation);
    const GroupInvitation &invitation() const { return _invitation; }
    QPushButton *joinButton() const { return _join; }
    QPushButton *refuseButton() const { return _refuse; }

private:
    GroupInvitation _invitation;
    ElidedText *_name;
    ElidedText *_from;
    QPushButton *_join;
    QPushButton *_refuse;
};

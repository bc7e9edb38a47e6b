#pragma once

#include "models/grants.h"

#include <QDialog>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class LazyList;
class QLabel;
class QLineEdit;
class QPushButton;

// What the share editor opens with.
struct ShareEditorInput {
    QString title;
    QString path;       // shown only
    QString name;
    QList<Grant> grants;
    Audience audience;
};

// The dialog in which the user names a share and chooses its recipients and their rights. It
// works on its own copy of the grants, so nothing reaches the caller before "Enregistrer";
// it never talks to the agent.
class ShareEditor : public QDialog {
    Q_OBJECT
public:
    explicit ShareEditor(ShareEditorInput input, QWidget *parent = nullptr);

    const QList<Grant> &grants() const { return _grants; }
    // The audience's recipients not granted yet: circles, then groups, then friends.
    QList<Subject> candidates() const { return candidateSubjects(_input.audience, _grants); }
    void addGrant(const Subject &subject);
    void setRights(int index, const QString &rights);
    void removeGrant(int index);
    // The trimmed name (the opening one when nothing is left) and the grants in order.
    ShareDraft draft() const;

    QLineEdit *nameField() const { return _name; }
    QPushButton *addButton() const { return _add; }
    LazyList *list() const { return _list; }

private:
    void _render();
    void _openAddMenu();

    ShareEditorInput _input;
    QList<Grant> _grants;
    QStringList _keys;   // one per grant, stable while it stays, for the rows
    int _nextKey = 0;
    QLineEdit *_name;
    QLabel *_nobody;
    LazyList *_list;
    QLabel *_hint;
    QPushButton *_add;
};

// Opens the editor on the context's window and waits for it: the draft on "Enregistrer",
// nothing on "Annuler", Escape or closing.
QCoro::Task<std::optional<ShareDraft>> editShare(QWidget *context, ShareEditorInput input);

#pragma once

#include "models/admin.h"
#include "pages/common/latest_answer.h"

#include <QDialog>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

class LazyList;
class ToneLabel;

// The devices of one member, opened from the member's row: each can be revoked after a
// confirmation. Only this dialog reloads after a revocation; the page's device count stays
// as it was until the page loads again.
class MemberDevices : public QDialog {
    Q_OBJECT
public:
    // `page` receives the messages of revocations.
    MemberDevices(AdminMember member, QWidget *page);

    // Opens the dialog over the page and waits until it is closed.
    static QCoro::Task<> run(QWidget *page, AdminMember member);

    QCoro::Task<> load();
    QCoro::Task<> revoke(AdminDevice device);

    const AdminMember &member() const { return _member; }
    std::optional<QList<AdminDevice>> devices() const { return _devices; }
    std::optional<QString> errorText() const { return _error; }
    LazyList *list() const { return _list; }

private:
    void _render();

    AdminMember _member;
    QPointer<QWidget> _page;
    std::optional<QList<AdminDevice>> _devices;
    std::optional<QString> _error;
    LatestAnswer _answers;
    ToneLabel *_errorLabel;
    QWidget *_waiting;
    ToneLabel *_none;
    LazyList *_list;
};

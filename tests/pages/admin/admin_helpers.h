#pragma once

#include "dialog_helpers.h"
#include "pages/admin/admin_page.h"
#include "pages/admin/audit_log.h"
#include "pages/admin/device_line.h"
#include "pages/admin/invites_tab.h"
#include "pages/admin/member_devices.h"
#include "pages/admin/member_row.h"
#include "theme/components/lazy_list.h"
#include "theme/ftabs.h"
#include "theme/gs_mark.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

// The built row of a list for a key, cast to its kind; it is built first when needed.
template <class Row>
Row *rowOf(LazyList *list, const QString &key)
{
    const int index = list->indexOf(key);
    if (index < 0)
        return nullptr;
    list->ensureVisible(index);
    return static_cast<Row *>(list->rowFor(key));
}

inline MemberRow *memberRow(const AdminPage &page, const QString &id) { return rowOf<MemberRow>(page.memberList(), id); }
inline InviteRow *inviteRow(const AdminPage &page, const QString &code) { return rowOf<InviteRow>(page.invitesPane()->list(), code); }

inline QStringList tabLabels(const AdminPage &page)
{
    QStringList out;
    for (int i = 0; i < page.tabs()->count(); ++i)
        out << page.tabs()->item(i)->tab().label;
    return out;
}

// Opens a row's "Gérer" menu, once the change chosen before in it has had its answer.
inline QMenu *openManageMenu(MemberRow *row)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!QTest::qWaitFor([row] { return row->manageButton()->isEnabled(); }))
        return nullptr;
    row->manageButton()->click();
    return row->findChild<QMenu *>(QStringLiteral("manageMenu"));
}

inline QString dialogTitle(QDialog *dialog) { return dialog->findChild<QLabel *>(QStringLiteral("title"))->text(); }

// The audit lines as the log shows them: "date|text".
inline QStringList auditShown(const AdminPage &page)
{
    QStringList out;
    const AuditLines &lines = page.auditPane()->lines();
    for (qsizetype i = 0; i < lines.size(); ++i)
        out << auditText(lines.at(i));
    return out;
}

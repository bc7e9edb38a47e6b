// The operations behind the controls of the administration page: each asks what it must, then
// sends its change through the page's act routine.
#include "main/toast.h"
#include "pages/admin/admin_page.h"
#include "pages/admin/member_devices.h"
#include "pages/common/code_dialogs.h"
#include "pages/common/dialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>

QCoro::Task<> AdminPage::manage(AdminMember member, ManageAction action)
{
    const AdminRequest request = manageRequest(member, action);
    co_await act(request);
}

QCoro::Task<> AdminPage::ban(AdminMember member)
{
    QPointer self(this);
    const Confirmation question = banConfirmation(member);
    const bool yes = co_await confirm(this, question.title, question.text, question.action);
    if (!yes || !self)
        co_return;
    const AdminRequest request = banRequest(member);
    co_await act(request);
}

QCoro::Task<> AdminPage::openDevices(AdminMember member)
{
    co_await MemberDevices::run(this, member);
}

QCoro::Task<> AdminPage::createInvite()
{
    QPointer self(this);
    const QString title = QStringLiteral("Nouvelle invitation au réseau");
    const QList<CodeRole> roles = offeredRoles(isAdmin());
    const std::optional<QJsonObject> limits = co_await codeDialog(this, title, roles);
    if (!limits || !self)
        co_return;
    const AdminRequest request{"POST", QStringLiteral("/v1/admin/invites"), QJsonValue(*limits), {}};
    const std::optional<QJsonValue> answer = co_await act(request);
    if (!answer || !self)
        co_return;
    // The role shown is the one the coordinator gave the code, whatever was chosen.
    const QJsonObject created = answer->toObject();
    const QJsonValue code = created.value(QLatin1String("code"));
    if (!code.isString() || code.toString().isEmpty())
        co_return;
    const QJsonValue role = created.value(QLatin1String("role"));
    const QString text = createdInviteText(role.isString() ? role.toString() : QStringLiteral("member"));
    co_await showCode(this, code.toString(), text);
}

void AdminPage::copyInvite(const NetworkInvite &invite)
{
    QGuiApplication::clipboard()->setText(invite.code);
    toast(this, QStringLiteral("Code copié"));
}

QCoro::Task<> AdminPage::withdrawInvite(NetworkInvite invite)
{
    const AdminRequest request = withdrawInviteRequest(invite);
    co_await act(request);
}

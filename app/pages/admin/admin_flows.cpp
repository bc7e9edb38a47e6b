// The operations behind the controls of the administration page: each asks what it must, then
// sends its change through the page's act routine.
#include "main/toast.h"
#include "pages/admin/admin_page.h"
#include "pages/admin/member_devices.h"
#include "pages/common/code_dialogs.h"
#include "pages/common/dialogs.h"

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
    const std::optional<QString> code = codeToShow(this, *answer);
    if (!code)
        co_return;
    const QJsonValue role = answer->toObject().value(QLatin1String("role"));
    const QString text = createdInviteText(role.isString() ? role.toString() : QStringLiteral("member"));
    // Named, not a temporary of the co_await: this compiler destroys a braced temporary there twice.
    const invite_link::Link link{invite_link::Kind::network, _coordinator, *code};
    co_await showCode(this, *code, text, link);
}

void AdminPage::copyInvite(const NetworkInvite &invite) { copyCheckedCode(this, invite.code, QStringLiteral("Code copié")); }

void AdminPage::copyInviteLink(const NetworkInvite &invite)
{
    copyCheckedLink(this, {invite_link::Kind::network, _coordinator, invite.code}, QStringLiteral("Lien d'invitation copié"));
}

QCoro::Task<> AdminPage::withdrawInvite(NetworkInvite invite)
{
    const AdminRequest request = withdrawInviteRequest(invite);
    co_await act(request);
}

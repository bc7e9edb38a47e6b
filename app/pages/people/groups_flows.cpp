// What the groups tab asks of the coordinator: each change goes through the page's act().
#include "api/encoding.h"
#include "models/one_line.h"
#include "main/toast.h"
#include "pages/common/code_dialogs.h"
#include "pages/common/dialogs.h"
#include "pages/people/groups_tab.h"
#include "pages/people/people_page.h"

#include <QJsonObject>
#include <QLineEdit>

namespace {
QString groupPath(const QString &id) { return QStringLiteral("/v1/groups/") + encodePathSegment(id); }
QJsonObject named(const QString &key, const QString &value) { return {{key, value}}; }
QString welcome(const QString &name) { return QStringLiteral("Bienvenue dans « %1 »").arg(name); }
} // namespace

QCoro::Task<> GroupsTab::join()
{
    QPointer self(this);
    const QString code = _field->text().trimmed();
    if (code.isEmpty() || !_page)
        co_return;
    const std::optional<QJsonValue> answer =
        co_await _page->act("POST", QStringLiteral("/v1/groups/join"), named(QStringLiteral("code"), code));
    if (!self)
        co_return;
    if (answer)
        toast(this, welcome(answer->toObject().value(QStringLiteral("group_name")).toString()));
    // Emptied whatever the answer: a code refused is not worth keeping.
    _field->clear();
}

QCoro::Task<> GroupsTab::create()
{
    QPointer self(this);
    const std::optional<QString> name = co_await ask(this, QStringLiteral("Nouveau groupe"), QStringLiteral("Nom du groupe"));
    if (!self || !_page || !name || name->trimmed().isEmpty())
        co_return;
    co_await _page->act("POST", QStringLiteral("/v1/groups"), named(QStringLiteral("name"), name->trimmed()),
                        QStringLiteral("Groupe créé"));
}

QCoro::Task<> GroupsTab::acceptInvitation(GroupInvitation invitation)
{
    if (_page)
        co_await _page->act("POST", groupPath(invitation.group) + QStringLiteral("/accept"), std::nullopt,
                            welcome(invitation.groupName));
}

QCoro::Task<> GroupsTab::declineInvitation(GroupInvitation invitation)
{
    if (_page)
        co_await _page->act("POST", groupPath(invitation.group) + QStringLiteral("/decline"));
}

QCoro::Task<> GroupsTab::invite(QString groupId, Person person)
{
    if (_page)
        co_await _page->act("POST", groupPath(groupId) + QStringLiteral("/invite"), named(QStringLiteral("user"), person.id),
                            QStringLiteral("Invitation envoyée à ") + person.name);
}

QCoro::Task<> GroupsTab::askFriend(GroupMember member)
{
    if (_page)
        co_await _page->act("POST", QStringLiteral("/v1/friends"), named(QStringLiteral("user"), member.id),
                            QStringLiteral("Demande envoyée à ") + member.name);
}

QCoro::Task<> GroupsTab::manage(QString groupId, GroupMember member, QString role, bool remove)
{
    if (!_page)
        co_return;
    const QString path = groupPath(groupId) + QStringLiteral("/members/") + encodePathSegment(member.id);
    if (remove)
        co_await _page->act("DELETE", path);
    else
        co_await _page->act("POST", path + QStringLiteral("/role"), named(QStringLiteral("role"), role));
}

QCoro::Task<> GroupsTab::newCode(QString groupId, QString groupName)
{
    QPointer self(this);
    const std::optional<QJsonObject> limits = co_await codeDialog(this, QStringLiteral("Nouveau code d'invitation au groupe"));
    if (!limits || !self || !_page)
        co_return;
    const std::optional<QJsonValue> answer = co_await _page->act("POST", groupPath(groupId) + QStringLiteral("/codes"), *limits);
    if (!answer || !self)
        co_return;
    const std::optional<QString> code = codeToShow(this, *answer);
    if (!code)
        co_return;
    // Named, not temporaries of the co_await: this compiler destroys a braced temporary there twice.
    const QString text = QStringLiteral("À donner aux personnes à inviter dans « %1 ».").arg(oneLine(groupName));
    const invite_link::Link link{invite_link::Kind::group, {}, *code};
    co_await showCode(this, *code, text, link);
}

void GroupsTab::copyCode(const QString &code) { copyCheckedCode(this, code, QStringLiteral("Code copié")); }

void GroupsTab::copyLink(const QString &code)
{
    copyCheckedLink(this, {invite_link::Kind::group, {}, code}, QStringLiteral("Lien du groupe copié"));
}

QCoro::Task<> GroupsTab::withdrawCode(QString groupId, QString code)
{
    if (_page)
        co_await _page->act("DELETE", groupPath(groupId) + QStringLiteral("/codes/") + encodePathSegment(code));
}

QCoro::Task<> GroupsTab::rename(QString groupId, QString name)
{
    QPointer self(this);
    const std::optional<QString> answer = co_await ask(this, QStringLiteral("Renommer le groupe"), QStringLiteral("Nom"), name);
    if (!self || !_page || !answer || answer->trimmed().isEmpty())
        co_return;
    co_await _page->act("PUT", groupPath(groupId), named(QStringLiteral("name"), answer->trimmed()));
}

QCoro::Task<> GroupsTab::leave(QString groupId, QString name)
{
    QPointer self(this);
    const bool yes = co_await confirm(this, QStringLiteral("Quitter « %1 » ?").arg(oneLine(name)),
                                      QStringLiteral("Tu perds l'accès à ce qui est partagé avec ce groupe."), QStringLiteral("Quitter"));
    if (yes && self && _page)
        co_await _page->act("POST", groupPath(groupId) + QStringLiteral("/leave"));
}

QCoro::Task<> GroupsTab::remove(QString groupId, QString name)
{
    QPointer self(this);
    const bool yes = co_await confirm(this, QStringLiteral("Supprimer « %1 » ?").arg(oneLine(name)),
                                      QStringLiteral("Le groupe disparaît pour tous ses membres. C'est définitif."),
                                      QStringLiteral("Supprimer"));
    if (yes && self && _page)
        co_await _page->act("DELETE", groupPath(groupId));
}

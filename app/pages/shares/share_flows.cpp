// Sharing a folder of this device and changing a share: the folder picker, the share editor,
// then one request and a reload.
#include "api/agent.h"
#include "api/api_exception.h"
#include "api/encoding.h"
#include "main/toast.h"
#include "pages/common/share_editor.h"
#include "pages/common/guarded_action.h"
#include "pages/shares/shares_page.h"

#include "picker/pickers.h"

#include <QJsonObject>
#include <QPointer>

QCoro::Task<> SharesPage::create()
{
    QPointer self(this);
    const std::optional<QString> path = co_await pickDirectory(QStringLiteral("Dossier à partager"));
    if (!path || !self)
        co_return;
    co_await createFor(*path);
}

void SharesPage::shareFolder(const QString &path)
{
    _creation->trigger([this, path] { return createFor(path); });
}

QCoro::Task<> SharesPage::createFor(QString path)
{
    QPointer self(this);
    // The editor offers the audience: it is read first when the page has not loaded yet.
    if (!_shares) {
        co_await load();
        if (!self)
            co_return;
    }
    ShareEditorInput input{QStringLiteral("Nouveau partage"), path, defaultShareName(path), {}, _audience};
    const std::optional<ShareDraft> draft = co_await editShare(this, std::move(input));
    if (!draft || !self)
        co_return;
    const QJsonObject body{{QStringLiteral("path"), path},
                           {QStringLiteral("name"), draft->name},
                           {QStringLiteral("grants"), grantsJson(draft->grants)}};
    try {
        co_await agent().post(QStringLiteral("/api/shares"), body);
    } catch (const std::exception &error) {
        if (self)
            toast(this, ::errorText(error));
        co_return;
    }
    if (!self)
        co_return;
    load();
    toast(this, QStringLiteral("Partage « %1 » créé").arg(draft->name));
}

// Takes the share by value: the coroutine keeps its own copy while the editor is open, even if the
// card it came from has been refilled with another share or deleted by then. On a failed request
// the list stays as it was.
QCoro::Task<> SharesPage::edit(MyShare share)
{
    QPointer self(this);
    ShareEditorInput input{QStringLiteral("Modifier le partage"), share.path, share.name, share.grants, _audience};
    const std::optional<ShareDraft> draft = co_await editShare(this, std::move(input));
    if (!draft || !self)
        co_return;
    // Each grant goes back as the agent sent it, keys unknown here included.
    const QJsonObject body{{QStringLiteral("name"), draft->name}, {QStringLiteral("grants"), grantsJson(draft->grants)}};
    const QString target = QStringLiteral("/api/shares/") + encodePathSegment(share.id);
    try {
        co_await agent().put(target, body);
    } catch (const std::exception &error) {
        if (self)
            toast(this, ::errorText(error));
        co_return;
    }
    if (self)
        load();
}

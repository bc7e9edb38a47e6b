// Selection and the actions of the browser: downloads, sending files, dropped files,
// rename, delete and new folder.
#include "pages/browser/browser.h"

#include "models/one_line.h"
#include "api/agent.h"
#include "api/api_exception.h"
#include "api/encoding.h"
#include "api/json.h"
#include "icons/lu.h"
#include "main/toast.h"
#include "pages/browser/browser_list.h"
#include "pages/browser/browser_model.h"
#include "pages/common/dialogs.h"
#include "pages/common/guarded_action.h"
#include "picker/pickers.h"
#include "theme/buttons.h"
#include "theme/text_styles.h"
#include "theme/theme.h"
#include "theme/components/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {
// The rounded `accentSoft` band that holds the selection's summary and actions.
class SelectionBand : public QWidget {
public:
    SelectionBand()
    {
        connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fz().accentSoft);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// Kept out of the coroutines: string literals inside them trip the compiler.
QString deleteTitle(const QStringList &names)
{
    if (names.size() == 1)
        return QStringLiteral("Supprimer « ") + oneLine(names.first()) + QStringLiteral(" » ?");
    return QStringLiteral("Supprimer ces ") + QString::number(names.size()) + QStringLiteral(" éléments ?");
}

QString deleteText(const QString &ownerName)
{
    return QStringLiteral("C'est supprimé sur l'appareil de ") + oneLine(ownerName) + QStringLiteral(", dossiers compris, et c'est définitif.");
}
} // namespace

QWidget *Browser::_buildSelectionBar()
{
    auto *bar = new SelectionBand;
    bar->setObjectName(QStringLiteral("selectionBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 6, 8, 6);
    row->setSpacing(10);
    auto *icon = new Lu(QStringLiteral("circle-check"), 20, bar);
    icon->setColor(&Fz::accent);
    row->addWidget(icon);
    _selectionSummary = new PlainLabel(bar);
    _selectionSummary->setObjectName(QStringLiteral("selectionSummary"));
    _selectionSummary->setFont(nunito(14, 800));
    row->addWidget(_selectionSummary, 1);
    auto *dl = filledButton(QStringLiteral("Télécharger"), QStringLiteral("download"), bar);
    dl->setObjectName(QStringLiteral("downloadSelection"));
    guardAction(dl, [this] {
        QStringList paths;
        for (const QString &name : std::as_const(_selection))
            paths.append(child(name));
        return download(paths);
    });
    row->addWidget(dl);
    if (canModify()) {
        auto *trash = iconButton(QStringLiteral("trash-2"), QStringLiteral("Supprimer"), bar);
        trash->setObjectName(QStringLiteral("deleteSelection"));
        guardAction(trash, [this] { return remove(_selection); });
        row->addWidget(trash);
    }
    auto *none = iconButton(QStringLiteral("x"), QStringLiteral("Tout désélectionner (Échap)"), bar);
    none->setObjectName(QStringLiteral("clearSelection"));
    connect(none, &QToolButton::clicked, this, &Browser::clearSelection);
    row->addWidget(none);
    return bar;
}

void Browser::_renderSelection()
{
    _selectionBar->setVisible(!_selection.isEmpty());
    _selectionSummary->setText(selectionSummary(_selection, entries()));
}

void Browser::_setSelection(QStringList names)
{
    _selection = std::move(names);
    _model->setSelection(QSet<QString>(_selection.begin(), _selection.end()));
    _renderSelection();
}

void Browser::tap(const FolderEntry &entry, bool ctrl)
{
    if (entry.dir && !ctrl && _selection.isEmpty()) {
        go(_segments + QStringList{entry.name});
        return;
    }
    toggle(entry.name);
}

void Browser::toggle(const QString &name)
{
    QStringList next = _selection;
    if (!next.removeOne(name))
        next.append(name);
    _setSelection(next);
}

void Browser::selectAllShown()
{
    QStringList next = _selection;
    QSet<QString> have(next.begin(), next.end());
    for (int i = 0; i < _model->rowCount(); ++i) {
        const QString &name = _model->entryAt(i).name;
        if (!have.contains(name)) {
            have.insert(name);
            next.append(name);
        }
    }
    _setSelection(next);
}

void Browser::clearSelection() { _setSelection({}); }

QCoro::Task<> Browser::download(QStringList paths)
{
    QPointer self(this);
    int started = 0;
    std::optional<QString> dest;
    const QString destKey = QStringLiteral("dest");
    const QString downloadPath = QStringLiteral("/api/download");
    for (const QString &path : std::as_const(paths)) {
        const QJsonObject body{{QStringLiteral("device"), _share.deviceId},
                               {QStringLiteral("device_name"), _share.deviceName},
                               {QStringLiteral("share"), _share.shareId},
                               {QStringLiteral("path"), path}};
        try {
            const QJsonValue answer = co_await agent().post(downloadPath, QJsonValue(body));
            ++started;
            dest = json::optString(json::object(answer).value(destKey));
        } catch (const std::exception &error) {
            if (self)
                toast(self, ::errorText(error));
        }
        if (!self)
            co_return;
    }
    if (started > 0 && self) {
        toast(this, downloadSummary(started, dest));
        clearSelection();
    }
}

QCoro::Task<> Browser::upload(bool folder)
{
    QPointer self(this);
    QStringList paths;
    if (folder) {
        const QString title = QStringLiteral("Dossier à envoyer");
        const std::optional<QString> dir = co_await pickDirectory(title);
        if (!dir)
            co_return;
        paths.append(*dir);
    } else {
        paths = co_await pickFiles();
    }
    if (!self || paths.isEmpty())
        co_return;
    co_await sendPaths(paths);
}

QCoro::Task<> Browser::sendPaths(QStringList paths)
{
    QPointer self(this);
    int started = 0;
    const QString remoteDir = folderPath();
    const QString uploadPath = QStringLiteral("/api/upload");
    for (const QString &local : std::as_const(paths)) {
        const QJsonObject body{{QStringLiteral("device"), _share.deviceId},
                               {QStringLiteral("device_name"), _share.deviceName},
                               {QStringLiteral("share"), _share.shareId},
                               {QStringLiteral("local"), local},
                               {QStringLiteral("remote_dir"), remoteDir}};
        try {
            co_await agent().post(uploadPath, QJsonValue(body));
            ++started;
        } catch (const std::exception &error) {
            if (self)
                toast(self, ::errorText(error));
        }
        if (!self)
            co_return;
    }
    if (started > 0 && self)
        toast(this, uploadSummary(started));
}

void Browser::onDrop(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (canUpload())
        sendPaths(paths);
    else
        toast(this, QStringLiteral("Ce partage est en lecture seule : tu ne peux pas y envoyer de fichiers."));
}

QCoro::Task<> Browser::act(QString action, QJsonObject body)
{
    // Identifiers from the agent go in as single path segments, so none can reach another endpoint.
    const QString target = QStringLiteral("/api/remote/") + encodePathSegment(_share.deviceId) + QLatin1Char('/')
        + encodePathSegment(_share.shareId) + QLatin1Char('/') + action;
    QPointer self(this);
    try {
        co_await agent().post(target, QJsonValue(body));
    } catch (const std::exception &error) {
        if (self)
            toast(self, ::errorText(error));
    }
}

QCoro::Task<> Browser::remove(QStringList names)
{
    if (names.isEmpty())
        co_return;
    QPointer self(this);
    const QString actionLabel = QStringLiteral("Supprimer");
    const bool yes = co_await confirm(this, deleteTitle(names), deleteText(_share.ownerName), actionLabel);
    if (!self || !yes)
        co_return;
    for (const QString &name : std::as_const(names)) {
        const QJsonObject body{{QStringLiteral("path"), child(name)}};
        co_await act(QStringLiteral("delete"), body);
        if (!self)
            co_return;
    }
    clearSelection();
    co_await load();
}

QCoro::Task<> Browser::rename(QString name)
{
    QPointer self(this);
    const QString title = QStringLiteral("Renommer"), label = QStringLiteral("Nouveau nom");
    const std::optional<QString> answer = co_await ask(this, title, label, name);
    if (!self || !answer)
        co_return;
    const QString trimmed = answer->trimmed();
    if (trimmed.isEmpty() || trimmed == name)
        co_return;
    const QJsonObject body{{QStringLiteral("from"), child(name)}, {QStringLiteral("to"), child(trimmed)}};
    const QString action = QStringLiteral("rename");
    co_await act(action, body);
    if (self)
        co_await load();
}

QCoro::Task<> Browser::mkdir()
{
    QPointer self(this);
    const QString title = QStringLiteral("Nouveau dossier"), label = QStringLiteral("Nom");
    const std::optional<QString> answer = co_await ask(this, title, label);
    if (!self || !answer)
        co_return;
    const QString trimmed = answer->trimmed();
    if (trimmed.isEmpty())
        co_return;
    const QJsonObject body{{QStringLiteral("path"), child(trimmed)}};
    const QString action = QStringLiteral("mkdir");
    co_await act(action, body);
    if (self)
        co_await load();
}

void Browser::_openSendMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sendMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The button stays busy through the picker and the requests of the entry chosen.
    _sending->entry(menu->addAction(QStringLiteral("Envoyer des fichiers…")), [this] { return upload(false); });
    _sending->entry(menu->addAction(QStringLiteral("Envoyer un dossier…")), [this] { return upload(true); });
    if (canModify())
        _sending->entry(menu->addAction(QStringLiteral("Nouveau dossier")), [this] { return mkdir(); });
    auto *send = findChild<QPushButton *>(QStringLiteral("send"));
    menu->popup(send ? send->mapToGlobal(QPoint(0, send->height())) : QCursor::pos());
}

void Browser::_openEntryMenu(int row, QPoint globalPos)
{
    const QString name = _model->entryAt(row).name;
    const QString path = child(name);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("entryMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Rows carry their own download button; tiles and the keyboard reach it here.
    menu->addAction(QStringLiteral("Télécharger"))->setData(QStringLiteral("dl"));
    if (canModify()) {
        menu->addAction(QStringLiteral("Renommer"))->setData(QStringLiteral("rename"));
        menu->addAction(QStringLiteral("Supprimer"))->setData(QStringLiteral("delete"));
    }
    // An entry's actions go through its own guard: a second one waits for the first's answer.
    connect(menu, &QMenu::triggered, this, [this, name, path](QAction *action) {
        const QString value = action->data().toString();
        _entryActions->trigger(path, [this, name, path, value]() -> QCoro::Task<> {
            if (value == QLatin1String("dl"))
                return download({path});
            if (value == QLatin1String("rename"))
                return rename(name);
            if (value == QLatin1String("delete"))
                return remove({name});
            return nothingToDo();
        });
    });
    menu->popup(globalPos);
}

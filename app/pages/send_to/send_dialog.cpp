#include "pages/send_to/send_dialog.h"

#include "api/agent.h"
#include "api/api_exception.h"
#include "main/toast.h"
#include "models/one_line.h"
#include "pages/common/dialogs.h"
#include "pages/common/guarded_action.h"
#include "theme/buttons.h"
#include "theme/components/field_list_keys.h"
#include "theme/components/plain_label.h"
#include "theme/components/search_field.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {
struct SendStyle {
    int width = 520;
    int listHeight = 300;
    int shown = 50;   // rows built at once: typing narrows a long list
    int rowGap = 4;
};
constexpr SendStyle kStyle;

QString moreText(std::size_t more)
{
    return more == 1 ? QStringLiteral("1 autre : précise ta recherche.")
                     : QStringLiteral("%1 autres : précise ta recherche.").arg(more);
}
} // namespace

SendDialog::SendDialog(QStringList paths, QWidget *context)
    : QDialog(context ? context->window() : nullptr), _paths(std::move(paths)), _context(context)
{
    frameDialog(this, sendTitle(int(_paths.size())), QStringLiteral("sendDialog"));
    QVBoxLayout *column = dialogColumn(this);
    auto *files = new PlainLabel(pathsSummary(_paths), this);
    files->setObjectName(QStringLiteral("files"));
    files->setForegroundRole(QPalette::PlaceholderText);
    files->setFixedWidth(kStyle.width);
    column->addWidget(files);

    _query = new SearchField(QStringLiteral("Un partage, une personne, un appareil…"), this);
    _query->setObjectName(QStringLiteral("query"));
    _query->setAccessibleName(QStringLiteral("Chercher un partage"));
    _query->setFixedWidth(kStyle.width);
    column->addWidget(_query);
    _where = new PlainLabel(this);
    _where->setObjectName(QStringLiteral("where"));
    _where->setFont(textFont(TextStyle::LabelLarge));
    _where->setFixedWidth(kStyle.width);
    _where->hide();
    column->addWidget(_where);

    _list = fieldList(QStringLiteral("targets"), QStringLiteral("Partages"), QSize(kStyle.width, kStyle.listHeight),
                      kStyle.rowGap, this);
    column->addWidget(_list);

    _status = new PlainLabel(QStringLiteral("Chargement des partages…"), this);
    _status->setObjectName(QStringLiteral("status"));
    _status->setWordWrap(true);
    _status->setFixedWidth(kStyle.width);
    column->addWidget(_status);

    _back = textButton(QStringLiteral("Retour"), QStringLiteral("arrow-left"), this);
    _back->setObjectName(QStringLiteral("back"));
    _back->hide();
    auto *cancel = textButton(QStringLiteral("Annuler"), {}, this);
    cancel->setObjectName(QStringLiteral("cancel"));
    _action = filledButton(QStringLiteral("Envoyer"), QStringLiteral("upload"), this);
    _action->setObjectName(QStringLiteral("action"));
    // Enter belongs to the field (choose, open a folder), never to a default button.
    for (QPushButton *button : {_back, cancel, _action}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    auto *row = new QHBoxLayout;
    row->addWidget(_back);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(_action);
    column->addLayout(row);

    // The action button is busy from the first upload asked until the last answer.
    _sending = new GuardedAction(_action, {});
    connect(_action, &QPushButton::clicked, this, &SendDialog::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_back, &QPushButton::clicked, this, &SendDialog::_backOrUp);
    connect(_query, &QLineEdit::textChanged, this, &SendDialog::_refill);
    connect(_list, &QListWidget::currentRowChanged, this, &SendDialog::_syncAction);
    connect(_list, &QListWidget::itemActivated, this, [this] {
        if (inFolders()) {
            const int row = _list->currentRow();
            const std::vector<int> &shown = _shown;
            if (row >= 0 && std::size_t(row) < shown.size())
                _openFolder(_segments + QStringList{_folderChoices.names().at(shown[std::size_t(row)])});
        } else {
            choose();
        }
    });
    _query->installEventFilter(new FieldListKeys(_list, [this] { Q_EMIT _list->itemActivated(_list->currentItem()); }, this));
    _query->installEventFilter(this);
    auto *sendHere = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(sendHere, &QShortcut::activated, this, [this] {
        if (inFolders())
            choose();
    });
    _query->setFocus();
    _syncAction();
}

QCoro::Task<> SendDialog::load()
{
    QPointer self(this);
    std::variant<SendTargets, QString> answer;
    try {
        const QByteArray body = co_await agent().remoteReply();
        if (!self)
            co_return;
        // A network of thousands of shares is read and folded away from the window.
        answer = co_await QtConcurrent::run(&readSendTargets, body);
    } catch (const std::exception &error) {
        answer = ::errorText(error);
    }
    if (!self)
        co_return;
    if (auto *targets = std::get_if<SendTargets>(&answer))
        showTargets(std::move(*targets));
    else
        _status->setText(std::get<QString>(answer));
}

void SendDialog::showTargets(SendTargets targets)
{
    _targets = std::move(targets);
    if (!inFolders())
        _refill();
}

void SendDialog::_refill()
{
    _list->clear();
    if (inFolders()) {
        _shown = _folderChoices.match(_query->text());
    } else {
        _shown = _targets ? _targets->match(_query->text()) : std::vector<int>{};
    }
    const std::size_t built = std::min(_shown.size(), std::size_t(kStyle.shown));
    for (std::size_t i = 0; i < built; ++i) {
        const int index = _shown[i];
        if (inFolders()) {
            _list->addItem(oneLine(_folderChoices.names().at(index)));
        } else {
            const RemoteShare &share = _targets->targets()[std::size_t(index)];
            _list->addItem(oneLine(share.shareName) + QStringLiteral("  ·  ") + targetDetail(share));
        }
    }
    _list->setCurrentRow(built > 0 ? 0 : -1);
    QString status;
    if (inFolders())
        status = _shown.empty() && _query->text().trimmed().isEmpty()
            ? QStringLiteral("Aucun dossier ici : les fichiers iront dans ce dossier.")
            : QStringLiteral("Entrée ouvre le dossier choisi, Ctrl+Entrée envoie ici.");
    else if (!_targets)
        status = QStringLiteral("Chargement des partages…");
    else if (_targets->targets().empty())
        status = QStringLiteral("Aucun partage où tu peux écrire : il faut les droits « Lecture et écriture » ou "
                                "« Dépôt seul ».");
    else if (_shown.empty())
        status = QStringLiteral("Aucun partage ne correspond à ta recherche.");
    if (_shown.size() > built)
        status = moreText(_shown.size() - built);
    _status->setText(status);
    _syncAction();
}

void SendDialog::_syncAction()
{
    if (inFolders()) {
        _action->setText(QStringLiteral("Envoyer ici"));
        _action->setEnabled(!_sending->running());
        return;
    }
    const int row = _list->currentRow();
    const bool chosen = _targets && row >= 0 && std::size_t(row) < _shown.size();
    const bool folders = chosen && targetHasFolders(_targets->targets()[std::size_t(_shown[std::size_t(row)])]);
    _action->setText(folders ? QStringLiteral("Choisir le dossier") : QStringLiteral("Envoyer"));
    _action->setEnabled(chosen && !_sending->running());
}

void SendDialog::choose()
{
    if (_sending->running())
        return;
    if (inFolders()) {
        _sending->trigger([this, share = *_share, dir = joinPath(_segments)] { return _send(share, dir); });
        return;
    }
    const int row = _list->currentRow();
    if (!_targets || row < 0 || std::size_t(row) >= _shown.size())
        return;
    const RemoteShare share = _targets->targets()[std::size_t(_shown[std::size_t(row)])];
    if (!share.online) {
        _status->setText(QStringLiteral("« %1 » est hors ligne : rien n'est envoyé. Choisis un autre partage, ou "
                                        "réessaie quand il sera en ligne.")
                             .arg(oneLine(share.shareName)));
        return;
    }
    if (targetHasFolders(share)) {
        _share = share;
        _openFolder({});
        return;
    }
    _sending->trigger([this, share] { return _send(share, QString()); });
}

void SendDialog::_backOrUp()
{
    if (!inFolders())
        return;
    if (!_segments.isEmpty()) {
        _openFolder(_segments.mid(0, _segments.size() - 1));
        return;
    }
    // Back to the shares, as they were left.
    _listings.invalidate();
    _share.reset();
    _segments.clear();
    _folderChoices = FolderChoices();
    _where->hide();
    _list->setAccessibleName(QStringLiteral("Partages"));
    _query->setAccessibleName(QStringLiteral("Chercher un partage"));
    _query->setPlaceholderText(QStringLiteral("Un partage, une personne, un appareil…"));
    _back->hide();
    _query->clear();
    _refill();
}

QCoro::Task<> SendDialog::_openFolder(QStringList segments)
{
    QPointer self(this);
    const quint64 ticket = _listings.ticket();
    const RemoteShare share = *_share;
    _segments = segments;
    _folderChoices = FolderChoices();
    QStringList where{oneLine(share.shareName)};
    for (const QString &segment : std::as_const(segments))
        where.append(oneLine(segment));
    _where->setText(QStringLiteral("Dans : ") + where.join(QStringLiteral(" / ")));
    _where->show();
    _back->show();
    _list->setAccessibleName(QStringLiteral("Dossiers"));
    _query->setAccessibleName(QStringLiteral("Chercher un dossier"));
    _query->setPlaceholderText(QStringLiteral("Un dossier…"));
    _query->clear();
    _list->clear();
    _shown.clear();
    _status->setText(QStringLiteral("Chargement du dossier…"));
    _syncAction();
    std::variant<FolderChoices, QString> answer;
    try {
        const QByteArray body = co_await agent().listReply(share.deviceId, share.shareId, joinPath(segments));
        if (!self)
            co_return;
        answer = co_await QtConcurrent::run(&readFolderChoices, body);
    } catch (const std::exception &error) {
        answer = ::errorText(error);
    }
    // Folders opened one after the other: only the last one asked is shown.
    if (!self || !_listings.accept(ticket))
        co_return;
    if (auto *folders = std::get_if<FolderChoices>(&answer)) {
        _folderChoices = std::move(*folders);
        _refill();
    } else {
        _status->setText(std::get<QString>(answer));
    }
}

QCoro::Task<> SendDialog::_send(RemoteShare share, QString remoteDir)
{
    QPointer self(this);
    const QPointer<QWidget> context = _context;
    const QStringList paths = _paths;
    _syncAction();
    int started = 0, failed = 0;
    QString failure;
    for (const QString &local : paths) {
        const QJsonObject body{{QStringLiteral("device"), share.deviceId},
                               {QStringLiteral("device_name"), share.deviceName},
                               {QStringLiteral("share"), share.shareId},
                               {QStringLiteral("local"), local},
                               {QStringLiteral("remote_dir"), remoteDir}};
        try {
            co_await agent().post(QStringLiteral("/api/upload"), QJsonValue(body));
            ++started;
        } catch (const std::exception &error) {
            ++failed;
            failure = ::errorText(error);
        }
        // Closed meanwhile: what the user left is not sent.
        if (!self)
            co_return;
    }
    if (started == 0) {
        _status->setText(failure);
        _syncAction();
        co_return;
    }
    QString summary = uploadSummary(started);
    if (failed > 0)
        summary += (failed == 1 ? QStringLiteral(" · 1 refusé : ") : QStringLiteral(" · %1 refusés : ").arg(failed))
            + failure;
    if (context)
        toast(context, summary);
    accept();
}

bool SendDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace in an empty field climbs a folder, as in a file manager.
    if (watched == _query && event->type() == QEvent::KeyPress && inFolders() && _query->text().isEmpty()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        _backOrUp();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void showSendDialog(QWidget *context, const QStringList &paths)
{
    if (!context || paths.isEmpty())
        return;
    // A newer hand-over replaces a dialog still open: its files are the ones the user just chose.
    if (auto *open = context->window()->findChild<SendDialog *>(QStringLiteral("sendDialog")))
        open->reject();
    auto *dialog = new SendDialog(paths, context);
    dialog->load();
    runDialog(dialog, context);
}

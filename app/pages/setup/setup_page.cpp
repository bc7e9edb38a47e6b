#include "pages/setup/setup_page.h"

#include "api/agent.h"
#include "api/api_exception.h"
#include "icons/lu.h"
#include "models/join_form.h"
#include "models/one_line.h"
#include "pages/common/dialogs.h"
#include "pages/common/guarded_action.h"
#include "theme/buttons.h"
#include "theme/components/card.h"
#include "theme/components/card_head.h"
#include "theme/components/plain_label.h"
#include "theme/components/tone_label.h"
#include "theme/components/wrapped_text.h"
#include "theme/text_styles.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
struct SetupStyle {
    int maxWidth = 480;
    int padding = 28;
    int spacing = 12;
    int labelGap = 6;      // between a field's label and the field
    int fieldGap = 16;     // between one field and the next label
    QMargins outer{24, 24, 24, 24};
};
constexpr SetupStyle kStyle;

const QString kJoin = QStringLiteral("Rejoindre");
const QString kJoining = QStringLiteral("Connexion…");

// A labelled field with its icon in front; the label names the field for assistive tools.
QLineEdit *addField(QVBoxLayout *column, const QString &label, const QString &icon, const QString &hint,
                    const char *name)
{
    QWidget *card = column->parentWidget();
    auto *caption = new PlainLabel(label, card);
    caption->setFont(textFont(TextStyle::LabelLarge));
    auto *field = new QLineEdit(card);
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(hint);
    field->setAccessibleName(label);
    field->addAction(luIcon(icon, &Fz::muted), QLineEdit::LeadingPosition);
    caption->setBuddy(field);
    column->addSpacing(kStyle.fieldGap - kStyle.spacing);
    column->addWidget(caption);
    column->addSpacing(kStyle.labelGap - kStyle.spacing);
    column->addWidget(field);
    return field;
}
} // namespace

SetupPage::SetupPage(const QJsonObject &status, ChangeCallback onChanged, QWidget *parent)
    : QWidget(parent), _onChanged(std::move(onChanged)), _status(status)
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The form scrolls under the wheel; it is no stop of its own, and its bar reads as the form.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->verticalScrollBar()->setAccessibleName(QStringLiteral("Rejoindre un réseau Fenu"));
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    scroll->setWidget(page);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    QFrame *card = makeCard(page);
    card->setMaximumWidth(kStyle.maxWidth);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(kStyle.padding, kStyle.padding, kStyle.padding, kStyle.padding);
    column->setSpacing(kStyle.spacing);

    addCardHead(column, QStringLiteral("GS-01"), QStringLiteral("Bienvenue"), QStringLiteral("Rejoindre un réseau Fenu"),
                QStringLiteral("Demande un code d'invitation à la personne qui gère le réseau. Si tu as installé le "
                               "serveur toi-même, le premier code est dans ses journaux (docker compose logs "
                               "coordinator)."));

    _coordinator = addField(column, QStringLiteral("Adresse du coordinateur"), QStringLiteral("server"),
                            QStringLiteral("https://coordinateur.exemple.fr"), "coordinator");
    _coordinator->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    _code = addField(column, QStringLiteral("Code d'invitation"), QStringLiteral("key-round"),
                     QStringLiteral("ABCD-EFGH-JKLM"), "code");
    // Codes are capitals; the input method is asked for them, the text goes as typed.
    _code->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    _displayName = addField(column, QStringLiteral("Ton nom"), QStringLiteral("id-card"),
                            QStringLiteral("Comme les autres te verront"), "displayName");
    auto *help = new WrappedText(textFont(TextStyle::BodySmall), 2, card);
    help->setText(QStringLiteral("Pour une invitation au réseau. Inutile si tu ajoutes un de tes appareils."));
    column->addSpacing(kStyle.labelGap - kStyle.spacing);
    column->addWidget(help);
    _deviceName = addField(column, QStringLiteral("Nom de cet appareil (facultatif)"), QStringLiteral("monitor"),
                           QStringLiteral("PC du salon"), "deviceName");

    // Where the button leads, said before it: the host alone, and what to check about it.
    _destination = new PlainLabel(card);
    _destination->setObjectName(QStringLiteral("destination"));
    _destination->setFont(textFont(TextStyle::BodyMedium));
    _warnings = new ToneLabel(QString(), &Fz::warn, card);
    _warnings->setObjectName(QStringLiteral("warnings"));
    _warnings->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _warnings->setFont(textFont(TextStyle::BodySmall));
    column->addSpacing(kStyle.fieldGap - kStyle.spacing);
    column->addWidget(_destination);
    column->addWidget(_warnings);
    connect(_coordinator, &QLineEdit::textChanged, this, [this] { _render(); });

    // The agent's words: plain text only.
    _errorLabel = new ToneLabel(QString(), &Fz::danger, card);
    _errorLabel->setObjectName(QStringLiteral("error"));
    _errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = textFont(TextStyle::BodyMedium);
    bold.setWeight(QFont::Bold);
    _errorLabel->setFont(bold);
    column->addSpacing(kStyle.fieldGap - kStyle.spacing);
    column->addWidget(_errorLabel);

    _button = filledButton(kJoin, QStringLiteral("log-in"), card);
    _button->setObjectName(QStringLiteral("join"));
    // One request at a time, from the button or Enter in the code field.
    _joinAction = guardAction(_button, [this] { return _join(); })->alsoOnEnter(_code);
    column->addWidget(_button);

    _device = new ToneLabel(QString(), &Fz::muted, card);
    _device->setObjectName(QStringLiteral("device"));
    _device->setFont(textFont(TextStyle::BodySmall));
    _device->setWordWrap(false);
    column->addWidget(_device);

    // The card centred across, and down while the window is tall enough.
    auto *rows = new QVBoxLayout(page);
    rows->setContentsMargins(kStyle.outer);
    rows->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(card, 1);
    row->addStretch();
    rows->addLayout(row);
    rows->addStretch();

    QWidget::setTabOrder(_coordinator, _code);
    QWidget::setTabOrder(_code, _displayName);
    QWidget::setTabOrder(_displayName, _deviceName);
    QWidget::setTabOrder(_deviceName, _button);
    _render();
}

void SetupPage::setStatus(const QJsonObject &status)
{
    _status = status;
    _render();
}

void SetupPage::fillFromLink(const QString &coordinator, const QString &code)
{
    const auto typedOther = [](const QLineEdit *field, const QString &value) {
        return !field->text().trimmed().isEmpty() && field->text().trimmed() != value;
    };
    if (typedOther(_coordinator, coordinator) || typedOther(_code, code))
        _askThenFill(coordinator, code);
    else
        _fill(coordinator, code);
}

QCoro::Task<> SetupPage::_askThenFill(QString coordinator, QString code)
{
    QPointer<SetupPage> self(this);
    const QString host = join::destination(coordinator).host;
    const bool replace = co_await confirm(
        this, QStringLiteral("Remplacer ce que tu as saisi ?"),
        QStringLiteral("Le lien ouvert mène à %1 avec son propre code. Tes saisies seront remplacées.")
            .arg(oneLine(host.isEmpty() ? coordinator : host)),
        QStringLiteral("Remplacer"));
    if (self && replace)
        self->_fill(coordinator, code);
}

void SetupPage::_fill(const QString &coordinator, const QString &code)
{
    _coordinator->setText(coordinator);
    _coordinator->setCursorPosition(0);
    _code->setText(code);
    // An earlier answer's error was about other values.
    if (!_busy)
        _error.reset();
    _render();
    _displayName->setFocus();  // the next thing the person fills in
}

QCoro::Task<> SetupPage::join() { return _joinAction->trigger(); }

QCoro::Task<> SetupPage::_join()
{
    QPointer<SetupPage> self(this);
    _busy = true;
    _error.reset();
    _render();
    const join::Form form{_coordinator->text(), _code->text(), _displayName->text(), _deviceName->text()};
    // A local copy: a successful refresh may delete this screen while the callback runs.
    const ChangeCallback onChanged = _onChanged;
    std::optional<QString> failure;
    try {
        co_await agent().post(QStringLiteral("/api/join"), join::body(form));
        if (!self)
            co_return;
        if (onChanged)
            co_await onChanged();
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    _error = failure;
    _busy = false;
    _render();
}

void SetupPage::_render()
{
    _errorLabel->setVisible(_error.has_value());
    _errorLabel->setText(_error.value_or(QString()));
    setButtonBusy(_button, _busy);
    _button->setText(_busy ? kJoining : kJoin);
    _button->setAccessibleName(_button->text());
    _device->setText(join::deviceLine(_status));

    const join::Destination where = join::destination(_coordinator->text());
    const QFontMetrics metrics(_destination->font());
    const int room = kStyle.maxWidth - 2 * kStyle.padding - metrics.horizontalAdvance(join::destinationLine({}));
    const QString host = join::elideHost(oneLine(where.host), room,
                                         [&metrics](const QString &text) { return metrics.horizontalAdvance(text); });
    _destination->setVisible(!where.host.isEmpty());
    _destination->setText(join::destinationLine(host));
    _destination->setAccessibleName(join::destinationLine(oneLine(where.host)));
    _warnings->setVisible(!where.warnings.isEmpty());
    _warnings->setText(where.warnings.join(QLatin1Char('\n')));
}

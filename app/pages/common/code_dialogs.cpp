/*
 * Builds the dialogs that create and show invitation codes, and the helpers that check a code or
 * link before it reaches the clipboard. The creation dialog writes each change into a shared set
 * of choices and turns it into a JSON answer only once accepted. A reply to that request can then
 * pass through codeToShow, which yields a code or a toast, before showCode displays it. Both
 * dialogs are coroutines that suspend while the user decides.
 */
#include "pages/common/code_dialogs.h"

#include "main/toast.h"
#include "models/checked_codes.h"
#include "pages/common/dialogs.h"
#include "theme/buttons.h"
#include "theme/components/plain_label.h"
#include "theme/text_styles.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// Measures shared by the dialogs; the one width applies to the labelled controls and to the text
// under a shown code, so they line up.
struct CodeStyle {
    int width = 420;
    int labelGap = 6;
    int codeSize = 32;
    qreal codeSpacing = 2;
};
constexpr CodeStyle kStyle;

// A caption above its control; the caption names the control for assistive tools.
void addLabelled(QVBoxLayout *column, QDialog *dialog, const QString &caption, QWidget *control)
{
    auto *label = new PlainLabel(caption, dialog);
    label->setFont(textFont(TextStyle::LabelLarge));
    label->setBuddy(control);
    control->setAccessibleName(caption);
    control->setFixedWidth(kStyle.width);
    auto *pair = new QVBoxLayout;
    pair->setSpacing(kStyle.labelGap);
    pair->addWidget(label);
    pair->addWidget(control);
    column->addLayout(pair);
}

// Rows keep the order of the entries, so the box's index is also the index into that list, and
// this is what the choices store. The starting index is set before the caller connects to the box,
// so filling it, which makes Qt select row 0, cannot overwrite a stored choice.
QComboBox *limitBox(QDialog *dialog, const QList<CodeLimit> &entries, int current, const char *name)
{
    auto *box = new QComboBox(dialog);
    box->setObjectName(QLatin1String(name));
    for (const CodeLimit &entry : entries)
        box->addItem(entry.label);
    box->setCurrentIndex(current);
    return box;
}
} // namespace

// The title and roles are taken by value because the coroutine frame must own them: references to
// a caller's temporaries could dangle once it suspends.
QCoro::Task<std::optional<QJsonObject>> codeDialog(QWidget *context, QString title, QList<CodeRole> roles)
{
    QPointer<QDialog> dialog = dialogFrame(context, title, QStringLiteral("codeDialog"));
    QVBoxLayout *column = dialogColumn(dialog);
    // Decides both whether the role and note controls exist and whether codeAnswer is told to
    // include them, so the answer matches what the user was offered.
    const bool withRoles = !roles.isEmpty();
    // Each change is kept at once: what the dialog answers never depends on widgets being alive.
    auto choices = std::make_shared<CodeChoices>();

    // The box starts from the stored choice, so a dialog accepted untouched answers with the same
    // limits that it displayed.
    QComboBox *validity = limitBox(dialog, codeValidities(), choices->validity, "validity");
    QObject::connect(validity, &QComboBox::currentIndexChanged, dialog, [choices](int i) { choices->validity = i; });
    addLabelled(column, dialog, QStringLiteral("Valable"), validity);
    QComboBox *uses = limitBox(dialog, codeUses(), choices->uses, "uses");
    QObject::connect(uses, &QComboBox::currentIndexChanged, dialog, [choices](int i) { choices->uses = i; });
    addLabelled(column, dialog, QStringLiteral("Pour"), uses);
    if (withRoles) {
        auto *role = new QComboBox(dialog);
        role->setObjectName(QStringLiteral("role"));
        for (const CodeRole &entry : roles)
            role->addItem(entry.label, entry.value);
        // A default role that is not among those offered gives -1 and an empty box. The stored
        // role then stays as it was, because the change handler is connected only afterwards.
        role->setCurrentIndex(role->findData(choices->role));
        QObject::connect(role, &QComboBox::currentIndexChanged, dialog, [choices, role](int i) {
            // An index below zero means nothing is selected and carries no data, so the role falls
            // back to "member" instead of becoming an empty string.
            choices->role = i < 0 ? QStringLiteral("member") : role->itemData(i).toString();
        });
        addLabelled(column, dialog, QStringLiteral("Rôle en entrant"), role);
        auto *note = new QLineEdit(dialog);
        note->setObjectName(QStringLiteral("note"));
        note->setPlaceholderText(QStringLiteral("Pour Paul"));
        QObject::connect(note, &QLineEdit::textChanged, dialog, [choices](const QString &text) { choices->note = text; });
        addLabelled(column, dialog, QStringLiteral("Pense-bête (facultatif)"), note);
    }
    auto *cancel = textButton(QStringLiteral("Annuler"), {}, dialog);
    auto *create = filledButton(QStringLiteral("Créer le code"), {}, dialog);
    addDialogButtons(dialog, cancel, create);
    validity->setFocus();

    const bool accepted = co_await runDialog(dialog, context);
    std::optional<QJsonObject> answer;
    // A cancelled dialog leaves the answer empty, which callers can tell apart from an accepted
    // one with default limits.
    if (accepted)
        answer = codeAnswer(*choices, withRoles);
    co_return answer;
}

PlainLabel *codeLabel(const QString &code, QWidget *parent)
{
    auto *shown = new PlainLabel(code, parent);
    shown->setObjectName(QStringLiteral("code"));
    QFont font = fredoka(kStyle.codeSize, 600);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kStyle.codeSpacing);
    shown->setFont(font);
    shown->setAlignment(Qt::AlignCenter);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Must follow the interaction flags: for selectable text, setting those makes QLabel choose
    // click focus, and without this line Tab would not reach the code for keyboard selection.
    shown->setFocusPolicy(Qt::StrongFocus);
    shown->setAccessibleName(code);
    return shown;
}

std::optional<QString> codeToShow(QWidget *context, const QJsonValue &answer)
{
    // An answer that is not an object reads as an empty one, and a missing key as an undefined
    // value, so malformed answers go through the same check as a badly formed code.
    const CheckedCode checked = checkedCode(answer.toObject().value(QLatin1String("code")));
    if (checked.ok())
        return checked.code;
    toast(context, checked.error);
    return std::nullopt;
}

void copyCheckedCode(QWidget *context, const QString &code, const QString &done)
{
    const CheckedCode checked = checkedCode(code);
    if (!checked.ok()) {
        toast(context, checked.error);
        return;
    }
    // Copies the text returned by the check rather than the argument, so the clipboard holds
    // exactly what was accepted.
    QGuiApplication::clipboard()->setText(checked.code);
    toast(context, done);
}

void copyCheckedLink(QWidget *context, const invite_link::Link &link, const QString &done)
{
    const QString text = invite_link::build(link);
    // An empty result means the link could not be built; buildError is asked for the reason only
    // then, and the clipboard keeps its previous content.
    if (text.isEmpty()) {
        toast(context, invite_link::buildError(link));
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    toast(context, done);
}

// The code is displayed and copied as passed, so callers should obtain it through codeToShow
// first. Strings and link are taken by value so that they last through the wait.
QCoro::Task<void> showCode(QWidget *context, QString code, QString text, std::optional<invite_link::Link> link)
{
    QPointer<QDialog> dialog = dialogFrame(context, QStringLiteral("Code créé"), QStringLiteral("showCodeDialog"));
    QVBoxLayout *column = dialogColumn(dialog);
    column->addWidget(codeLabel(code, dialog));
    auto *under = new PlainLabel(text, dialog);
    under->setObjectName(QStringLiteral("text"));
    under->setAlignment(Qt::AlignCenter);
    under->setWordWrap(true);
    under->setFixedWidth(kStyle.width);
    column->addWidget(under);

    auto *copy = outlinedButton(QStringLiteral("Copier"), QStringLiteral("copy"), dialog);
    auto *close = filledButton(QStringLiteral("Fermer"), {}, dialog);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(copy);
    // Only a link that builds is offered: the code alone is still there to copy.
    const QString linkText = link ? invite_link::build(*link) : QString();
    if (!linkText.isEmpty()) {
        auto *copyLink = outlinedButton(QStringLiteral("Copier le lien"), QStringLiteral("link"), dialog);
        copyLink->setObjectName(QStringLiteral("copyLink"));
        row->addWidget(copyLink);
        QObject::connect(copyLink, &QPushButton::clicked, dialog,
                         [linkText] { QGuiApplication::clipboard()->setText(linkText); });
    }
    row->addWidget(close);
    column->addLayout(row);
    // The handler holds its own copy of the code and does not close the dialog, so it can be used
    // repeatedly.
    QObject::connect(copy, &QPushButton::clicked, dialog, [code] { QGuiApplication::clipboard()->setText(code); });
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    // Enter closes the dialog by default rather than replacing the clipboard's content.
    close->setDefault(true);

    // The result is ignored because closing by the button and dismissing the dialog mean the same
    // here.
    co_await runDialog(dialog, context);
}

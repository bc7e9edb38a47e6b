#include "pages/common/dialogs.h"
#include "models/one_line.h"

#include "theme/buttons.h"
#include "theme/fz.h"
#include "theme/text_styles.h"
#include "theme/components/plain_label.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {
struct DialogStyle {
    int fieldWidth = 380;
    int padding = 24;
    int gap = 14;
    qreal lineHeight = 1.45;
};
constexpr DialogStyle kStyle;

} // namespace

QDialog *dialogFrame(QWidget *context, const QString &title, const QString &objectName)
{
    auto *dialog = new QDialog(context ? context->window() : nullptr);
    frameDialog(dialog, title, objectName);
    return dialog;
}

void frameDialog(QDialog *dialog, const QString &title, const QString &objectName)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(oneLine(title));
    dialog->setModal(true);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(kStyle.padding, kStyle.padding, kStyle.padding, kStyle.padding);
    column->setSpacing(kStyle.gap);
    auto *heading = new PlainLabel(oneLine(title), dialog);
    heading->setObjectName(QStringLiteral("title"));
    heading->setFont(textFont(TextStyle::TitleLarge));
    heading->setWordWrap(true);
    column->addWidget(heading);
}

QVBoxLayout *dialogColumn(QDialog *dialog) { return static_cast<QVBoxLayout *>(dialog->layout()); }

void addDialogButtons(QDialog *dialog, QPushButton *cancel, QPushButton *action)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(action);
    dialogColumn(dialog)->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(action, &QPushButton::clicked, dialog, &QDialog::accept);
}

namespace {
// Hands the dialog's answer to its caller exactly once: when it is given, or as a refusal when the
// dialog is destroyed first or the widget that asked goes away (the dialog then closes, rather
// than stay over a screen that no longer exists with its caller waiting forever).
class DialogWait : public QObject {
    Q_OBJECT
public:
    void answer(int result)
    {
        if (_answered)
            return;
        _answered = true;
        Q_EMIT answered(result);
    }
Q_SIGNALS:
    void answered(int result);

private:
    bool _answered = false;
};

QCoro::Task<int> answerOf(QDialog *dialog, QWidget *context)
{
    auto *wait = new DialogWait;
    QObject::connect(dialog, &QDialog::finished, wait, &DialogWait::answer);
    QObject::connect(dialog, &QObject::destroyed, wait, [wait] { wait->answer(QDialog::Rejected); });
    if (context)
        QObject::connect(context, &QObject::destroyed, dialog, &QDialog::reject);
    dialog->open();
    const int result = co_await qCoro(wait, &DialogWait::answered);
    wait->deleteLater();
    co_return result;
}
} // namespace

QCoro::Task<bool> runDialog(QDialog *dialog, QWidget *context)
{
    QPointer<QDialog> guard(dialog);
    const int result = co_await answerOf(dialog, context);
    if (guard)
        guard->deleteLater();
    co_return result == QDialog::Accepted;
}

QCoro::Task<bool> confirm(QWidget *context, QString title, QString text, QString actionLabel, int textWidth)
{
    QPointer<QDialog> dialog = dialogFrame(context, title, QStringLiteral("confirmDialog"));
    auto *body = new QLabel(QStringLiteral("<div style=\"line-height:%1%\">%2</div>")
                                .arg(int(kStyle.lineHeight * 100))
                                .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))),
                            dialog);
    // Rich text only for the line height and line breaks: the words, which may be others' (a file
    // name), are escaped.
    body->setTextFormat(Qt::RichText);
    body->setObjectName(QStringLiteral("text"));
    body->setAccessibleName(text);
    body->setWordWrap(true);
    body->setFixedWidth(textWidth);
    dialog->layout()->addWidget(body);
    auto *cancel = textButton(QStringLiteral("Annuler"), {}, dialog);
    auto *action = filledButton(actionLabel, {}, dialog);
    setButtonColor(action, &Fz::danger);
    addDialogButtons(dialog, cancel, action);
    cancel->setDefault(true);

    co_return co_await runDialog(dialog, context);
}

QCoro::Task<std::optional<QString>> ask(QWidget *context, QString title, QString fieldLabel, QString initial)
{
    QPointer<QDialog> dialog = dialogFrame(context, title, QStringLiteral("askDialog"));
    auto *label = new PlainLabel(fieldLabel, dialog);
    label->setFont(textFont(TextStyle::LabelLarge));
    auto *field = new QLineEdit(initial, dialog);
    field->setObjectName(QStringLiteral("field"));
    field->setAccessibleName(fieldLabel);
    field->setFixedWidth(kStyle.fieldWidth);
    label->setBuddy(field);
    dialog->layout()->addWidget(label);
    dialog->layout()->addWidget(field);
    auto *cancel = textButton(QStringLiteral("Annuler"), {}, dialog);
    auto *valid = filledButton(QStringLiteral("Valider"), {}, dialog);
    addDialogButtons(dialog, cancel, valid);
    cancel->setAutoDefault(false);
    valid->setAutoDefault(false);
    // Enter in the field answers its text, whatever button has the default role.
    QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    field->selectAll();
    field->setFocus();

    const bool accepted = co_await runDialog(dialog, context);
    // Deleted later: the field is still there when the dialog has just closed.
    std::optional<QString> answer;
    if (accepted && dialog)
        answer = field->text();
    co_return answer;
}

#include "dialogs.moc"

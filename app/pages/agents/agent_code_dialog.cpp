/*
 * Builds the dialog that hands out an agent code: the code with a copy button, two blocks of text
 * to copy, and a closing button. The constructor runs the code through checkedCode first, and the
 * coordinator's address is looked at only once the code is accepted. _code has to be set before
 * _addCode and _addBlocks run, since both compose their texts from it. A refusal takes the place
 * of what it concerns and leaves the block pointers null, which the text getters turn into empty
 * strings. showAgentCode creates the dialog and hands it to runDialog.
 */
#include "pages/agents/agent_code_dialog.h"

#include "models/checked_codes.h"
#include "pages/common/dialogs.h"
#include "theme/buttons.h"
#include "theme/components/plain_label.h"
#include "theme/components/tone_label.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Paragraphs, refusals and blocks share contentWidth, so their edges line up in the column. A
// block's text gets what is left between its paddings: 520 - 2 * 12 = 496 pixels.
struct AgentCodeStyle {
    int contentWidth = 520;
    int codePx = 24;
    qreal codeSpacing = 1.5;
    int monoPx = 13;
    int lineHeightPercent = 140;
    int blockPadding = 12;
    int radius = 10;
};
constexpr AgentCodeStyle kStyle;

QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new PlainLabel(text, parent);
    label->setWordWrap(true);
    label->setFixedWidth(kStyle.contentWidth);
    return label;
}

// Why nothing can be copied, in `danger`.
ToneLabel *refusal(const QString &text, QWidget *parent)
{
    auto *label = new ToneLabel(text, &Fz::danger, parent);
    // refusalText finds the label by this name, so the two must change together.
    label->setObjectName(QStringLiteral("refusal"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFixedWidth(kStyle.contentWidth);
    QFont bold = textFont(TextStyle::BodyMedium);
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    return label;
}

// Selectable monospace lines on `panel` with a `line` border. The text stays plain: the code and
// the address come from outside, and only the line height is formatted.
class CodeBlock : public QWidget {
public:
    // The order matters: font, text, line height, document margin and wrapping width all change
    // the document's height, so they are set before it is measured and fixed. Changing one of them
    // later would leave the height wrong.
    CodeBlock(const QString &text, const QString &objectName, const QString &name, QWidget *parent) : QWidget(parent), _edit(new QTextEdit(this))
    {
        setFixedWidth(kStyle.contentWidth);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(kStyle.blockPadding, kStyle.blockPadding - 4, kStyle.blockPadding, kStyle.blockPadding - 4);
        QFont mono(QStringLiteral("Consolas"));
        mono.setStyleHint(QFont::Monospace);
        // Families are tried in this order; the style hint above guides the fallback when none is
        // installed.
        mono.setFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        mono.setPixelSize(kStyle.monoPx);
        _edit->setFont(mono);
        _edit->setFrameShape(QFrame::NoFrame);
        // Viewport and edit both leave their background unfilled, so the rounded panel drawn by
        // paintEvent shows through.
        _edit->viewport()->setAutoFillBackground(false);
        _edit->setAutoFillBackground(false);
        _edit->setReadOnly(true);
        // setReadOnly picks interaction flags of its own, so selection by keyboard has to be
        // allowed after it.
        _edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The height is fixed to the whole text further down, so there is nothing to scroll to.
        _edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _edit->setPlainText(text);
        _edit->setAccessibleName(name);
        _edit->setObjectName(objectName);
        QTextCursor all(_edit->document());
        // Each line of the text is a block of the document, and a block format reaches only the
        // selected ones: without the full selection just the cursor's block would get the line
        // height.
        all.select(QTextCursor::Document);
        QTextBlockFormat height;
        height.setLineHeight(kStyle.lineHeightPercent, QTextBlockFormat::ProportionalHeight);
        all.mergeBlockFormat(height);
        // The layout's padding already surrounds the text; the document's default margin would add
        // to it and narrow the lines.
        _edit->document()->setDocumentMargin(0);
        // The edit sets the text's width from its own, which is not known yet: a fixed wrapping
        // width lets the height below be measured now, lines and all.
        _edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
        // This is the width the layout leaves inside the padding, so lines wrap on screen where
        // they wrapped when measured.
        _edit->setLineWrapColumnOrWidth(kStyle.contentWidth - 2 * kStyle.blockPadding);
        // Rounded up with 2 pixels to spare, so the last line is not cut: a document 63.4 high
        // gives 64 + 2 = 66.
        _edit->setFixedHeight(int(std::ceil(_edit->document()->size().height())) + 2);
        column->addWidget(_edit);
        connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
    }
    QTextEdit *edit() const { return _edit; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(fz().line, 1.0));
        p.setBrush(fz().panel);
        // The half-pixel inset centres the 1-pixel border on whole pixels; on the bare rectangle
        // half of it would fall outside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kStyle.radius, kStyle.radius);
    }

private:
    QTextEdit *_edit;
};
} // namespace

AgentCodeDialog::AgentCodeDialog(QString code, QString coordinator, QWidget *parent) : QDialog(parent)
{
    frameDialog(this, QStringLiteral("Ajouter un agent"), QStringLiteral("agentCodeDialog"));
    QVBoxLayout *column = dialogColumn(this);
    // What goes into a command run on a server is checked first: anything else than a code and an
    // address of the expected form is refused with the reason, never shown to be copied.
    const CheckedCode checked = checkedCode(code);
    if (!checked.ok()) {
        column->addWidget(refusal(checked.error, this));
    } else {
        // What is kept is the code checkedCode returns, not the argument, so the label, the
        // clipboard and both blocks agree.
        _code = checked.code;
        _addCode(column);
        // A refused address still leaves the code shown above; only the blocks, which need both,
        // give way to the reason. The two refusals sit on different paths, so there is at most
        // one.
        if (isCoordinatorAddress(coordinator))
            _addBlocks(column, coordinator);
        else
            column->addWidget(refusal(badAddressText(), this));
    }

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *done = filledButton(QStringLiteral("C'est noté"), {}, this);
    done->setObjectName(QStringLiteral("done"));
    // Enter closes the dialog too.
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(done);
    column->addLayout(row);
}

void AgentCodeDialog::_addCode(QVBoxLayout *column)
{
    column->addWidget(paragraph(QStringLiteral("Code de l'agent (valable 7 jours, une seule fois) :"), this));
    auto *codeRow = new QHBoxLayout;
    auto *shown = new PlainLabel(_code, this);
    shown->setObjectName(QStringLiteral("code"));
    QFont big = fredoka(kStyle.codePx, 600);
    big.setLetterSpacing(QFont::AbsoluteSpacing, kStyle.codeSpacing);
    shown->setFont(big);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    shown->setAccessibleName(_code);
    codeRow->addWidget(shown);
    auto *copy = iconButton(QStringLiteral("copy"), QStringLiteral("Copier"), this);
    copy->setObjectName(QStringLiteral("copy"));
    // Copies the member and not the label's selection, so a partial selection does not matter.
    connect(copy, &QToolButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(_code); });
    codeRow->addWidget(copy);
    codeRow->addStretch(1);
    column->addLayout(codeRow);
}

void AgentCodeDialog::_addBlocks(QVBoxLayout *column, const QString &coordinator)
{
    column->addWidget(paragraph(QStringLiteral("Sur le serveur, dans le fichier .env de Fenu (dossier deploy), puis « docker compose up -d agent » : "
                                               "l'agent s'inscrit tout seul au démarrage."),
                                this));
    // Three lines joined by newlines, with none at the end. The code and address go in unquoted,
    // which is why this runs only after both have passed their checks.
    const QString environment = QStringLiteral("FENU_AGENT_COORDINATOR=") + coordinator + QStringLiteral("\nFENU_AGENT_CODE=") + _code
        + QStringLiteral("\nFENU_AGENT_NAME=serveur");
    auto *envBlock = new CodeBlock(environment, QStringLiteral("environment"), QStringLiteral("Lignes du fichier .env"), this);
    // The block owns the edit and the dialog owns the block, so this pointer holds as long as the
    // dialog does.
    _environment = envBlock->edit();
    column->addWidget(envBlock);
    column->addWidget(paragraph(QStringLiteral("Ou, sur une machine où Fenu est déjà installé :"), this));
    auto *joinBlock = new CodeBlock(QStringLiteral("fenu join ") + coordinator + QLatin1Char(' ') + _code + QStringLiteral(" --name serveur"),
                                    QStringLiteral("join"), QStringLiteral("Commande d'inscription"), this);
    _join = joinBlock->edit();
    column->addWidget(joinBlock);
    QLabel *roots = paragraph(QStringLiteral("FENU_SHARE_ROOTS dit quels dossiers de la machine tu pourras parcourir et partager d'ici. "
                                             "Rien d'autre n'est visible."),
                              this);
    roots->setFont(textFont(TextStyle::BodySmall));
    roots->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(roots);
}

// The search goes by type and name through the dialog's children; finding none means nothing was
// refused.
QString AgentCodeDialog::refusalText() const
{
    auto *label = findChild<ToneLabel *>(QStringLiteral("refusal"));
    return label ? label->text() : QString();
}

// toPlainText gives a newline between blocks but none where a long line merely wraps, so the text
// comes back as it was composed.
QString AgentCodeDialog::environmentBlock() const { return _environment ? _environment->toPlainText() : QString(); }
QString AgentCodeDialog::joinBlock() const { return _join ? _join->toPlainText() : QString(); }

// The strings are taken by value because a coroutine may outlive its caller's arguments; they are
// then moved into the dialog.
QCoro::Task<> showAgentCode(QWidget *context, QString code, QString coordinator)
{
    auto *dialog = new AgentCodeDialog(std::move(code), std::move(coordinator), context ? context->window() : nullptr);
    co_await runDialog(dialog, context);
}

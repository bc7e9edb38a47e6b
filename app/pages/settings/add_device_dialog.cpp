/*
 * Shows a device code in a dialog with a warning, an address line and a copy button, and completes
 * its task when the dialog has finished. The widgets are added from top to bottom, the buttons are
 * connected, and only then does the coroutine wait on the dialog.
 */
#include "pages/settings/add_device_dialog.h"

#include "icons/lu.h"
#include "pages/common/code_dialogs.h"
#include "pages/common/dialogs.h"
#include "theme/buttons.h"
#include "theme/components/plain_label.h"
#include "theme/components/tone_label.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct AddDeviceStyle {
    int width = 460;
    int boxPadding = 12;
    qreal boxRadius = 10;
};
constexpr AddDeviceStyle kStyle;

// A box tinted with `warn` that holds a warning.
class WarnBox : public QWidget {
public:
    // The icon and the words are child widgets; the box itself only paints the tinted background
    // behind them.
    explicit WarnBox(const QString &text, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("warning"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(kStyle.boxPadding, kStyle.boxPadding, kStyle.boxPadding, kStyle.boxPadding);
        row->setSpacing(10);
        auto *icon = new Lu(QStringLiteral("triangle-alert"), 20, this);
        icon->setColor(&Fz::warn);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *words = new PlainLabel(text, this);
        words->setObjectName(QStringLiteral("warningText"));
        QFont bold = textFont(TextStyle::BodyMedium);
        bold.setWeight(QFont::Bold);
        words->setFont(bold);
        words->setWordWrap(true);
        row->addWidget(words, 1);
        // paintEvent reads the colour from the theme each time, so a repaint is all a theme change
        // needs.
        connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(withAlpha(fz().warn, 0.35), 1));
        p.setBrush(withAlpha(fz().warn, 0.12));
        // The half-pixel inset puts the middle of the 1 px border on pixel centres, so the line
        // stays sharp and inside the widget instead of being half clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kStyle.boxRadius, kStyle.boxRadius);
    }
};
} // namespace

// As a coroutine it keeps its by-value parameters in its own frame, so both texts outlive the
// caller's. The context pointer is not protected that way: the widget must still exist when it is
// used.
QCoro::Task<> showAddDeviceDialog(QWidget *context, QString code, QString addressLine)
{
    QDialog *dialog = dialogFrame(context, QStringLiteral("Ajouter un de mes appareils"), QStringLiteral("addDeviceDialog"));
    dialog->setFixedWidth(kStyle.width);
    QVBoxLayout *column = dialogColumn(dialog);

    auto *intro = new PlainLabel(QStringLiteral("Pour ton portable, ton téléphone… Ils seront rattachés à ton compte : ils "
                                                "verront tout ce que tu vois et auront tous les droits sur tes partages."),
                                 dialog);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setFont(textFont(TextStyle::BodyMedium));
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addWidget(new WarnBox(QStringLiteral("Ne donne pas ce code à quelqu'un d'autre : pour partager avec une autre "
                                                 "personne, elle a besoin de son propre compte."),
                                  dialog));

    column->addSpacing(4);
    column->addWidget(codeLabel(code, dialog));
    column->addSpacing(4);

    auto *where = new ToneLabel(addressLine, &Fz::muted, dialog);
    where->setObjectName(QStringLiteral("address"));
    where->setFont(textFont(TextStyle::BodySmall));
    column->addWidget(where);

    auto *copy = textButton(QStringLiteral("Copier le code"), QStringLiteral("copy"), dialog);
    copy->setObjectName(QStringLiteral("copy"));
    auto *close = filledButton(QStringLiteral("Fermer"), {}, dialog);
    close->setObjectName(QStringLiteral("close"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(copy);
    row->addWidget(close);
    column->addLayout(row);
    // Push buttons in a dialog are auto-default, so a focused copy button would take over as the
    // default. Turning that off leaves the role to the close button, which Enter then triggers.
    copy->setAutoDefault(false);
    close->setDefault(true);
    // The lambda holds its own copy of the code, and the dialog as context object ends the
    // connection when it is destroyed. Nothing here closes the dialog, so copying can be repeated.
    QObject::connect(copy, &QPushButton::clicked, dialog, [code] { QGuiApplication::clipboard()->setText(code); });
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);

    // The caller's await resumes only after this one, so code following the call can count on the
    // dialog being finished.
    co_await runDialog(dialog, context);
}

#include "main/agent_down.h"

#include "theme/buttons.h"
#include "theme/components/card.h"
#include "theme/gs_mark.h"
#include "theme/text_styles.h"
#include "theme/components/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct AgentDownStyle {
    int maxWidth = 460;
    int padding = 28;
    int spacing = 12;
};
constexpr AgentDownStyle kStyle;
} // namespace

AgentDown::AgentDown(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("agentDown"));
    QFrame *card = makeCard(this);
    card->setMaximumWidth(kStyle.maxWidth);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *title = new PlainLabel(QStringLiteral("L'agent Fenu ne tourne pas"), card);
    title->setFont(textFont(TextStyle::HeadlineSmall));
    title->setWordWrap(true);
    auto *text = new PlainLabel(QStringLiteral("C'est lui qui partage et reçoit les fichiers, même quand cette fenêtre est "
                                           "fermée. Il doit être installé à côté de l'appli (fenu.exe) ou lancé avec "
                                           "« fenu serve »."),
                            card);
    text->setFont(textFont(TextStyle::BodyMedium));
    text->setForegroundRole(QPalette::PlaceholderText);
    text->setWordWrap(true);
    _button = filledButton(QStringLiteral("Démarrer l'agent"), QStringLiteral("play"), card);
    connect(_button, &QPushButton::clicked, this, &AgentDown::startRequested);

    auto *content = new QVBoxLayout(card);
    content->setContentsMargins(kStyle.padding, kStyle.padding, kStyle.padding, kStyle.padding);
    content->setSpacing(kStyle.spacing);
    content->addWidget(new GsMark(QStringLiteral("GS-00"), QStringLiteral("Agent"), card));
    content->addWidget(title);
    content->addWidget(text);
    content->addSpacing(6);
    content->addWidget(_button, 0, Qt::AlignLeft);

    auto *outer = new QVBoxLayout(this);
    outer->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(card, 1);
    row->addStretch();
    outer->addLayout(row);
    outer->addStretch();
}

void AgentDown::setStarting(bool starting)
{
    setButtonBusy(_button, starting);
    _button->setText(starting ? QStringLiteral("Démarrage…") : QStringLiteral("Démarrer l'agent"));
    _button->setAccessibleName(_button->text());
}

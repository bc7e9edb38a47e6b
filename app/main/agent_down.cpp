/*
 * Builds a centred card that explains that the agent is not running and offers a button to start
 * it. The widget starts nothing itself: a click is passed on as startRequested, and the receiver
 * reports progress through setStarting, which switches the button between its two states.
 */
#include "main/agent_down.h"

#include "theme/buttons.h"
#include "theme/components/card.h"
#include "theme/components/card_head.h"

#include <QFrame>
#include <QHBoxLayout>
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

    _button = filledButton(QStringLiteral("Démarrer l'agent"), QStringLiteral("play"), card);
    connect(_button, &QPushButton::clicked, this, &AgentDown::startRequested);

    auto *content = new QVBoxLayout(card);
    content->setContentsMargins(kStyle.padding, kStyle.padding, kStyle.padding, kStyle.padding);
    content->setSpacing(kStyle.spacing);
    addCardHead(content, QStringLiteral("GS-00"), QStringLiteral("Agent"), QStringLiteral("L'agent Fenu ne tourne pas"),
                QStringLiteral("C'est lui qui partage et reçoit les fichiers, même quand cette fenêtre est fermée. Il "
                               "doit être installé à côté de l'appli (fenu.exe) ou lancé avec « fenu serve »."));
    content->addSpacing(6);
    content->addWidget(_button, 0, Qt::AlignLeft);

    auto *outer = new QVBoxLayout(this);
    outer->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    // The card alone has a stretch factor, so it takes the width first, up to its maximum of 460.
    // What remains goes to the two spacers, which keeps it centred.
    row->addWidget(card, 1);
    row->addStretch();
    outer->addLayout(row);
    outer->addStretch();
}

void AgentDown::setStarting(bool starting)
{
    setButtonBusy(_button, starting);
    _button->setText(starting ? QStringLiteral("Démarrage…") : QStringLiteral("Démarrer l'agent"));
    // Set from the text just assigned, so assistive tools announce the same state as the screen
    // shows.
    _button->setAccessibleName(_button->text());
}

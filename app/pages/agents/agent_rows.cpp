#include "pages/agents/agent_rows.h"

#include "models/one_line.h"
#include "icons/lu.h"
#include "pages/common/guarded_action.h"
#include "theme/buttons.h"
#include "theme/components/card.h"
#include "theme/components/chip.h"
#include "theme/elided_text.h"
#include "theme/text_styles.h"
#include "theme/theme.h"
#include "theme/tone.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
struct AgentRowsStyle {
    int markSquare = 40;
    int markIcon = 22;
    int markRadius = 10;
    int gap = 14;
    int barHeight = 6;
    int shareIcon = 30;
    QMargins rootPadding{14, 12, 16, 12};
};
constexpr AgentRowsStyle kStyle;

// The bot icon in `accent` on a rounded square of `accent` at 12 %.
class BotMark : public QWidget {
public:
    explicit BotMark(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFixedSize(kStyle.markSquare, kStyle.markSquare);
        connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(fz().accent, 0.12));
        p.drawRoundedRect(rect(), kStyle.markRadius, kStyle.markRadius);
        const int s = kStyle.markIcon;
        p.drawPixmap((width() - s) / 2, (height() - s) / 2, luPixmap(QStringLiteral("bot"), s, fz().accent, devicePixelRatioF()));
    }
};

QHBoxLayout *rowLayout(QWidget *content)
{
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kStyle.gap);
    return row;
}
} // namespace

AgentRow::AgentRow(std::function<void(const AgentDevice &)> open, QWidget *parent)
    : HoverRow(nullptr, parent), _open(std::move(open)), _name(new ElidedText({}, nunito(15, 800))),
      _presence(new ElidedText({}, nunito(13, 700), &Fz::muted))
{
    setObjectName(QStringLiteral("agentRow"));
    _name->setObjectName(QStringLiteral("name"));
    _presence->setObjectName(QStringLiteral("presence"));
    auto *content = new QWidget;
    QHBoxLayout *row = rowLayout(content);
    row->addWidget(new BotMark);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_name);
    texts->addWidget(_presence);
    row->addLayout(texts, 1);
    auto *chevron = new Lu(QStringLiteral("chevron-right"), 20);
    chevron->setColor(&Fz::muted);
    row->addWidget(chevron);
    setChild(content);
    setCardStyle(true);
    setTapAction([this] {
        if (_open)
            _open(_agent);
    });
}

void AgentRow::setAgent(const AgentDevice &agent)
{
    _agent = agent;
    _name->setText(agent.name);
    _presence->setText(presenceText(agent));
    _presence->setColor(agent.online ? &Fz::ok : &Fz::muted);
    setAccessibleName(oneLine(agent.name));
    setAccessibleDescription(presenceText(agent));
}

QString AgentRow::presence() const { return _presence->text(); }

UsageBar::UsageBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kStyle.barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void UsageBar::setUsed(double used, Tone tone)
{
    _used = used;
    _tone = tone;
    setAccessibleName(QStringLiteral("%1 % utilisés").arg(qRound(used * 100)));
    update();
}

void UsageBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal r = height() / 2.0;
    p.setBrush(fz().line);
    p.drawRoundedRect(QRectF(rect()), r, r);
    const qreal filled = width() * _used;
    if (filled <= 0)
        return;
    p.setBrush(fz().*toneToken(_tone));
    // A sliver thinner than the bar is high still reads as a rounded end.
    p.drawRoundedRect(QRectF(0, 0, std::max<qreal>(filled, height()), height()), r, r);
}

RootLine::RootLine(QWidget *parent)
    : QWidget(parent), _path(new ElidedText({}, nunito(14, 800))), _bar(new UsageBar),
      _space(new ElidedText({}, nunito(12, 800), &Fz::muted))
{
    setObjectName(QStringLiteral("rootLine"));
    _path->setObjectName(QStringLiteral("path"));
    _bar->setObjectName(QStringLiteral("bar"));
    _space->setObjectName(QStringLiteral("space"));
    _space->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QHBoxLayout *row = rowLayout(this);
    row->setContentsMargins(kStyle.rootPadding);
    auto *drive = new Lu(QStringLiteral("hard-drive"), 22);
    drive->setColor(&Fz::muted);
    row->addWidget(drive);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(_path);
    texts->addWidget(_bar);
    row->addLayout(texts, 1);
    row->addWidget(_space);
}

void RootLine::setRoot(const AgentRoot &root)
{
    _path->setText(root.path);
    const std::optional<double> used = usedFraction(root);
    _bar->setVisible(used.has_value());
    if (used)
        _bar->setUsed(*used, usedTone(*used));
    _space->setText(::spaceText(root));
    _space->setVisible(!_space->text().isEmpty());
    const QString path = oneLine(root.path);
    setAccessibleName(_space->text().isEmpty() ? path : path + QStringLiteral(", ") + _space->text());
}

QString RootLine::spaceText() const { return _space->isVisibleTo(this) ? _space->text() : QString(); }

void RootLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintCard(p, QRectF(rect()));
}

AgentShareCard::AgentShareCard(Actions actions, QWidget *parent)
    : HoverRow(nullptr, parent), _actions(std::move(actions)), _name(new ElidedText({}, nunito(15, 800))),
      _path(new ElidedText({}, textFont(TextStyle::BodySmall), &Fz::muted)), _chips(new ChipFlow),
      _nobody(new ElidedText(QStringLiteral("Personne d'autre n'y a accès pour l'instant."), nunito(13, 800), &Fz::warn)),
      _edit(iconButton(QStringLiteral("pencil"), QStringLiteral("Modifier"))),
      _stop(iconButton(QStringLiteral("unlink"), QStringLiteral("Arrêter le partage")))
{
    setObjectName(QStringLiteral("agentShare"));
    _name->setObjectName(QStringLiteral("name"));
    _path->setObjectName(QStringLiteral("path"));
    _chips->setObjectName(QStringLiteral("chips"));
    _nobody->setObjectName(QStringLiteral("nobody"));
    _edit->setObjectName(QStringLiteral("edit"));
    _stop->setObjectName(QStringLiteral("stop"));
    guardAction(_edit, [this] { return _actions.edit ? _actions.edit(_share) : nothingToDo(); });
    guardAction(_stop, [this] { return _actions.stop ? _actions.stop(_share) : nothingToDo(); });
    auto *content = new QWidget;
    QHBoxLayout *row = rowLayout(content);
    auto *folder = new Lu(QStringLiteral("folder"), kStyle.shareIcon);
    folder->setColor(&Fz::accent);
    row->addWidget(folder, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_name);
    texts->addWidget(_path);
    texts->addSpacing(6);
    texts->addWidget(_chips);
    texts->addWidget(_nobody);
    row->addLayout(texts, 1);
    row->addWidget(_edit, 0, Qt::AlignTop);
    row->addWidget(_stop, 0, Qt::AlignTop);
    setChild(content);
    setCardStyle(true);
}

void AgentShareCard::setShare(const AgentShare &share, const Audience &audience)
{
    _share = share;
    _name->setText(share.name);
    _path->setText(share.path);
    QList<ChipText> chips;
    for (const Grant &g : share.grants) {
        const Subject who = g.subject();
        chips.append({subjectIcon(who.kind), subjectLabel(who, audience) + QStringLiteral(" · ") + rightsLabel(g.rights()), {}});
    }
    _chips->setChips(chips);
    _chips->setVisible(!chips.isEmpty());
    _nobody->setVisible(chips.isEmpty());
    const QString name = oneLine(share.name);
    setAccessibleName(name);
    // The buttons name their share, so a screen reader tells the cards' buttons apart.
    _edit->setAccessibleName(QStringLiteral("Modifier le partage ") + name);
    _stop->setAccessibleName(QStringLiteral("Arrêter le partage ") + name);
}

#include "pages/settings/device_line.h"

#include "models/one_line.h"
#include "icons/lu.h"
#include "pages/common/guarded_action.h"
#include "pages/settings/settings_section.h"
#include "theme/buttons.h"
#include "theme/components/plain_label.h"
#include "theme/pill.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {
constexpr int kIcon = 20;
constexpr int kGap = 10;
constexpr int kHeight = 40;
} // namespace

DeviceLine::DeviceLine(std::function<QCoro::Task<>(const settings::Device &)> revoke, QWidget *parent)
    : QWidget(parent), _onRevoke(std::move(revoke)), _name(new PlainLabel),
      _agent(new Pill({}, &Fz::accent)),
      _online(new Pill({}, &Fz::muted)),
      _revoke(iconButton(QStringLiteral("shield-off"), QStringLiteral("Révoquer (perdu, volé, piraté)"))),
      _blank(new QWidget)
{
    setObjectName(QStringLiteral("deviceLine"));
    setMinimumHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    auto *icon = new Lu(QStringLiteral("monitor-smartphone"), kIcon, this);
    icon->setColor(&Fz::muted);
    row->addWidget(icon);
    _name->setObjectName(QStringLiteral("name"));
    QFont bold = textFont(TextStyle::BodyMedium);
    bold.setWeight(QFont::Bold);
    _name->setFont(bold);
    _name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _name->setFocusPolicy(Qt::NoFocus);
    _name->setMinimumWidth(0);
    _name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_name, 1);
    _agent->setObjectName(QStringLiteral("agent"));
    showPill(_agent, settings::agentPill());
    row->addWidget(_agent);
    _online->setObjectName(QStringLiteral("online"));
    row->addWidget(_online);
    _revoke->setObjectName(QStringLiteral("revoke"));
    row->addWidget(_revoke);
    _blank->setFixedSize(_revoke->sizeHint());
    row->addWidget(_blank);
    guardAction(_revoke, [this] { return _onRevoke ? _onRevoke(_device) : nothingToDo(); });
}

void DeviceLine::setDevice(const settings::Device &device, const QJsonObject &status)
{
    _device = device;
    const bool self = settings::isThisDevice(device, status);
    _name->setText(oneLine(settings::deviceLabel(device, status)));
    _agent->setVisible(device.agent);
    showPill(_online, settings::onlinePill(device.online));
    _revoke->setVisible(!self);
    _blank->setVisible(self);
    // The button names its device, so a screen reader tells the lines' buttons apart.
    _revoke->setAccessibleName(QStringLiteral("Révoquer ") + oneLine(device.name));
    setAccessibleName(label());
}

QString DeviceLine::label() const { return _name->text(); }

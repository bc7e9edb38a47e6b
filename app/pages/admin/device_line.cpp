#include "pages/admin/device_line.h"

#include "models/one_line.h"
#include "icons/lu.h"
#include "pages/common/guarded_action.h"
#include "theme/buttons.h"
#include "theme/elided_text.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

MemberDeviceLine::MemberDeviceLine(std::function<QCoro::Task<>(const AdminDevice &)> revoke, QWidget *parent)
    : QWidget(parent), _onRevoke(std::move(revoke)), _icon(new Lu({}, 20)),
      _name(new ElidedText({}, nunito(14, 800), &Fz::ink)), _subtitle(new ElidedText({}, nunito(12, 600), &Fz::muted)),
      _revoke(textButton(QStringLiteral("Révoquer")))
{
    setObjectName(QStringLiteral("deviceLine"));
    _name->setObjectName(QStringLiteral("name"));
    _subtitle->setObjectName(QStringLiteral("subtitle"));
    _revoke->setObjectName(QStringLiteral("revoke"));
    _icon->setColor(&Fz::muted);
    setButtonColor(_revoke, &Fz::danger);
    guardAction(_revoke, [this] { return _onRevoke ? _onRevoke(_device) : nothingToDo(); });
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    row->addWidget(_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_name);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    row->addWidget(_revoke);
}

void MemberDeviceLine::setDevice(const AdminDevice &device)
{
    if (_filled && device == _device)
        return;
    _filled = true;
    _device = device;
    _icon->setName(device.agent ? QStringLiteral("bot") : QStringLiteral("monitor-smartphone"));
    const QString name = oneLine(device.name);
    _name->setText(name);
    _subtitle->setText(deviceSubtitle(device));
    setAccessibleName(name);
    _revoke->setAccessibleName(QStringLiteral("Révoquer ") + name);
}

QString MemberDeviceLine::subtitle() const { return _subtitle->text(); }

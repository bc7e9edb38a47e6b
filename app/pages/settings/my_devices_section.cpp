#include "pages/settings/my_devices_section.h"

#include "models/one_line.h"
#include "pages/common/guarded_rows.h"
#include "pages/settings/device_line.h"
#include "theme/components/lazy_list.h"
#include "theme/components/plain_label.h"
#include "theme/components/tone_label.h"
#include "theme/text_styles.h"

#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
struct MyDevicesStyle {
    int visibleLines = 8;   // the list grows up to this many lines, then scrolls
    int lineHeight = 44;
    int activityGap = 4;
};
constexpr MyDevicesStyle kStyle;

ToneLabel *smallMuted(const QString &objectName)
{
    auto *label = new ToneLabel({}, &Fz::muted);
    label->setObjectName(objectName);
    label->setFont(textFont(TextStyle::BodySmall));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}
} // namespace

MyDevicesSection::MyDevicesSection(QPushButton *addButton, std::function<QCoro::Task<>(const settings::Device &)> revoke,
                                   QWidget *parent)
    : SettingsSection(QStringLiteral("Mes appareils"), addButton, parent), _placeholder(smallMuted(QStringLiteral("noDevices"))),
      _list(new LazyList), _activityTitle(new PlainLabel(QStringLiteral("Activité du compte")))
{
    setObjectName(QStringLiteral("sectionDevices"));
    auto *intro = new PlainLabel(QStringLiteral("Les machines rattachées à ton compte. Elles voient toutes la même chose que toi."));
    intro->setFont(textFont(TextStyle::BodyMedium));
    intro->setWordWrap(true);
    rows()->addWidget(intro);
    _placeholder->setText(QStringLiteral("…"));
    rows()->addWidget(_placeholder);

    _list->setObjectName(QStringLiteral("devices"));
    _list->setAccessibleName(QStringLiteral("Mes appareils"));
    _list->setFitContent(kStyle.visibleLines * kStyle.lineHeight);
    _list->setDelegate(guardedRows(_list, {
        [revoke](int) { return new DeviceLine(revoke); },
        [this](QWidget *row, int index) { static_cast<DeviceLine *>(row)->setDevice(_me->devices.at(index), _status); },
        [this](int index) { return settings::deviceLabel(_me->devices.at(index), _status); },
    }));
    rows()->addWidget(_list);

    _activityTitle->setObjectName(QStringLiteral("activityTitle"));
    QFont bold = textFont(TextStyle::BodyMedium);
    bold.setWeight(QFont::Bold);
    _activityTitle->setFont(bold);
    _activityTitle->setForegroundRole(QPalette::PlaceholderText);
    rows()->addSpacing(kStyle.activityGap);
    rows()->addWidget(_activityTitle);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    for (int i = 0; i < settings::kNoticesShown; ++i) {
        _notices.append(smallMuted(QStringLiteral("notice")));
        lines->addWidget(_notices.constLast());
    }
    rows()->addLayout(lines);
}

void MyDevicesSection::setDevices(const std::optional<settings::Me> &me, const QJsonObject &status)
{
    _me = me;
    _status = status;
    const QList<settings::Device> devices = _me ? _me->devices : QList<settings::Device>{};
    _placeholder->setVisible(devices.isEmpty());
    _list->setVisible(!devices.isEmpty());
    QStringList keys;
    keys.reserve(devices.size());
    QSet<QString> taken;
    for (const settings::Device &d : devices) {
        // Keys must be unique; a repeated id still gets its own line.
        QString key = d.id;
        while (taken.contains(key))
            key += QLatin1Char('+');
        taken.insert(key);
        keys.append(key);
    }
    // Rows whose key stays are bound again: the mark follows a new status.
    _list->setKeys(keys);

    const QList<settings::Notice> notices = _me ? _me->notices : QList<settings::Notice>{};
    _activityTitle->setVisible(!notices.isEmpty());
    for (int i = 0; i < _notices.size(); ++i) {
        const bool shown = i < notices.size();
        _notices[i]->setVisible(shown);
        _notices[i]->setText(shown ? oneLine(settings::noticeLine(notices.at(i))) : QString());
    }
}

QStringList MyDevicesSection::noticeLines() const
{
    QStringList lines;
    for (const ToneLabel *line : _notices)
        if (!line->isHidden())
            lines.append(line->text());
    return lines;
}

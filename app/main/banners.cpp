#include "main/banners.h"

#include "models/one_line.h"
#include "api/json.h"
#include "icons/lu.h"
#include "system/desktop_services.h"
#include "theme/buttons.h"
#include "theme/format.h"
#include "theme/fz.h"
#include "theme/text_styles.h"
#include "theme/theme.h"
#include "theme/components/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct BannerStyle {
    int radius = 12;
    int padding = 14;
    int gap = 12;
    int iconSize = 20;
    int maxLines = 3;
};
constexpr BannerStyle kStyle;

QLabel *boldLine(QWidget *parent)
{
    auto *label = new PlainLabel(parent);
    label->setWordWrap(true);
    label->setFont(nunito(14, 700));
    return label;
}

} // namespace

BannerBox::BannerBox(QWidget *parent)
    : QFrame(parent), _color(&Fz::warn), _row(new QHBoxLayout(this)), _texts(new QVBoxLayout), _icon(new Lu({}, kStyle.iconSize, this))
{
    _row->setContentsMargins(kStyle.padding, kStyle.padding - 2, kStyle.padding, kStyle.padding - 2);
    _row->setSpacing(kStyle.gap);
    _row->addWidget(_icon, 0, Qt::AlignTop);
    _texts->setSpacing(4);
    _row->addLayout(_texts, 1);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void BannerBox::setColor(const ColorRef &color)
{
    _color = color;
    _icon->setColor(color);
    update();
}

void BannerBox::paintEvent(QPaintEvent *)
{
    const QColor color = _color.resolve();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withAlpha(color, 0.5), 1));
    p.setBrush(withAlpha(color, 0.12));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kStyle.radius, kStyle.radius);
}

UpdateBanner::UpdateBanner(QWidget *parent)
    : BannerBox(parent), _text(boldLine(this)), _download(filledButton(QStringLiteral("Télécharger"), QStringLiteral("download"), this))
{
    setObjectName(QStringLiteral("updateBanner"));
    texts()->addWidget(_text);
    row()->addWidget(_download, 0, Qt::AlignVCenter);
    connect(_download, &QPushButton::clicked, this, [this] { desktopServices().openUrl(_link); });
}

void UpdateBanner::setUpdate(const QJsonObject &update)
{
    if (update == _shown && !_text->text().isEmpty())
        return;
    _shown = update;
    const bool required = json::isTrue(update.value(QStringLiteral("required")));
    const ColorRef color = required ? ColorRef(&Fz::danger) : ColorRef(&Fz::warn);
    setColor(color);
    icon()->setName(required ? QStringLiteral("circle-alert") : QStringLiteral("arrow-down-to-line"));
    const QString latest = oneLine(json::toString(update.value(QStringLiteral("latest"))));
    _text->setText(required ? QStringLiteral("Fenu ") + latest
                                  + QStringLiteral(" est sorti et cette version ne peut plus échanger avec les autres. "
                                                   "Mets Fenu à jour : tes réglages et tes partages sont gardés.")
                            : QStringLiteral("Une nouvelle version de Fenu (") + latest + QStringLiteral(") est disponible."));
    setAccessibleName(_text->text());
    const std::optional<QString> link = json::optString(update.value(QStringLiteral("download")));
    _link = link.value_or(QString());
    _download->setVisible(link.has_value());
    setButtonColor(_download, color);
}

QString UpdateBanner::text() const { return _text->text(); }

SecurityBanner::SecurityBanner(QWidget *parent)
    : BannerBox(parent)
{
    setObjectName(QStringLiteral("securityBanner"));
    setColor(&Fz::warn);
    icon()->setName(QStringLiteral("shield-alert"));
    for (int i = 0; i < kStyle.maxLines; ++i) {
        _lines.append(boldLine(this));
        texts()->addWidget(_lines.last());
    }
    auto *hint = new PlainLabel(QStringLiteral("Si ce n'est pas toi : révoque l'appareil inconnu dans Réglages › Mes appareils, "
                                           "ou préviens l'administrateur."),
                            this);
    hint->setWordWrap(true);
    hint->setFont(nunito(12, 500));
    hint->setForegroundRole(QPalette::PlaceholderText);
    texts()->addWidget(hint);

    auto *devices = textButton(QStringLiteral("Mes appareils"), {}, this);
    auto *seen = filledButton(QStringLiteral("C'est moi / vu"), {}, this);
    seen->setObjectName(QStringLiteral("noticesSeen"));
    connect(devices, &QPushButton::clicked, this, &SecurityBanner::devicesRequested);
    connect(seen, &QPushButton::clicked, this, &SecurityBanner::acknowledged);
    row()->addWidget(devices, 0, Qt::AlignVCenter);
    row()->addWidget(seen, 0, Qt::AlignVCenter);
}

void SecurityBanner::setNotices(const QJsonArray &notices)
{
    if (notices == _shown && !_shown.isEmpty())
        return;
    _shown = notices;
    QStringList texts;
    for (int i = 0; i < _lines.size(); ++i) {
        const bool shown = i < notices.size();
        _lines[i]->setVisible(shown);
        if (!shown)
            continue;
        const QJsonObject notice = notices.at(i).toObject();
        _lines[i]->setText(humanDate(json::optInt(notice.value(QStringLiteral("at")))) + QStringLiteral(" — ")
                           + oneLine(json::toString(notice.value(QStringLiteral("text")))));
        texts.append(_lines[i]->text());
    }
    setAccessibleName(texts.join(QLatin1Char('\n')));
}

QStringList SecurityBanner::lines() const
{
    QStringList shown;
    for (const QLabel *line : _lines)
        if (!line->isHidden())
            shown.append(line->text());
    return shown;
}

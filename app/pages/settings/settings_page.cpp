#include "pages/settings/settings_page.h"

#include "models/one_line.h"
#include "api/agent.h"
#include "api/json.h"
#include "main/page_header.h"
#include "pages/common/guarded_action.h"
#include "pages/settings/details_card.h"
#include "pages/settings/my_devices_section.h"
#include "pages/settings/settings_section.h"
#include "pages/settings/switch_row.h"
#include "system/app_prefs.h"
#include "theme/buttons.h"
#include "theme/components/plain_label.h"
#include "theme/components/tone_label.h"
#include "theme/pill.h"
#include "theme/text_styles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct SettingsPageStyle {
    QMargins margins{28, 20, 28, 28};
    int sectionGap = 16;
};
constexpr SettingsPageStyle kStyle;

// The agent's and the coordinator's words, shown as they are.
QString text(const QJsonObject &status, const char *key) { return oneLine(json::toString(status.value(QLatin1String(key)))); }


} // namespace

SettingsPage::SettingsPage(const QJsonObject &status, ChangeCallback onChanged, QWidget *parent)
    : Page(parent), _status(status), _onChanged(std::move(onChanged))
{
    _build();
    _render();
}

SettingsPage::~SettingsPage()
{
    // Focus moves while the children go: the scroll area must not be asked to follow it then.
    disconnect(_followFocus);
}

void SettingsPage::_build()
{
    using settings::platformTexts;
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The page scrolls under the wheel and follows the focus; it is no stop of its own, and its
    // bar says whose it is.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->verticalScrollBar()->setAccessibleName(QStringLiteral("Réglages"));
    // Tab coming from outside the page (the banners, the sidebar) lands on a control the
    // scroll area did not bring into view by itself.
    _followFocus = connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget *, QWidget *now) {
        if (now && scroll->widget() && scroll->widget()->isAncestorOf(now))
            scroll->ensureWidgetVisible(now);
    });
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kStyle.margins);
    column->setSpacing(kStyle.sectionGap);
    column->addWidget(new PageHeader(QStringLiteral("GS-07"), QStringLiteral("Appareil"), QStringLiteral("Réglages")));

    // Moi
    auto *me = new SettingsSection(QStringLiteral("Moi"));
    me->setObjectName(QStringLiteral("sectionMe"));
    _account = valueLabel(QStringLiteral("account"));
    addRow(me->rows(), QStringLiteral("Compte"), _account);
    _device = valueLabel(QStringLiteral("device"));
    addRow(me->rows(), QStringLiteral("Cet appareil"), _device);
    _network = valueLabel(QStringLiteral("network"));
    _network->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    _networkPill = new Pill({}, &Fz::ok, QStringLiteral("dot"));
    _networkPill->setObjectName(QStringLiteral("networkPill"));
    QHBoxLayout *networkLine = addRow(me->rows(), QStringLiteral("Réseau"), _network);
    networkLine->setStretch(0, 0);
    networkLine->addWidget(_networkPill, 0, Qt::AlignVCenter);
    networkLine->addStretch(1);
    _coordinatorError = addHint(me->rows(), QStringLiteral("coordinatorError"));
    column->addWidget(me);

    // Réception
    auto *reception = new SettingsSection(QStringLiteral("Réception"));
    reception->setObjectName(QStringLiteral("sectionReception"));
    _downloadDir = valueLabel(QStringLiteral("downloadDir"));
    QToolButton *openDownloads = iconButton(QStringLiteral("folder-open"), QStringLiteral("Ouvrir"));
    openDownloads->setObjectName(QStringLiteral("openDownloadDir"));
    openDownloads->setAccessibleName(QStringLiteral("Ouvrir le dossier de réception"));
    connect(openDownloads, &QToolButton::clicked, this, [this] { Agent::reveal(text(_status, "download_dir")); });
    QPushButton *change = textButton(QStringLiteral("Changer…"));
    change->setObjectName(QStringLiteral("changeDownloadDir"));
    guardAction(change, [this] { return changeDownloadDir(); });
    addRow(reception->rows(), QStringLiteral("Les fichiers arrivent dans"), _downloadDir, {openDownloads, change});
    column->addWidget(reception);

    // Données de Fenu
    auto *data = new SettingsSection(QStringLiteral("Données de Fenu"));
    data->setObjectName(QStringLiteral("sectionData"));
    _modePill = new Pill({}, &Fz::accent);
    _modePill->setObjectName(QStringLiteral("modePill"));
    QHBoxLayout *modeLine = addRow(data->rows(), QStringLiteral("Mode"), _modePill);
    modeLine->setStretch(0, 0);
    modeLine->addStretch(1);
    _modeHint = addHint(data->rows(), QStringLiteral("modeHint"));
    _home = valueLabel(QStringLiteral("home"));
    QToolButton *openHome = iconButton(QStringLiteral("folder-open"), QStringLiteral("Ouvrir le dossier des données"));
    openHome->setObjectName(QStringLiteral("openHome"));
    connect(openHome, &QToolButton::clicked, this, [this] { Agent::reveal(text(_status, "home")); });
    addRow(data->rows(), QStringLiteral("Emplacement"), _home, {openHome});
    column->addWidget(data);

    // Mes appareils
    QPushButton *add = outlinedButton(QStringLiteral("Ajouter un de mes appareils"), QStringLiteral("plus"));
    add->setObjectName(QStringLiteral("addDevice"));
    guardAction(add, [this] { return addMyDevice(); });
    _devices = new MyDevicesSection(add, [this](const settings::Device &d) { return revoke(d); });
    column->addWidget(_devices);

    // Système
    const settings::PlatformTexts &words = platformTexts(settings::hostPlatform());
    auto *system = new SettingsSection(QStringLiteral("Système"));
    system->setObjectName(QStringLiteral("sectionSystem"));
    if (Autostart::supported()) {
        _autostartRow = new SwitchRow(words.autostartTitle, QStringLiteral("autostart"));
        _autostartRow->setExplanation(QStringLiteral("Fenu se lance discrètement, près de l'heure : tes partages sont "
                                                     "disponibles dès l'allumage."));
        connect(_autostartRow, &SwitchRow::toggled, this, [this](bool on) { changeAutostart(on); });
        system->rows()->addWidget(_autostartRow);
    }
    _keepInTrayRow = new SwitchRow(QStringLiteral("Garder Fenu près de l'heure quand je ferme la fenêtre"),
                                   QStringLiteral("keepInTray"));
    connect(_keepInTrayRow, &SwitchRow::toggled, this, &SettingsPage::changeKeepInTray);
    system->rows()->addWidget(_keepInTrayRow);
    _notifyRow = new SwitchRow(QStringLiteral("Me prévenir quand un transfert se termine"), QStringLiteral("notify"));
    _notifyRow->setExplanation(words.notifyExplanation);
    connect(_notifyRow, &SwitchRow::toggled, this, &SettingsPage::changeNotifyTransfers);
    system->rows()->addWidget(_notifyRow);
    column->addWidget(system);

    // Détails techniques
    _details = new DetailsCard(QStringLiteral("Détails techniques"), QStringLiteral("Pour le dépannage"));
    _deviceId = valueLabel(QStringLiteral("deviceId"));
    addRow(_details->rows(), QStringLiteral("Identifiant"), _deviceId);
    addHint(_details->rows(), QStringLiteral("deviceIdHint"),
            QStringLiteral("La clé publique de cet appareil : c'est son adresse sur le réseau et ce qui chiffre ses échanges."));
    _relay = valueLabel(QStringLiteral("relay"));
    addRow(_details->rows(), QStringLiteral("Relais"), _relay);
    _relayHint = addHint(_details->rows(), QStringLiteral("relayHint"));
    _coordinator = valueLabel(QStringLiteral("coordinator"));
    addRow(_details->rows(), QStringLiteral("Coordinateur"), _coordinator);
    addHint(_details->rows(), QStringLiteral("coordinatorHint"),
            QStringLiteral("Le serveur qui inscrit les appareils et tient la liste des partages. Les fichiers n'y passent pas."));
    _version = valueLabel(QStringLiteral("version"));
    addRow(_details->rows(), QStringLiteral("Version"), _version);
    column->addWidget(_details);

    // Quitter le réseau
    QPushButton *leaving = textButton(QStringLiteral("Quitter le réseau"), QStringLiteral("log-out"));
    leaving->setObjectName(QStringLiteral("leave"));
    setButtonColor(leaving, &Fz::danger);
    guardAction(leaving, [this] { return leave(); });
    column->addWidget(leaving, 0, Qt::AlignLeft);
    column->addStretch(1);
}

void SettingsPage::activeChanged(bool active)
{
    if (active)
        load();
}

void SettingsPage::setStatus(const QJsonObject &status)
{
    if (status == _status)
        return;
    _status = status;
    _render();
}

QCoro::Task<> SettingsPage::load()
{
    QPointer self(this);
    loadAutostart();
    const quint64 ticket = _meLoads.ticket();
    QJsonValue reply;
    try {
        reply = co_await agent().get(QStringLiteral("/api/me"));
    } catch (const std::exception &) {
        // Silent: the devices keep their placeholder, or the last list shown.
        co_return;
    }
    if (!self || !_meLoads.accept(ticket) || !reply.isObject())
        co_return;
    _me = settings::readMe(reply.toObject());
    _renderDevices();
}

QCoro::Task<> SettingsPage::loadAutostart()
{
    QPointer self(this);
    const quint64 ticket = _autostartLoads.ticket();
    // A copy: the page may go while the system answers.
    const Autostart autostart = _autostart;
    const bool on = co_await autostart.isEnabled();
    if (!self || !_autostartLoads.accept(ticket))
        co_return;
    _autostartOn = on;
    _render();
}

void SettingsPage::_render()
{
    _account->setText(text(_status, "display_name"));
    _device->setText(text(_status, "device_name"));
    _network->setText(text(_status, "network_name"));
    showPill(_networkPill, settings::networkPill(_status));
    const std::optional<QString> unreachable = settings::coordinatorError(_status);
    _coordinatorError->setText(oneLine(unreachable.value_or(QString())));
    _coordinatorError->setVisible(unreachable.has_value());
    _downloadDir->setText(text(_status, "download_dir"));
    const bool portable = settings::isPortable(_status);
    showPill(_modePill, settings::modePill(portable));
    _modeHint->setText(settings::modeHint(portable));
    _home->setText(text(_status, "home"));

    if (_autostartRow) {
        _autostartRow->setValue(_autostartOn.value_or(false));
        _autostartRow->setChangeable(_autostartOn.has_value());
    }
    _keepInTrayRow->setValue(prefs().keepInTray);
    _keepInTrayRow->setExplanation(settings::keepInTrayExplanation(prefs().keepInTray));
    _notifyRow->setValue(prefs().notifyTransfers);

    _deviceId->setText(text(_status, "device_id"));
    _relay->setText(oneLine(settings::relayValue(_status)));
    _relayHint->setText(settings::relayHint(_status));
    _coordinator->setText(text(_status, "coordinator"));
    _version->setText(oneLine(settings::versionLine(_status)));
    _renderDevices();
}

void SettingsPage::_renderDevices() { _devices->setDevices(_me, _status); }

LazyList *SettingsPage::deviceList() const { return _devices->list(); }
QStringList SettingsPage::noticeLines() const { return _devices->noticeLines(); }

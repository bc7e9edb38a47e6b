// The settings screen's actions: the reception folder, adding a device, leaving the network,
// revoking a device, and the three system switches.
#include "api/agent.h"
#include "api/api_exception.h"
#include "main/toast.h"
#include "pages/common/code_dialogs.h"
#include "pages/common/dialogs.h"
#include "pages/common/revoke_device.h"
#include "pages/settings/add_device_dialog.h"
#include "pages/settings/settings_page.h"
#include "pages/settings/switch_row.h"
#include "picker/pickers.h"
#include "system/app_prefs.h"
#include "window/app_window.h"

#include <QJsonObject>
#include <QPointer>

QCoro::Task<> SettingsPage::changeDownloadDir()
{
    QPointer self(this);
    const std::optional<QString> path = co_await pickDirectory(QStringLiteral("Dossier de réception"));
    if (!path || !self)
        co_return;
    // A local copy: the refresh may rebuild the pages, this one included.
    const ChangeCallback onChanged = _onChanged;
    const QJsonObject body{{QStringLiteral("download_dir"), *path}};
    try {
        co_await agent().put(QStringLiteral("/api/settings"), body);
        // The shell that owns the page is there as long as the page is.
        if (!self)
            co_return;
        if (onChanged)
            co_await onChanged();
    } catch (const std::exception &error) {
        if (self)
            toast(this, errorText(error));
    }
}

QCoro::Task<> SettingsPage::addMyDevice()
{
    QPointer self(this);
    const QJsonObject empty;
    QJsonValue reply;
    try {
        reply = co_await agent().post(QStringLiteral("/api/invite-device"), empty);
    } catch (const std::exception &error) {
        if (self)
            toast(this, errorText(error));
        co_return;
    }
    if (!self)
        co_return;
    const std::optional<QString> code = codeToShow(this, reply);
    if (!code)
        co_return;
    QString address = settings::addDeviceAddressLine(_status);
    co_await showAddDeviceDialog(this, *code, std::move(address));
    // The new device shows once it has enrolled, perhaps later: the list is read again anyway.
    if (self)
        load();
}

QCoro::Task<> SettingsPage::leave()
{
    QPointer self(this);
    const bool yes = co_await confirm(this, QStringLiteral("Quitter le réseau ?"),
                                      QStringLiteral("Cet appareil ne verra plus les partages des autres, et les siens ne "
                                                     "seront plus accessibles. Il faudra un nouveau code d'invitation pour "
                                                     "revenir. Tes dossiers ne sont pas touchés."),
                                      QStringLiteral("Quitter"));
    if (!yes || !self)
        co_return;
    const ChangeCallback onChanged = _onChanged;
    const QJsonObject empty;
    try {
        co_await agent().post(QStringLiteral("/api/leave"), empty);
        if (!self)
            co_return;
        if (onChanged)
            co_await onChanged();
    } catch (const std::exception &error) {
        // Still in the network: say why, as for any failed action.
        if (self)
            toast(this, errorText(error));
    }
}

QCoro::Task<> SettingsPage::revoke(settings::Device device)
{
    QPointer self(this);
    DeviceToRevoke target{device.id, device.name, device.agent};
    const bool revoked = co_await revokeDevice(this, std::move(target));
    if (revoked && self)
        load();
}

QCoro::Task<> SettingsPage::changeAutostart(bool on)
{
    QPointer self(this);
    // Shown at once; the real state comes back from the system below.
    _autostartOn = on;
    if (_autostartRow)
        _autostartRow->setValue(on);
    const Autostart autostart = _autostart;
    const bool done = co_await autostart.set(on);
    if (!self)
        co_return;
    if (!done)
        toast(this, settings::platformTexts(settings::hostPlatform()).autostartFailed);
    loadAutostart();
}

void SettingsPage::changeKeepInTray(bool on)
{
    prefs().keepInTray = on;
    _render();
    prefs().save();
    AppWindow::instance().setHideOnClose(on);
}

void SettingsPage::changeNotifyTransfers(bool on)
{
    prefs().notifyTransfers = on;
    _render();
    prefs().save();
}

#pragma once

#include "models/settings.h"
#include "pages/common/latest_answer.h"
#include "pages/common/page.h"
#include "system/autostart.h"

#include <QJsonObject>
#include <QList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DetailsCard;
class LazyList;
class MyDevicesSection;
class Pill;
class PlainLabel;
class QPushButton;
class QToolButton;
class SwitchRow;
class ToneLabel;

// "Réglages": who and where this device is in the network, where received files arrive, where
// the client keeps its data, the user's devices and their recent account activity, the system
// switches, technical details for troubleshooting, and the way out of the network.
class SettingsPage : public Page {
    Q_OBJECT
public:
    // The shell's refresh: run after a change so the next status shows it, and awaited.
    using ChangeCallback = std::function<QCoro::Task<>()>;

    SettingsPage(const QJsonObject &status, ChangeCallback onChanged, QWidget *parent = nullptr);
    ~SettingsPage() override;

    // The status of the shell's latest poll; the page shows it at once.
    void setStatus(const QJsonObject &status);
    // Which start-with-the-session entry the page reads and writes (tests give their own).
    void useAutostart(Autostart autostart) { _autostart = std::move(autostart); }

    QCoro::Task<> load();
    void reload() override { load(); }
    QCoro::Task<> loadAutostart();
    QCoro::Task<> changeDownloadDir();
    QCoro::Task<> addMyDevice();
    QCoro::Task<> leave();
    QCoro::Task<> revoke(settings::Device device);
    QCoro::Task<> changeAutostart(bool on);
    void changeKeepInTray(bool on);
    void changeNotifyTransfers(bool on);

    const std::optional<settings::Me> &me() const { return _me; }
    std::optional<bool> autostartState() const { return _autostartOn; }
    LazyList *deviceList() const;
    QStringList noticeLines() const;
    // The start-with-the-session switch; null when this copy cannot start with the session.
    SwitchRow *autostartRow() const { return _autostartRow; }
    SwitchRow *keepInTrayRow() const { return _keepInTrayRow; }
    SwitchRow *notifyRow() const { return _notifyRow; }
    DetailsCard *details() const { return _details; }

protected:
    void activeChanged(bool active) override;

private:
    void _build();
    void _render();
    void _renderDevices();

    QJsonObject _status;
    ChangeCallback _onChanged;
    QMetaObject::Connection _followFocus;
    Autostart _autostart;
    std::optional<settings::Me> _me;
    std::optional<bool> _autostartOn;
    LatestAnswer _meLoads;
    LatestAnswer _autostartLoads;

    PlainLabel *_account;
    PlainLabel *_device;
    PlainLabel *_network;
    Pill *_networkPill;
    ToneLabel *_coordinatorError;
    PlainLabel *_downloadDir;
    Pill *_modePill;
    ToneLabel *_modeHint;
    PlainLabel *_home;
    MyDevicesSection *_devices;
    SwitchRow *_autostartRow = nullptr;
    SwitchRow *_keepInTrayRow;
    SwitchRow *_notifyRow;
    DetailsCard *_details;
    PlainLabel *_deviceId;
    PlainLabel *_relay;
    ToneLabel *_relayHint;
    PlainLabel *_coordinator;
    PlainLabel *_version;
};

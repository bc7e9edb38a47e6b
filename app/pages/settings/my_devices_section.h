#pragma once

#include "models/settings.h"
#include "pages/settings/settings_section.h"

#include <QJsonObject>
#include <functional>
#include <qcoro/qcorotask.h>
#include <optional>

class LazyList;
class PlainLabel;
class QPushButton;
class ToneLabel;

// "Mes appareils": the devices of the user's account, "…" until they are known, and the
// account's recent activity under them.
class MyDevicesSection : public SettingsSection {
    Q_OBJECT
public:
    MyDevicesSection(QPushButton *addButton, std::function<QCoro::Task<>(const settings::Device &)> revoke,
                     QWidget *parent = nullptr);

    // Lines follow both: the mark of this device comes from the status.
    void setDevices(const std::optional<settings::Me> &me, const QJsonObject &status);

    LazyList *list() const { return _list; }
    QStringList noticeLines() const;

private:
    std::optional<settings::Me> _me;
    QJsonObject _status;
    ToneLabel *_placeholder;
    LazyList *_list;
    PlainLabel *_activityTitle;
    QList<ToneLabel *> _notices;
};

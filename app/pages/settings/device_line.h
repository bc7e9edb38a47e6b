#pragma once

#include "models/settings.h"

#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class Pill;
class PlainLabel;
class QToolButton;

// One device of the user's account: its icon and name (marked when it is this device), the
// "Agent" pill for an agent, its online state, and the revoke button for any other device; this
// device keeps an empty space of the button's width, so the pills stay aligned.
class DeviceLine : public QWidget {
    Q_OBJECT
public:
    explicit DeviceLine(std::function<QCoro::Task<>(const settings::Device &)> revoke, QWidget *parent = nullptr);

    void setDevice(const settings::Device &device, const QJsonObject &status);
    const settings::Device &device() const { return _device; }
    QString label() const;
    Pill *onlinePill() const { return _online; }
    Pill *agentPill() const { return _agent; }
    QToolButton *revokeButton() const { return _revoke; }

private:
    std::function<QCoro::Task<>(const settings::Device &)> _onRevoke;
    settings::Device _device;
    PlainLabel *_name;
    Pill *_agent;
    Pill *_online;
    QToolButton *_revoke;
    QWidget *_blank;
};

#pragma once

#include "models/admin.h"

#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class ElidedText;
class Lu;
class QPushButton;

// One device in a member's device list: its kind's icon, its name, whether it is an agent,
// online, and since when, and the "Révoquer" button.
class MemberDeviceLine : public QWidget {
    Q_OBJECT
public:
    explicit MemberDeviceLine(std::function<QCoro::Task<>(const AdminDevice &)> revoke, QWidget *parent = nullptr);
    void setDevice(const AdminDevice &device);
    const AdminDevice &device() const { return _device; }
    QString subtitle() const;
    QPushButton *revokeButton() const { return _revoke; }

private:
    std::function<QCoro::Task<>(const AdminDevice &)> _onRevoke;
    AdminDevice _device;
    bool _filled = false;
    Lu *_icon;
    ElidedText *_name;
    ElidedText *_subtitle;
    QPushButton *_revoke;
};

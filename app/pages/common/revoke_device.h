#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

// One of the user's devices, as the revocation needs it.
struct DeviceToRevoke {
    QString id;
    QString name;
    bool agent = false;
};

// The warning of what revoking does, asked first.
QString revokeTitle(const DeviceToRevoke &device);
QString revokeText(const DeviceToRevoke &device);

// Asks, then revokes the device at the coordinator; true only when it was revoked. The message
// that follows is shown only while the asking screen exists.
QCoro::Task<bool> revokeDevice(QWidget *context, DeviceToRevoke device);

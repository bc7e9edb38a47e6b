#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

// The dialog that shows a one-time code for enrolling another device of the user: the warning
// not to hand it to someone else, the code, where to type it. "Copier le code" leaves it open;
// it ends when closed. Texts by value: the caller's may be gone when it ends.
QCoro::Task<> showAddDeviceDialog(QWidget *context, QString code, QString addressLine);

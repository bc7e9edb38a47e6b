#include "pages/common/revoke_device.h"

#include "models/one_line.h"
#include "api/agent.h"
#include "api/api_exception.h"
#include "api/encoding.h"
#include "main/toast.h"
#include "pages/common/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace {
constexpr int kTextWidth = 460;
}

QString revokeTitle(const DeviceToRevoke &device)
{
    return QStringLiteral("Révoquer « ") + oneLine(device.name) + QStringLiteral(" » ?");
}

QString revokeText(const DeviceToRevoke &device)
{
    return QStringLiteral("À faire si ") + (device.agent ? QStringLiteral("cet agent") : QStringLiteral("cet appareil"))
        + QStringLiteral(" est perdu, volé ou piraté :\n\n"
                         "• il est coupé tout de suite du réseau (et des autres appareils en 30 secondes au plus) ;\n"
                         "• ses partages disparaissent pour tout le monde ;\n"
                         "• ses fichiers restent sur la machine, mais elle ne peut plus rien échanger.\n\n"
                         "Pour le remettre plus tard, il faudra un nouveau code.");
}

QCoro::Task<bool> revokeDevice(QWidget *context, DeviceToRevoke device)
{
    QPointer<QWidget> screen(context);
    const bool yes = co_await confirm(context, revokeTitle(device), revokeText(device),
                                      QStringLiteral("Révoquer"), kTextWidth);
    if (!yes)
        co_return false;
    const QString path = QStringLiteral("/v1/me/devices/") + encodePathSegment(device.id);
    std::optional<QString> failure;
    try {
        co_await agent().coord("DELETE", path);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (screen)
        toast(screen, failure ? *failure : QStringLiteral("« ") + device.name + QStringLiteral(" » est révoqué"));
    co_return !failure;
}

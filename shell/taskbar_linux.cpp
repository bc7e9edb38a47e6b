#include "taskbar.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {
// The launcher-entry signal that docks and taskbars read on the session bus. Nothing when there
// is no session bus.
class LauncherEntryHost final : public TaskbarHost
{
public:
    void show(const TaskbarValue &value) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage update = QDBusMessage::createSignal(QString::fromLatin1(kLauncherPath),
                                                         QString::fromLatin1(kLauncherInterface), QStringLiteral("Update"));
        update << QString::fromLatin1(kLauncherAppUri) << QVariant(launcherEntryProperties(value));
        bus.send(update);
    }
};
} // namespace

std::unique_ptr<TaskbarHost> systemTaskbarHost(QWidget *) { return std::make_unique<LauncherEntryHost>(); }

/*
 * Enrols this device with a code, changing the agent's data in place. The kind of code decides the
 * account: a network code uses or creates the local one, while device and agent codes attach the
 * device to the account they name. Only after that are the device entry and the local settings
 * written.
 */
#include "enrolment.h"

#include "agent.h"
#include "api.h"
#include "codes.h"

#include <QSysInfo>

void joinNetwork(Agent &agent, const QString &coordinator, const QString &code, const QString &deviceName,
                 const QString &displayName)
{
    auto &m = agent.m;
    // These checks come before useCode, so a call refused here never touches the code.
    if (m.local.enrolled)
        fail(409, QStringLiteral("Cet appareil fait déjà partie d'un réseau."));
    if (coordinator.trimmed().isEmpty())
        fail(400, QStringLiteral("Indique l'adresse du coordinateur."));
    if (code.trimmed().isEmpty())
        fail(400, QStringLiteral("Indique le code d'invitation."));
    if (m.local.coordError.size())
        fail(502, m.local.coordError);
    Code &c = useCode(agent, code, {QStringLiteral("network"), QStringLiteral("device"), QStringLiteral("agent")});
    const qint64 now = Agent::now();
    if (c.kind == QLatin1String("network")) {
        // The simulated network keeps one account ready for the person at this machine.
        if (!agent.account(m.local.me)) {
            m.local.me = Agent::randomId(QStringLiteral("u-"));
            m.accounts.append(Account{m.local.me, QStringLiteral("Moi"), Agent::randomCode().left(9), QStringLiteral("member"), false, false, now});
        }
        Account *a = agent.account(m.local.me);
        // The code's role replaces the one an existing account had, and an empty role counts as
        // member.
        a->role = c.role.isEmpty() ? QStringLiteral("member") : c.role;
        if (!displayName.trimmed().isEmpty())
            a->name = displayName.trimmed();
        m.audit.prepend(AuditEntry{now, a->name, QStringLiteral("a rejoint le réseau avec le code"), c.code});
    } else {
        // The account may have been removed after the code was made.
        if (!agent.account(c.target))
            fail(410, QStringLiteral("Le compte de ce code n'existe plus."));
        m.local.me = c.target;
    }
    // Drops an older entry with this device's id, so enrolling again does not list it twice.
    m.devices.removeIf([&](const Device &d) { return d.id == m.local.deviceId; });
    QString name = deviceName.trimmed();
    if (name.isEmpty())
        name = QSysInfo::machineHostName().isEmpty() ? QStringLiteral("Cet ordinateur") : QSysInfo::machineHostName();
    m.devices.append(Device{m.local.deviceId, name, m.local.me, c.kind == QLatin1String("agent"), true, now, now, {}});
    m.local.deviceName = name;
    m.local.coordinator = coordinator.trimmed();
    m.local.enrolled = true;
}

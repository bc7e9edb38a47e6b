#include "theme/format.h"

#include <QDateTime>
#include <cmath>

QString humanSize(double bytes)
{
    static const char *const units[] = {"o", "Ko", "Mo", "Go", "To"};
    double value = bytes;
    int unit = 0;
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    if (unit == 0)
        return QString::number(static_cast<qint64>(std::trunc(bytes))) + QStringLiteral(" o");
    // Rounded in whole tenths so that an exact half goes up and no binary residue shows.
    const auto tenths = static_cast<qint64>(std::floor(value * 10 + 0.5));
    return QString::number(tenths / 10) + QLatin1Char(',') + QString::number(tenths % 10)
        + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString humanDate(std::optional<qint64> unixSeconds)
{
    if (!unixSeconds)
        return {};
    return QDateTime::fromSecsSinceEpoch(*unixSeconds, Qt::LocalTime).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString humanDate(std::optional<qint64> unixSeconds, const QTimeZone &zone)
{
    if (!unixSeconds)
        return {};
    return QDateTime::fromSecsSinceEpoch(*unixSeconds, zone).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

namespace {
std::function<qint64()> &unixClock()
{
    static std::function<qint64()> current = [] { return QDateTime::currentSecsSinceEpoch(); };
    return current;
}
} // namespace

void setUnixClock(std::function<qint64()> source)
{
    unixClock() = source ? std::move(source) : [] { return QDateTime::currentSecsSinceEpoch(); };
}

qint64 unixNow() { return unixClock()(); }

QString ago(std::optional<qint64> lastSeen)
{
    if (!lastSeen)
        return QStringLiteral("jamais vu");
    const qint64 elapsed = unixNow() - *lastSeen;
    if (elapsed < 90)
        return QStringLiteral("vu à l'instant");
    if (elapsed < 3600)
        return QStringLiteral("vu il y a %1 min").arg(elapsed / 60);
    if (elapsed < 86400)
        return QStringLiteral("vu il y a %1 h").arg(elapsed / 3600);
    return QStringLiteral("vu il y a %1 j").arg(elapsed / 86400);
}

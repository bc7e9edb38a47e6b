#include "models/join_form.h"

#include <QHostAddress>
#include <QUrl>

#include "api/json.h"

namespace join {
namespace {
constexpr qsizetype kIdShown = 12;

QJsonValue textOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}
} // namespace

QJsonObject body(const Form &form)
{
    return QJsonObject{
        {QStringLiteral("coordinator"), form.coordinator.trimmed()},
        {QStringLiteral("code"), form.code.trimmed()},
        {QStringLiteral("device_name"), textOrNull(form.deviceName)},
        {QStringLiteral("display_name"), textOrNull(form.displayName)},
    };
}

QString deviceLine(const QJsonObject &status)
{
    const QString id = json::toString(status.value(QStringLiteral("device_id")));
    return QStringLiteral("Appareil ") + id.left(kIdShown).leftJustified(kIdShown, QLatin1Char(' '))
           + QStringLiteral("…");
}

namespace {
// The coordinator's own port and the web's.
bool usualPort(int port) { return port == -1 || port == 443 || port == 7443 || port == 80; }
} // namespace

Destination destination(const QString &address)
{
    const QString typed = address.trimmed();
    if (typed.isEmpty())
        return {};
    const bool plain = typed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
    const bool hasScheme = plain || typed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const QUrl url(hasScheme ? typed : QStringLiteral("https://") + typed, QUrl::StrictMode);
    Destination where;
    if (!url.isValid() || url.host().isEmpty())
        return where;
    where.host = QString::fromLatin1(QUrl::toAce(url.host()));
    if (where.host.isEmpty())
        where.host = url.host();
    if (plain)
        where.warnings.append(QStringLiteral("Attention : adresse en http://, la connexion n'est pas chiffrée."));
    if (!QHostAddress(url.host()).isNull())
        where.warnings.append(QStringLiteral("Attention : une adresse IP et pas un nom, vérifie-la auprès de la "
                                             "personne qui t'invite."));
    if (!usualPort(url.port()))
        where.warnings.append(QStringLiteral("Attention : port inhabituel (%1).").arg(url.port()));
    return where;
}

QString elideHost(const QString &host, int room, const std::function<int(const QString &)> &width)
{
    if (width(host) <= room)
        return host;
    const QStringList labels = host.split(QLatin1Char('.'));
    if (labels.size() < 3 || !QHostAddress(host).isNull())
        return host;  // nothing may be cut from a short name or an address
    const QString kept = QLatin1Char('.') + labels.mid(labels.size() - 2).join(QLatin1Char('.'));
    const QString front = labels.mid(0, labels.size() - 2).join(QLatin1Char('.'));
    const QString ellipsis = QStringLiteral("…");
    // Characters go from the middle of the front part, one side then the other.
    qsizetype left = (front.size() + 1) / 2, right = front.size() / 2;
    QString shown;
    do {
        if (left >= right && left > 0)
            --left;
        else if (right > 0)
            --right;
        shown = front.left(left) + ellipsis + front.right(right) + kept;
    } while ((left > 0 || right > 0) && width(shown) > room);
    return shown;
}

QString destinationLine(const QString &shownHost) { return QStringLiteral("Tu vas rejoindre : ") + shownHost; }

} // namespace join

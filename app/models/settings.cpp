/*
 * Turns the agent's JSON replies into plain values and into the French sentences and pills shown
 * for them, keeping nothing between calls. The account reply goes through readMe, whose devices
 * and notices then feed the label and notice functions, while the status object is handed to each
 * function that needs it. A status text that is absent or empty is treated as one case, and that
 * decides between reachable and unreachable, or relay and no relay. Wording tied to the operating
 * system sits in two fixed tables picked by a Platform value, so either can be read on any system.
 */
#include "models/settings.h"

#include "api/json.h"
#include "theme/format.h"

#include <QJsonArray>

namespace settings {

namespace {
// A missing key gives an undefined value without being inserted; json::toString decides the text
// it becomes.
QString text(const QJsonObject &object, const char *key) { return json::toString(object.value(QLatin1String(key))); }

// A text that is there and says something; empty texts count as absent.
std::optional<QString> present(const QJsonObject &object, const char *key)
{
    const QString value = text(object, key);
    // The explicit optional is needed because nullopt and a QString have no common type for the
    // conditional. Nothing is trimmed here.
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}
} // namespace

Me readMe(const QJsonObject &reply)
{
    Me me;
    for (const QJsonValue &value : json::array(reply.value(QLatin1String("devices")))) {
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        // The braces fill Device by position, and the last two fields are both bool: swapping them
        // would still compile.
        me.devices.append({text(o, "id"), text(o, "name"), json::isTrue(o.value(QLatin1String("agent"))),
                           json::isTrue(o.value(QLatin1String("online")))});
    }
    for (const QJsonValue &value : json::array(reply.value(QLatin1String("notices")))) {
        // The limit counts notices kept, not elements read. With ten elements whose second is not
        // an object, the first and the third to ninth are kept, and the tenth is never looked at.
        if (me.notices.size() == kNoticesShown)
            break;
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        me.notices.append({json::optInt(o.value(QLatin1String("at"))), text(o, "text")});
    }
    return me;
}

bool isThisDevice(const Device &device, const QJsonObject &status)
{
    // A device without an id is nobody's, this one's included.
    return !device.id.isEmpty() && device.id == text(status, "device_id");
}

QString deviceLabel(const Device &device, const QJsonObject &status)
{
    // The match is on the id, so two devices with the same name are still told apart.
    return isThisDevice(device, status) ? device.name + QStringLiteral("  (celui-ci)") : device.name;
}

PillText onlinePill(bool online)
{
    return online ? PillText{QStringLiteral("En ligne"), Tone::ok, QStringLiteral("dot")}
                  : PillText{QStringLiteral("Hors ligne"), Tone::muted, QStringLiteral("dot")};
}

PillText agentPill() { return {QStringLiteral("Agent"), Tone::accent, QStringLiteral("bot")}; }

// The time is passed on still optional, so wording a notice without one is left to humanDate; the
// dash is added either way.
QString noticeLine(const Notice &notice) { return humanDate(notice.at) + QStringLiteral(" — ") + notice.text; }

std::optional<QString> coordinatorError(const QJsonObject &status) { return present(status, "coordinator_error"); }

PillText networkPill(const QJsonObject &status)
{
    // Only the presence of an error text counts, so an empty status object also reads as
    // "Connecté".
    return coordinatorError(status) ? PillText{QStringLiteral("Injoignable"), Tone::danger, QStringLiteral("dot")}
                                    : PillText{QStringLiteral("Connecté"), Tone::ok, QStringLiteral("dot")};
}

bool isPortable(const QJsonObject &status) { return json::isTrue(status.value(QLatin1String("portable"))); }

PillText modePill(bool portable)
{
    return portable ? PillText{QStringLiteral("Portable"), Tone::warn, QStringLiteral("usb")}
                    : PillText{QStringLiteral("Installé"), Tone::accent, QStringLiteral("monitor")};
}

QString relayValue(const QJsonObject &status)
{
    return present(status, "relay").value_or(QStringLiteral("Aucun : connexions directes seulement"));
}

QString relayHint(const QJsonObject &status)
{
    // Same test as relayValue, so the row and its hint cannot disagree for one status.
    if (!present(status, "relay"))
        return QStringLiteral("Ce réseau n'a pas de relais : deux appareils qui ne peuvent pas se joindre directement "
                              "(derrière certaines box) ne pourront pas échanger. Aucun relais public n'est jamais utilisé.");
    return QStringLiteral("Quand deux appareils ne peuvent pas se joindre directement, les données passent par ce "
                          "relais du réseau, toujours chiffrées. Aucun relais public n'est jamais utilisé.");
}

QString versionLine(const QJsonObject &status) { return QStringLiteral("Fenu ") + text(status, "version"); }

QString keepInTrayExplanation(bool keepInTray)
{
    // Each text describes the value passed in, so it has to be asked for again when the setting
    // changes.
    return keepInTray ? QStringLiteral("La croix cache la fenêtre ; Fenu continue de partager. Pour tout arrêter : "
                                       "clic droit sur l'icône › Quitter.")
                      : QStringLiteral("La croix arrête Fenu : tes partages ne sont plus accessibles tant que tu ne "
                                       "le relances pas.");
}

QString addDeviceAddressLine(const QJsonObject &status)
{
    // The single use and the 7 days are fixed wording, not read from the status; they must follow
    // the real terms of the code.
    return QStringLiteral("À saisir dans Fenu sur l'autre appareil, avec l'adresse ") + text(status, "coordinator") +
           QStringLiteral(". Le code sert une seule fois, dans les 7 jours.");
}

// The tables are built on the first call and live until the program ends, so the returned
// reference can be kept.
const PlatformTexts &platformTexts(Platform platform)
{
    // Windows words as the client has always said them; elsewhere the same sentences say what
    // holds there: a session, a personal folder, a program without an installer.
    static const PlatformTexts windows{
        QStringLiteral("Démarrer avec Windows"),
        QStringLiteral("Impossible de modifier le démarrage avec Windows"),
        QStringLiteral("Tout est rangé dans le dossier « data », à côté de l'appli : rien dans ton profil Windows. "
                       "On peut emporter le dossier entier (clé USB) ; la clé de cet appareil voyage avec lui."),
        QStringLiteral("Les réglages, la clé de l'appareil et la file des transferts sont dans ton profil Windows. "
                       "Pour une version portable : un dossier « data » à côté de FenuApp.exe (ou l'option « Version "
                       "portable » du setup)."),
        QStringLiteral("Une notification de Windows, même quand la fenêtre est cachée."),
    };
    // Filled by position in five fields of the same type: the order must follow PlatformTexts, as
    // a swapped pair would compile.
    static const PlatformTexts freedesktop{
        QStringLiteral("Démarrer avec la session"),
        QStringLiteral("Impossible de modifier le démarrage avec la session"),
        QStringLiteral("Tout est rangé dans le dossier « data », à côté de l'appli : rien dans ton dossier personnel. "
                       "On peut emporter le dossier entier (clé USB) ; la clé de cet appareil voyage avec lui."),
        QStringLiteral("Les réglages, la clé de l'appareil et la file des transferts sont dans ton dossier personnel. "
                       "Pour une version portable : un dossier « data » à côté du programme."),
        QStringLiteral("Une notification du bureau, même quand la fenêtre est cachée."),
    };
    return platform == Platform::windows ? windows : freedesktop;
}

Platform hostPlatform()
{
#ifdef Q_OS_WIN
    return Platform::windows;
#else
    // Chosen at compile time; every system other than Windows lands here.
    return Platform::freedesktop;
#endif
}

QString modeHint(bool portable, Platform platform)
{
    const PlatformTexts &texts = platformTexts(platform);
    return portable ? texts.portableHint : texts.installedHint;
}

} // namespace settings

#include "main/notices.h"

#include "api/json.h"
#include "models/one_line.h"

namespace {
const QString kSeeTransfers = QStringLiteral("Voir la page Transferts.");
}

QString trayTooltip(const QJsonObject &status)
{
    const qint64 active = json::toInt(status.value(QStringLiteral("active_transfers")));
    if (active < 1)
        return QStringLiteral("Fenu — ")
            + oneLine(json::toString(status.value(QStringLiteral("network_name")), QStringLiteral("pas encore connecté")));
    return QStringLiteral("Fenu — ") + QString::number(active) + QStringLiteral(" transfert")
        + (active >= 2 ? QStringLiteral("s") : QString()) + QStringLiteral(" en cours");
}

QString agentDownTooltip() { return QStringLiteral("Fenu — l'agent ne tourne pas"); }

std::optional<Notice> transferNotice(const QJsonArray &failed, const QJsonArray &done)
{
    if (!failed.isEmpty()) {
        if (failed.size() == 1) {
            const QJsonObject transfer = failed.first().toObject();
            return Notice{QStringLiteral("Transfert échoué"),
                          json::toString(transfer.value(QStringLiteral("name"))) + QStringLiteral(" : ")
                              + json::toString(transfer.value(QStringLiteral("error")))};
        }
        return Notice{QString::number(failed.size()) + QStringLiteral(" transferts échoués"), kSeeTransfers};
    }
    if (done.isEmpty())
        return std::nullopt;
    qsizetype downloads = 0;
    for (const QJsonValue &transfer : done)
        if (transfer.toObject().value(QStringLiteral("direction")).toString() == QLatin1String("download"))
            ++downloads;
    if (done.size() == 1) {
        return Notice{downloads == 1 ? QStringLiteral("Téléchargement terminé") : QStringLiteral("Envoi terminé"),
                      json::toString(done.first().toObject().value(QStringLiteral("name")))};
    }
    const QString count = QString::number(done.size());
    return Notice{downloads == done.size() ? count + QStringLiteral(" fichiers reçus")
                                           : count + QStringLiteral(" transferts terminés"),
                  kSeeTransfers};
}

Notice requestNotice(int total)
{
    return {QStringLiteral("Fenu"), total == 1 ? QStringLiteral("Une demande t'attend dans Personnes.")
                                               : QString::number(total) + QStringLiteral(" demandes t'attendent dans Personnes.")};
}

Notice securityNotice(const QString &text) { return {QStringLiteral("Fenu · sécurité"), text}; }

Notice backgroundNotice()
{
    return {QStringLiteral("Fenu continue en arrière-plan"),
            QStringLiteral("Tes partages restent accessibles. Pour tout arrêter : clic droit sur l'icône, "
                           "puis « Quitter Fenu ».")};
}

QString dropNowhereMessage()
{
    return QStringLiteral("Pour envoyer des fichiers, ouvre d'abord un dossier partagé (Partagé avec moi), "
                          "puis lâche-les dessus.");
}

/*
 * Gives each bulk action its button text, icon, request word and the transfer states it applies
 * to, then words the result of a run from two counts. Nothing is stored here, so sending the
 * requests and counting their outcomes is up to the caller.
 */
#include "models/transfer_bulk.h"

#include "models/transfers_state.h"

namespace bulk {
QString label(BulkAction action)
{
    switch (action) {
    case BulkAction::pauseAll: return QStringLiteral("Tout mettre en pause");
    case BulkAction::resumeAll: return QStringLiteral("Tout reprendre");
    case BulkAction::retryFailed: return QStringLiteral("Relancer les échecs");
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new action is not handled.
    return {};
}

QString icon(BulkAction action)
{
    switch (action) {
    case BulkAction::pauseAll: return QStringLiteral("pause");
    case BulkAction::resumeAll: return QStringLiteral("play");
    case BulkAction::retryFailed: return QStringLiteral("refresh-cw");
    }
    return {};
}

QString control(BulkAction action)
{
    switch (action) {
    case BulkAction::pauseAll: return QStringLiteral("pause");
    case BulkAction::resumeAll: return QStringLiteral("resume");
    case BulkAction::retryFailed: return QStringLiteral("retry");
    }
    return {};
}

bool allows(BulkAction action, const QJsonObject &t)
{
    const QString s = transfers::state(t);
    switch (action) {
    // Pausing relies on the shared notion of an active state, while the two other actions each
    // match exactly one state.
    case BulkAction::pauseAll: return transfers::isActive(s);
    case BulkAction::resumeAll: return s == QLatin1String("paused");
    case BulkAction::retryFailed: return s == QLatin1String("failed");
    }
    return false;
}

QString report(BulkAction action, int done, int failed)
{
    // French keeps the singular for 0 and 1.
    const bool plural = done >= 2;
    QString participle;
    switch (action) {
    case BulkAction::pauseAll: participle = QStringLiteral(" mis en pause"); break;
    case BulkAction::resumeAll: participle = QStringLiteral(" repris"); break;
    // Only this participle changes in the plural; "mis" and "repris" already end in s.
    case BulkAction::retryFailed: participle = plural ? QStringLiteral(" relancés") : QStringLiteral(" relancé"); break;
    }
    QString text = QStringLiteral("Aucun transfert");
    if (done > 0)
        text = QString::number(done) + (plural ? QStringLiteral(" transferts") : QStringLiteral(" transfert"));
    text += participle;
    // Agrees with its own count, apart from done: a retry with 0 done and 2 failed gives "Aucun
    // transfert relancé, 2 ont échoué".
    if (failed > 0)
        text += QStringLiteral(", ") + QString::number(failed)
            + (failed >= 2 ? QStringLiteral(" ont échoué") : QStringLiteral(" a échoué"));
    return text;
}
} // namespace bulk

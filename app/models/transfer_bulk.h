#pragma once

#include <QJsonObject>
#include <QString>

// Acting on many transfers at once: which transfers an action applies to, and what the screen
// says about it. Each action sends the same request as the card's own button.
enum class BulkAction { pauseAll, resumeAll, retryFailed };
constexpr BulkAction kBulkActions[] = {BulkAction::pauseAll, BulkAction::resumeAll, BulkAction::retryFailed};

namespace bulk {
QString label(BulkAction action);   // "Tout mettre en pause" …
QString icon(BulkAction action);
QString control(BulkAction action); // the last piece of the per-transfer request path
// Whether the transfer's state allows the action now (it may have changed since the click).
bool allows(BulkAction action, const QJsonObject &t);
// The one message after the run: "12 transferts relancés", "1 transfert repris, 2 ont échoué".
QString report(BulkAction action, int done, int failed);
// The buttons show only when the action concerns two transfers or more.
constexpr int kShownFrom = 2;
// At most this many requests are out at once: the agent keeps answering the polls meanwhile.
constexpr int kAtOnce = 4;
} // namespace bulk

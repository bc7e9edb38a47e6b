/*
 * Derives what a transfer card shows, its texts, tones, progress and buttons, from the agent's
 * JSON object. Small readers pull out the fields, the state predicates group the state names, and
 * stateLabel, barColor and buttons build on both. Nothing is kept between calls, so the results
 * depend on the arguments alone. State names are compared as exact text, and each function has its
 * own fallback for a name it does not list.
 */
#include "models/transfers_state.h"

#include "api/json.h"
#include "theme/format.h"

#include <limits>

namespace transfers {

qint64 size(const QJsonObject &t) { return json::toInt(t.value(QLatin1String("size"))); }
qint64 done(const QJsonObject &t) { return json::toInt(t.value(QLatin1String("done"))); }
qint64 rate(const QJsonObject &t) { return json::toInt(t.value(QLatin1String("rate"))); }
// Transfers without an id all read as 0, so TransferQueue::fromBytes keeps just the first of them.
qint64 id(const QJsonObject &t) { return json::toInt(t.value(QLatin1String("id"))); }
QString state(const QJsonObject &t) { return json::toString(t.value(QLatin1String("state"))); }
bool isFolder(const QJsonObject &t) { return t.value(QLatin1String("kind")).toString() == QLatin1String("folder"); }
// Anything but the exact text "download", an absent direction included, counts as the other
// direction.
bool isDownload(const QJsonObject &t)
{
    return t.value(QLatin1String("direction")).toString() == QLatin1String("download");
}
bool isMissing(const QJsonObject &t) { return json::isTrue(t.value(QLatin1String("missing"))); }
bool isVerified(const QJsonObject &t) { return json::isTrue(t.value(QLatin1String("verified"))); }

// Defined by exclusion: a state this code does not know counts as active, and so gets the pause
// and cancel buttons. Paused is neither active here nor finished in isFinished.
bool isActive(const QString &state)
{
    return state != QLatin1String("done") && state != QLatin1String("failed") && state != QLatin1String("cancelled")
        && state != QLatin1String("paused");
}

bool isFinished(const QString &state)
{
    return state == QLatin1String("done") || state == QLatin1String("failed") || state == QLatin1String("cancelled");
}

bool barMoves(const QString &state)
{
    return state == QLatin1String("queued") || state == QLatin1String("preparing")
        || state == QLatin1String("connecting");
}

qreal progress(const QJsonObject &t)
{
    const qint64 total = size(t);
    // Size 0 also stands for a size the agent does not know, and must be caught before the
    // division.
    if (total == 0)
        return state(t) == QLatin1String("done") ? 1.0 : 0.0;
    return qBound(0.0, qreal(done(t)) / qreal(total), 1.0);
}

// Integer arithmetic keeps the rounding downwards for positive counts: 999 of 1000 gives 99, so
// 100 is not shown early. Unlike progress, the result is not bounded: 3 of 2 gives 150.
qint64 percentage(const QJsonObject &t)
{
    const qint64 total = size(t);
    if (total == 0)
        return 0;
    const qint64 part = done(t);
    // Beyond this the product would overflow; such counts only come from a broken answer.
    if (qAbs(part) > std::numeric_limits<qint64>::max() / 100)
        return json::truncate(double(part) * 100.0 / double(total));
    return part * 100 / total;
}

// Lower ranks come first. A failed file ranks with those retrying or waiting, ahead of queued
// ones; done, cancelled and unlisted states share the last rank.
int fileRank(const QString &state)
{
    if (state == QLatin1String("running") || state == QLatin1String("verifying")
        || state == QLatin1String("connecting") || state == QLatin1String("preparing"))
        return 0;
    if (state == QLatin1String("retrying") || state == QLatin1String("waiting") || state == QLatin1String("failed"))
        return 1;
    if (state == QLatin1String("queued") || state == QLatin1String("paused"))
        return 2;
    return 3;
}

QString eta(qint64 bytesLeft, qint64 rate)
{
    // This also covers an unknown size: size 0 minus the bytes done is not positive, so no time is
    // shown. It keeps a zero rate out of the division too.
    if (rate < 1 || bytesLeft < 1)
        return {};
    const qint64 seconds = bytesLeft / rate;
    const QString sep = QStringLiteral("  ·  ");
    if (seconds < 60)
        return sep + QString::number(seconds) + QLatin1Char('s');
    if (seconds < 3600)
        return sep + QString::number(seconds / 60) + QStringLiteral(" min");
    // 7325 seconds gives 2 h, then 125 left over gives 2 min; the last 5 seconds are dropped.
    return sep + QString::number(seconds / 3600) + QStringLiteral(" h ") + QString::number(seconds % 3600 / 60)
        + QStringLiteral(" min");
}

namespace {
// `files` and `files_done` are shown as the agent sends them.
QString asSent(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double v = value.toDouble();
        // Whole numbers are printed as integers because QString::number on a double keeps six
        // significant digits: 1234567 would read 1.23457e+06. A value such as 2.5 is printed as it
        // is.
        return v == double(json::truncate(v)) ? QString::number(json::truncate(v)) : QString::number(v);
    }
    return {};
}

// Empty for a single file, so stateLabel can append it without a test. A folder with 3 of 10 files
// done adds "  ·  3/10 fichiers".
QString folderSuffix(const QJsonObject &t)
{
    if (!isFolder(t))
        return {};
    return QStringLiteral("  ·  ") + asSent(t.value(QLatin1String("files_done"))) + QLatin1Char('/')
        + asSent(t.value(QLatin1String("files"))) + QStringLiteral(" fichiers");
}
} // namespace

Label stateLabel(const QJsonObject &t)
{
    const QString suffix = folderSuffix(t);
    // Missing is tested before the state, so a finished transfer whose file is gone says so
    // instead of "Terminé".
    if (isMissing(t))
        return {isFolder(t) ? QStringLiteral("Dossier déplacé ou supprimé") : QStringLiteral("Fichier déplacé ou supprimé"),
                Tone::muted};
    const QString s = state(t);
    const QString percent = QString::number(percentage(t)) + QStringLiteral(" %");
    if (s == QLatin1String("queued"))
        return {QStringLiteral("En attente de son tour") + suffix, Tone::muted};
    if (s == QLatin1String("connecting"))
        return {QStringLiteral("Connexion à ")
                    + (isDownload(t) ? QStringLiteral("la source") : QStringLiteral("l'autre appareil"))
                    + QStringLiteral("…"),
                Tone::muted};
    if (s == QLatin1String("preparing"))
        return {QStringLiteral("Préparation (empreintes du fichier)…"), Tone::muted};
    if (s == QLatin1String("running")) {
        QString speed;
        // With 250 of 1000 bytes done at 50 per second, the label starts at 25 % and ends its
        // speed part with 15s. Below 1 byte per second, both speed and time are left out.
        if (rate(t) >= 1)
            speed = QStringLiteral("  ·  ") + humanSize(double(rate(t))) + QStringLiteral("/s")
                + eta(size(t) - done(t), rate(t));
        return {percent + speed + suffix, Tone::accent};
    }
    if (s == QLatin1String("verifying"))
        return {QStringLiteral("Vérification du fichier…"), Tone::accent};
    if (s == QLatin1String("retrying"))
        return {QStringLiteral("Coupure : nouvel essai dans un instant…"), Tone::warn};
    if (s == QLatin1String("waiting"))
        return {QStringLiteral("Source injoignable : reprise automatique dès son retour"), Tone::warn};
    if (s == QLatin1String("paused"))
        return {QStringLiteral("En pause à ") + percent + suffix, Tone::muted};
    if (s == QLatin1String("done"))
        return {(isVerified(t) ? QStringLiteral("Terminé et vérifié") : QStringLiteral("Terminé")) + suffix, Tone::ok};
    if (s == QLatin1String("failed"))
        return {QStringLiteral("Échec : ") + json::toString(t.value(QLatin1String("error"))), Tone::danger};
    if (s == QLatin1String("cancelled"))
        return {QStringLiteral("Annulé"), Tone::muted};
    // An unlisted state is shown under the agent's own name rather than as an empty label.
    return {s, Tone::muted};
}

Tone barColor(const QJsonObject &t)
{
    if (isMissing(t))
        return Tone::line;
    const QString s = state(t);
    if (s == QLatin1String("retrying") || s == QLatin1String("waiting"))
        return Tone::warn;
    if (s == QLatin1String("paused"))
        return Tone::muted;
    if (s == QLatin1String("done"))
        return Tone::ok;
    if (s == QLatin1String("failed"))
        return Tone::danger;
    return Tone::accent;
}

// Retrying, waiting and paused keep the accent tone here, where barColor sets them apart.
Tone fileBarColor(const QJsonObject &file)
{
    if (isMissing(file))
        return Tone::line;
    const QString s = state(file);
    if (s == QLatin1String("done"))
        return Tone::ok;
    if (s == QLatin1String("failed"))
        return Tone::danger;
    return Tone::accent;
}

// The tests are independent, so several can hold: a failed transfer whose file is missing gets
// both retry and downloadAgain. The order of the appends is the order on the card.
QList<Button> buttons(const QJsonObject &t)
{
    const QString s = state(t);
    const bool missing = isMissing(t);
    QList<Button> out;
    if (isActive(s))
        out << Button::pause;
    if (s == QLatin1String("paused"))
        out << Button::resume;
    if (s == QLatin1String("failed") || s == QLatin1String("cancelled"))
        out << Button::retry;
    if (isActive(s) || s == QLatin1String("paused"))
        out << Button::cancel;
    if (missing)
        out << Button::downloadAgain;
    // Only a finished download whose file is still there can be revealed; a finished upload that
    // is not missing ends up with no button.
    if (!missing && s == QLatin1String("done") && isDownload(t))
        out << Button::reveal;
    return out;
}

QString tooltip(Button button)
{
    switch (button) {
    case Button::pause: return QStringLiteral("Mettre en pause");
    case Button::resume: return QStringLiteral("Reprendre");
    case Button::retry: return QStringLiteral("Réessayer");
    case Button::cancel: return QStringLiteral("Annuler");
    case Button::downloadAgain: return QStringLiteral("Télécharger à nouveau");
    case Button::reveal: return QStringLiteral("Afficher dans le dossier");
    }
    return {};
}

QString buttonName(Button button, const QString &name)
{
    // The name belongs in the middle of this phrase; the other buttons put it after their tooltip,
    // as in "Annuler photo.jpg".
    if (button == Button::reveal)
        return QStringLiteral("Afficher %1 dans le dossier").arg(name);
    return tooltip(button) + QLatin1Char(' ') + name;
}

QString icon(Button button)
{
    switch (button) {
    case Button::pause: return QStringLiteral("pause");
    case Button::resume: return QStringLiteral("play");
    case Button::retry: return QStringLiteral("refresh-cw");
    case Button::cancel: return QStringLiteral("x");
    case Button::downloadAgain: return QStringLiteral("refresh-cw");
    case Button::reveal: return QStringLiteral("folder-open");
    }
    return {};
}

QString action(Button button)
{
    switch (button) {
    case Button::pause: return QStringLiteral("pause");
    case Button::resume: return QStringLiteral("resume");
    // Downloading again is the same request to the agent as retrying; only the tooltip and the
    // spoken name differ.
    case Button::retry:
    case Button::downloadAgain: return QStringLiteral("retry");
    case Button::cancel: return QStringLiteral("cancel");
    case Button::reveal: return {};
    }
    return {};
}

} // namespace transfers

#pragma once

#include "models/tone.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// How the transfers screen reads one transfer (or one file of a folder transfer): pure
// functions of the agent's object, so every text and colour can be checked in a table.
namespace transfers {

// The numbers of a transfer; null or absent counts as 0, reals are truncated.
qint64 size(const QJsonObject &t);
qint64 done(const QJsonObject &t);
qint64 rate(const QJsonObject &t);
qint64 id(const QJsonObject &t);
QString state(const QJsonObject &t);
bool isFolder(const QJsonObject &t);
bool isDownload(const QJsonObject &t);
bool isMissing(const QJsonObject &t);
bool isVerified(const QJsonObject &t);

// Still moving on its own: anything but done, failed, cancelled and paused.
bool isActive(const QString &state);
// Finished as far as "clear" is concerned.
bool isFinished(const QString &state);
// The bar moves without a value while the transfer has not started to carry data.
bool barMoves(const QString &state);
// done / size kept in [0, 1]; an empty transfer is full once done.
qreal progress(const QJsonObject &t);
// done × 100 / size rounded towards zero; 0 for an empty transfer.
qint64 percentage(const QJsonObject &t);
// Order of the files of an open folder: running first, then troubled, then waiting, then the rest.
int fileRank(const QString &state);

// "  ·  12s", "  ·  3 min", "  ·  2 h 2 min"; empty when nothing is left or nothing flows.
QString eta(qint64 bytesLeft, qint64 rate);

struct Label {
    QString text;
    Tone color;
};
Label stateLabel(const QJsonObject &t);
// Colour of the card's bar.
Tone barColor(const QJsonObject &t);
// Colour of a file line's bar, which never moves.
Tone fileBarColor(const QJsonObject &file);

// The control buttons of a card, each decided on its own, in the order shown.
enum class Button { pause, resume, retry, cancel, downloadAgain, reveal };
QList<Button> buttons(const QJsonObject &t);
QString tooltip(Button button);
// What a screen reader calls a button of the transfer or file `name`: every card has the same
// buttons, so each one says which it acts on.
QString buttonName(Button button, const QString &name);
QString icon(Button button);
// The control request a button sends; empty for reveal, which asks the desktop instead.
QString action(Button button);

} // namespace transfers

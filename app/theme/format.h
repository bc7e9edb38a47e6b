#pragma once

#include <QTimeZone>

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// Byte counts in base 1024 with one decimal and a French comma: "1,5 Ko".
QString humanSize(double bytes);
// A Unix time in the machine's zone as "dd/MM/yyyy HH:mm"; empty when absent.
QString humanDate(std::optional<qint64> unixSeconds);
// The same in a given time zone (the local one above).
QString humanDate(std::optional<qint64> unixSeconds, const QTimeZone &zone);
// How long ago a device was last seen: "vu il y a 3 min", "jamais vu".
QString ago(std::optional<qint64> lastSeen);

// The clock that ago() reads, in Unix seconds; tests replace it.
void setUnixClock(std::function<qint64()> clock);
qint64 unixNow();

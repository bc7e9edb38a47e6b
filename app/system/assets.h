#pragma once

#include <QString>

// Where the shipped assets of a program in programDir live: "assets/" beside it in a build
// folder, else "share/fenu/" of the prefix it is installed in ("bin/../share/fenu").
QString assetRoot(const QString &programDir);

// Absolute path of a shipped asset ("lucide/play.svg", "fonts/...", "logo.png"), found
// relative to the running program; a missing file is reported once on the log.
QString assetPath(const QString &relative);

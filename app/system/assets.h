#pragma once

#include <QString>

// Absolute path of a shipped asset ("lucide/play.svg", "fonts/...", "logo.png").
// Assets sit in "assets/" beside the program; a build tree falls back to the sources.
QString assetPath(const QString &relative);

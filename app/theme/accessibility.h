#pragma once

// Gives the painted components that are not buttons their accessible roles
// (the spinner a progress bar, labels static text). Installed once by buildTheme.
void installAccessibleFactory();

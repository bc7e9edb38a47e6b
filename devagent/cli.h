#pragma once

#include <QStringList>

// `fenu serve | join | seed | --help`; answers the process exit code.
int runCli(const QStringList &args);

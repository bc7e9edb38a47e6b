#pragma once

#include <QString>

// Words that came from outside (names of files, shares, people, notices), made safe to show on
// one line: bidirectional controls are dropped, so "facture\u202Efdp.exe" reads in the order its
// characters really have; tabs and line breaks become one space each run, so a row or a notice
// keeps its shape; every other control character becomes U+FFFD, so it shows as something.
// Every painted row, label of outside text, notice, window title and announcement uses it.
QString oneLine(const QString &outside);

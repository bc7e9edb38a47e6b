#pragma once

#include <QString>

// Resolves a path inside a share ("a/b/c", "" for the root) to an absolute path that is
// guaranteed to stay under `root`, following symlinks. Throws ApiError (4xx) for "..",
// absolute paths, backslashes, encoded separators and links that lead out of the root.
QString resolveInside(const QString &root, const QString &rel, bool mustExist);
// True when `path` (existing) lies under `root` once every link is followed.
bool staysInside(const QString &root, const QString &path);

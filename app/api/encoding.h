#pragma once

#include <QString>

// One path segment: letters, digits and - _ . ! ~ * ' ( ) stay, the rest is UTF-8
// percent-encoded. "." and ".." are encoded too, so no id can climb to another endpoint.
QString encodePathSegment(const QString &value);

// A query value: letters, digits and - . _ ~ stay, a space becomes "+", the rest is encoded.
QString encodeQueryValue(const QString &value);

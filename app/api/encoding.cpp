/*
 * Percent-encodes the UTF-8 bytes of text for use in agent URLs.
 */
#include "api/encoding.h"

#include <QByteArray>

namespace {

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void appendEscaped(QString &out, unsigned char byte)
{
    static const char hex[] = "0123456789ABCDEF";
    out += QLatin1Char('%');
    // The byte must be unsigned for both indexes to stay within 0 to 15: "é" is C3 A9 and becomes
    // "%C3%A9".
    out += QLatin1Char(hex[byte >> 4]);
    out += QLatin1Char(hex[byte & 0x0F]);
}

} // namespace

QString encodePathSegment(const QString &value)
{
    // The loop below leaves dots as they are, so these two names need their own case.
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return value.size() == 1 ? QStringLiteral("%2E") : QStringLiteral("%2E%2E");
    QString out;
    const QByteArray utf8 = value.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (isAlnum(c) || QByteArrayView("-_.!~*'()").contains(c))
            out += QLatin1Char(c);
        else
            appendEscaped(out, static_cast<unsigned char>(c));
    }
    return out;
}

QString encodeQueryValue(const QString &value)
{
    QString out;
    const QByteArray utf8 = value.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        // A literal plus is not in this set, so it cannot be confused with a space: "a+b c"
        // becomes "a%2Bb+c".
        if (isAlnum(c) || QByteArrayView("-._~").contains(c))
            out += QLatin1Char(c);
        else if (c == ' ')
            out += QLatin1Char('+');
        else
            appendEscaped(out, static_cast<unsigned char>(c));
    }
    return out;
}

// A typed address in the browser, and the request it becomes: the pieces are clean folder
// names, and the share name and folder path reach the agent encoded so that decoding gives
// them back exactly and nothing in them can name another resource.
#include "api/encoding.h"
#include "fuzz_check.h"
#include "models/browser_entries.h"

#include <QUrl>
#include <algorithm>

namespace {

bool onlyOf(const QString &text, QLatin1StringView allowed)
{
    for (const QChar c : text) {
        const bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!alnum && !allowed.contains(c))
            return false;
    }
    return true;
}

QString percentDecoded(QString text) { return QUrl::fromPercentEncoding(text.toLatin1()); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte gives the length of the share name, the rest is what was typed.
    if (size == 0)
        return 0;
    const size_t nameLength = std::min<size_t>(data[0] % 64, size - 1);
    const char *bytes = reinterpret_cast<const char *>(data);
    const QString shareName = QString::fromUtf8(bytes + 1, qsizetype(nameLength));
    const QString text = QString::fromUtf8(bytes + 1 + nameLength, qsizetype(size - 1 - nameLength));

    const QStringList pieces = parseAddress(text, shareName);
    for (const QString &piece : pieces) {
        require(!piece.isEmpty() && piece == piece.trimmed(), "an address piece is empty or untrimmed");
        require(!piece.contains(u'/') && !piece.contains(u'\\'), "an address piece holds a separator");
    }
    require(parseAddress(joinPath(pieces), QString()) == pieces, "a parsed address reads differently once joined");

    const QString segment = encodePathSegment(shareName);
    require(onlyOf(segment, QLatin1StringView("-_.!~*'()%")), "a path segment keeps a reserved character");
    require(segment != u"." && segment != u"..", "a path segment climbs");
    require(percentDecoded(segment) == shareName, "a path segment decodes to another name");

    const QString query = encodeQueryValue(joinPath(pieces));
    require(onlyOf(query, QLatin1StringView("-._~%+")), "a query value keeps a reserved character");
    require(percentDecoded(QString(query).replace(u'+', u' ')) == joinPath(pieces), "a query value decodes to another path");
    return 0;
}

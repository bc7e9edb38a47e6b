#include "models/listing_reader.h"

#include "api/agent.h"
#include "api/json.h"
#include "api/reply.h"

#include <algorithm>
#include <cstring>

// A folder of a hundred thousand entries is read here without building a JSON tree first:
// the bytes go straight into entries. Whatever this reader is not certain to read exactly as
// the JSON document would (errors, odd numbers, repeated keys, deep nesting, non-characters)
// it gives up on, and the document reads it instead, so both ways always agree.
namespace {

struct GiveUp {};

[[noreturn]] void giveUp() { throw GiveUp{}; }

bool isNonCharacter(char32_t cp) { return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE; }

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Reader
{
public:
    explicit Reader(QByteArrayView body) : _p(body.data()), _end(body.data() + body.size()) {}

    FolderEntries entries()
    {
        FolderEntries out;
        skipSpace();
        expect('[');
        skipSpace();
        if (peek() == ']') {
            ++_p;
        } else {
            // A rough count of the entries so the list is allocated once (a body of one huge
            // value must not reserve room for millions).
            out.reserve(std::min<size_t>(size_t((_end - _p) / 64 + 1), size_t(1) << 20));
            for (;;) {
                skipSpace();
                FolderEntry &e = out.emplace_back();
                if (peek() == '{')
                    readEntry(e);
                else
                    skipValue(1);
                if (closes(']'))
                    break;
            }
        }
        skipSpace();
        if (_p != _end)
            giveUp();
        return out;
    }

private:
    enum Key : unsigned { Name = 1, Dir = 2, Size = 4, Modified = 8 };

    char peek() const
    {
        if (_p == _end)
            giveUp();
        return *_p;
    }
    char next()
    {
        const char c = peek();
        ++_p;
        return c;
    }
    void expect(char c)
    {
        if (next() != c)
            giveUp();
    }
    // After an item of a list or an object: true at its closing mark, false before the next item.
    bool closes(char close)
    {
        skipSpace();
        const char c = next();
        if (c == close)
            return true;
        if (c != ',')
            giveUp();
        return false;
    }
    // Over printable ASCII that needs no decoding, up to a quote, an escape or anything else.
    void skipPlainText()
    {
        while (_p != _end && *_p != '"' && *_p != '\\' && uchar(*_p) >= 0x20 && uchar(*_p) < 0x80)
            ++_p;
    }
    void skipSpace()
    {
        while (_p != _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t'))
            ++_p;
    }

    void readEntry(FolderEntry &e)
    {
        ++_p;   // {
        skipSpace();
        unsigned seen = 0;
        if (peek() == '}') {
            ++_p;
            return;
        }
        for (;;) {
            skipSpace();
            const Key key = readKey();
            // A repeated key of ours: which one counts is the document's business.
            if (key && (seen & key))
                giveUp();
            seen |= key;
            skipSpace();
            expect(':');
            skipSpace();
            const char c = peek();
            if (key == Name && c == '"')
                e.name = readString();
            else if (key == Dir && c == 't')
                e.dir = literal("true");
            else if ((key == Size || key == Modified) && (c == '-' || (c >= '0' && c <= '9'))) {
                const qint64 n = readNumber();
                if (key == Size)
                    e.size = n;
                else
                    e.modified = n;
            } else {
                skipValue(2);
            }
            if (closes('}'))
                break;
        }
        e.lower = e.name.toLower();
    }

    // One of our keys, or 0 for any other plain key; escaped keys are left to the document.
    Key readKey()
    {
        expect('"');
        const char *start = _p;
        skipPlainText();
        if (peek() == '\\')
            giveUp();
        if (peek() != '"') {
            _p = start - 1;
            readString();   // accents: not one of ours, only checked
            return Key(0);
        }
        const QByteArrayView key(start, _p - start);
        ++_p;
        if (key == "name")
            return Name;
        if (key == "dir")
            return Dir;
        if (key == "size")
            return Size;
        if (key == "modified")
            return Modified;
        return Key(0);
    }

    bool literal(const char *word)
    {
        const size_t n = std::strlen(word);
        if (size_t(_end - _p) < n || std::memcmp(_p, word, n) != 0)
            giveUp();
        _p += n;
        return word[0] == 't';
    }

    // Plain JSON numbers only; the document reads them with these same conversions.
    qint64 readNumber()
    {
        const char *start = _p;
        if (*_p == '-')
            ++_p;
        const char *digits = _p;
        if (peek() == '0') {
            ++_p;
        } else {
            if (!(peek() >= '1' && peek() <= '9'))
                giveUp();
            while (_p != _end && *_p >= '0' && *_p <= '9')
                ++_p;
        }
        const qsizetype intDigits = _p - digits;
        bool integral = true;
        if (_p != _end && *_p == '.') {
            ++_p;
            integral = false;
            if (!(peek() >= '0' && peek() <= '9'))
                giveUp();
            while (_p != _end && *_p >= '0' && *_p <= '9')
                ++_p;
        }
        if (_p != _end && (*_p == 'e' || *_p == 'E')) {
            ++_p;
            integral = false;
            if (peek() == '+' || peek() == '-')
                ++_p;
            if (!(peek() >= '0' && peek() <= '9'))
                giveUp();
            while (_p != _end && *_p >= '0' && *_p <= '9')
                ++_p;
        }
        if (integral && intDigits <= 18) {
            qint64 n = 0;
            for (const char *d = digits; d != _p; ++d)
                n = n * 10 + (*d - '0');
            return json::truncate(double(*start == '-' ? -n : n));
        }
        const QByteArray text = QByteArray::fromRawData(start, _p - start);
        bool ok = false;
        if (integral) {
            const qlonglong n = text.toLongLong(&ok);
            if (ok)
                return json::truncate(double(n));
        }
        const double d = text.toDouble(&ok);
        if (!ok)
            giveUp();
        return json::truncate(d);
    }

    // Decodes one UTF-8 sequence whose first byte is not ASCII.
    static char32_t utf8(const uchar *&s, const uchar *end)
    {
        const uchar b = *s++;
        int more = 0;
        char32_t cp = 0;
        uchar low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            cp = b & 0x0F;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            cp = b & 0x07;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            giveUp();
        }
        for (int i = 0; i < more; ++i) {
            if (s == end || *s < low || *s > high)
                giveUp();
            cp = (cp << 6) | (*s++ & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        if (isNonCharacter(cp))
            giveUp();
        return cp;
    }

    static char32_t escapedUnit(const char *&s, const char *limit)
    {
        if (limit - s < 4)
            giveUp();
        char32_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexDigit(s[i]);
            if (h < 0)
                giveUp();
            unit = (unit << 4) | char32_t(h);
        }
        s += 4;
        return unit;
    }

    // At the opening quote; leaves the reader after the closing one.
    QString readString()
    {
        ++_p;
        // The document drops a byte order mark that starts a text (a key's too): left to it.
        if (_end - _p >= 3 && std::memcmp(_p, "\xEF\xBB\xBF", 3) == 0)
            giveUp();
        const char *start = _p;
        skipPlainText();
        if (peek() == '"') {
            QString plain = QString::fromLatin1(start, _p - start);
            ++_p;
            return plain;
        }
        // Accents or escapes: the UTF-16 text is never longer than the bytes it comes from.
        const char *close = _p;
        while (close < _end && *close != '"')
            close += *close == '\\' ? 2 : 1;
        if (close >= _end)
            giveUp();
        QString out(close - start, Qt::Uninitialized);
        char16_t *o = reinterpret_cast<char16_t *>(out.data());
        for (const char *s = start; s != _p; ++s)
            *o++ = char16_t(*s);
        const char *s = _p;
        while (s != close) {
            const uchar b = uchar(*s);
            if (b < 0x20) {
                giveUp();
            } else if (b < 0x80 && b != '\\') {
                *o++ = char16_t(b);
                ++s;
            } else if (b >= 0x80) {
                const uchar *u = reinterpret_cast<const uchar *>(s);
                const char32_t cp = utf8(u, reinterpret_cast<const uchar *>(close));
                s = reinterpret_cast<const char *>(u);
                if (cp >= 0x10000) {
                    *o++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
                    *o++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
                } else {
                    *o++ = char16_t(cp);
                }
            } else {
                ++s;
                const char c = *s++;
                switch (c) {
                case '"': *o++ = u'"'; break;
                case '\\': *o++ = u'\\'; break;
                case '/': *o++ = u'/'; break;
                case 'b': *o++ = u'\b'; break;
                case 'f': *o++ = u'\f'; break;
                case 'n': *o++ = u'\n'; break;
                case 'r': *o++ = u'\r'; break;
                case 't': *o++ = u'\t'; break;
                case 'u': {
                    const char32_t unit = escapedUnit(s, close);
                    if (unit >= 0xDC00 && unit <= 0xDFFF)
                        giveUp();
                    if (unit >= 0xD800 && unit <= 0xDBFF) {
                        if (close - s < 6 || s[0] != '\\' || s[1] != 'u')
                            giveUp();
                        s += 2;
                        const char32_t second = escapedUnit(s, close);
                        if (second < 0xDC00 || second > 0xDFFF)
                            giveUp();
                        if (isNonCharacter(0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00)))
                            giveUp();
                        *o++ = char16_t(unit);
                        *o++ = char16_t(second);
                    } else {
                        if (isNonCharacter(unit))
                            giveUp();
                        *o++ = char16_t(unit);
                    }
                    break;
                }
                default:
                    giveUp();
                }
                if (s > close)
                    giveUp();
            }
        }
        out.truncate(o - reinterpret_cast<char16_t *>(out.data()));
        _p = close + 1;
        return out;
    }

    void skipValue(int depth)
    {
        if (depth > 64)
            giveUp();
        const char c = peek();
        if (c == '"') {
            readString();
        } else if (c == 't') {
            literal("true");
        } else if (c == 'f') {
            literal("false");
        } else if (c == 'n') {
            literal("null");
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            readNumber();
        } else if (c == '[' || c == '{') {
            const char close = c == '[' ? ']' : '}';
            ++_p;
            skipSpace();
            if (peek() == close) {
                ++_p;
                return;
            }
            for (;;) {
                skipSpace();
                if (close == '}') {
                    readKey();   // deeper down, even our keys mean nothing
                    skipSpace();
                    expect(':');
                    skipSpace();
                }
                skipValue(depth + 1);
                if (closes(close))
                    break;
            }
        } else {
            giveUp();
        }
    }

    const char *_p;
    const char *_end;
};

} // namespace

std::optional<FolderEntries> readListingDirect(QByteArrayView body)
{
    try {
        return Reader(body).entries();
    } catch (const GiveUp &) {
        return std::nullopt;
    }
}

FolderEntries readListing(const QByteArray &body)
{
    if (std::optional<FolderEntries> direct = readListingDirect(body))
        return std::move(*direct);
    return parseEntries(expectArray(decodeReply(body), Agent::kListWhat));
}

// The direct listing reader against the JSON document way it stands in for: the same entries
// or the same failure for every body, well-formed, odd or broken.
#include "api/agent.h"
#include "api/api_exception.h"
#include "api/reply.h"
#include "models/listing_reader.h"

#include <QRandomGenerator>
#include <QtTest>

// Declared ahead of the raw-string bodies below, which the meta-object compiler cannot read.
class TestListingReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void agreesWithTheDocument_data();
    void agreesWithTheDocument();
    void agreesOnDamagedBodies();
    void readsOrdinaryListingsDirectly_data();
    void readsOrdinaryListingsDirectly();
};

namespace {

// Everything a caller can see of one reading, as text so a difference prints legibly.
QString describe(const FolderEntries &entries)
{
    QStringList lines;
    const auto units = [](const QString &text) {
        QString out;
        for (QChar c : text)
            out += (c.unicode() >= 0x20 && c.unicode() < 0x7F) ? QString(c) : QStringLiteral("<%1>").arg(c.unicode(), 0, 16);
        return out;
    };
    for (const FolderEntry &e : entries)
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(units(e.name), units(e.lower), e.dir ? QStringLiteral("dir") : QStringLiteral("file"))
                     .arg(e.size)
                     .arg(e.modified ? QString::number(*e.modified) : QStringLiteral("-"));
    return lines.join(QLatin1Char('\n'));
}

template <typename Read>
QString outcome(Read read)
{
    try {
        return QStringLiteral("entries:\n") + describe(read());
    } catch (const ReplyFormatError &error) {
        return QStringLiteral("format: ") + QString::fromUtf8(error.what());
    } catch (const ReplyKindError &error) {
        return QStringLiteral("kind: ") + QString::fromUtf8(error.what());
    }
}

QString throughDocument(const QByteArray &body)
{
    return outcome([&] { return parseEntries(expectArray(decodeReply(body), Agent::kListWhat)); });
}

QString direct(const QByteArray &body)
{
    return outcome([&] { return readListing(body); });
}

const QByteArray kSample = R"([
  {"name": "Été 2024", "dir": true, "size": null, "modified": 1700000000},
  {"name":"IMG_0042.JPG","dir":false,"size":2345678,"modified":1700000123,"mime":"image/jpeg"},
  {"name": "notes \"v2\"\\brouillon.txt", "size": 12.9, "extra": {"a": [1, 2, {"b": null}]}},
  {"modified": -5e2, "name": "\u00c9l\u00e9onore \ud83d\ude00 🎉.pdf", "dir": false},
  7, "x", null, [], {}
])";

} // namespace


void TestListingReader::agreesWithTheDocument_data()
{
    QTest::addColumn<QByteArray>("body");
    const auto row = [](const char *name, const QByteArray &body) { QTest::newRow(name) << body; };
    row("sample", kSample);
    row("empty list", "[]");
    row("spaces everywhere", " \r\n\t[ \n{ \"name\" :\t\"a\" , \"dir\" : true } ,\n 1 ] \n");
    row("wrong kinds", R"([{"name":5,"dir":"true","size":"3","modified":true},{"name":null,"dir":1,"size":[],"modified":{}}])");
    row("false dir", R"([{"name":"a","dir":false}])");
    row("numbers", R"([{"size":1.5,"modified":-0},{"size":1e3,"modified":1E+2},{"size":2.5e-1,"modified":-7.9},{"size":0.0}])");
    row("huge numbers", R"([{"size":12345678901234567890,"modified":9223372036854775807},{"size":-9223372036854775808},{"size":9007199254740993}])");
    row("number overflow", R"([{"size":1e400}])");
    row("number underflow", R"([{"size":1e-400}])");
    row("leading zero", R"([{"size":01}])");
    row("bare point", R"([{"size":1.}])");
    row("point first", R"([{"size":.5}])");
    row("minus alone", R"([{"size":-}])");
    row("exponent alone", R"([{"size":1e}])");
    row("plus sign", R"([{"size":+1}])");
    row("not numbers", R"([{"size":NaN},{"size":Infinity}])");
    row("repeated name", R"([{"name":"first","name":"second"}])");
    row("repeated size", R"([{"size":1,"dir":true,"size":2}])");
    row("repeated unknown key", R"([{"x":1,"x":2,"name":"a"}])");
    row("escaped key", R"([{"n\u0061me":"hidden","size":4}])");
    row("key with accent", R"([{"nàme":"a","name":"b"}])");
    row("escapes", R"([{"name":"a\/b\\c\"d\b\f\n\r\t\u0041\u00e9\u20ac"}])");
    row("nul escape", R"([{"name":"a\u0000b"}])");
    row("surrogate pair", R"([{"name":"\ud83d\ude00"}])");
    row("lone high surrogate", R"([{"name":"\ud83dx"}])");
    row("lone low surrogate", R"([{"name":"\ude00"}])");
    row("bad escape", R"([{"name":"\x41"}])");
    row("short unicode escape", R"([{"name":"\u12"}])");
    row("escaped non-character", R"([{"name":"\uffff"}])");
    row("raw non-character", "[{\"name\":\"\xef\xbf\xbe\"}]");
    row("raw control character", "[{\"name\":\"a\tb\"}]");
    row("raw delete", "[{\"name\":\"a\x7f\"}]");
    row("accents and emoji", "[{\"name\":\"\xc3\x89T\xc3\x89 \xf0\x9f\x8e\x89\"}]");
    row("upper ascii", R"([{"name":"ABC def.PNG"}])");
    row("invalid utf-8", "[{\"name\":\"a\xff\"}]");
    row("overlong utf-8", "[{\"name\":\"\xc0\xaf\"}]");
    row("encoded surrogate", "[{\"name\":\"\xed\xa0\x80\"}]");
    row("truncated utf-8", "[{\"name\":\"\xc3\"}]");
    row("invalid utf-8 after an error", "[{\"name\" \"a\"}, \"\xff\"]");
    row("byte order mark", "\xef\xbb\xbf[{\"name\":\"a\"}]");
    row("byte order mark starting a name", "[{\"name\":\"\xef\xbb\xbf\xc3\xa9t\xc3\xa9\"}]");
    row("byte order mark starting a key", "[{\"\xef\xbb\xbfname\":\"a\"}]");
    row("byte order mark inside a name", "[{\"name\":\"a\xef\xbb\xbf\"}]");
    row("nested deep", QByteArray(R"([{"name":"a","x":)") + QByteArray(100, '[') + QByteArray(100, ']') + "}]");
    row("nested too deep", QByteArray(R"([{"x":)") + QByteArray(5000, '[') + QByteArray(5000, ']') + "}]");
    row("literals", R"([{"dir":true},{"dir":null},{"dir":tru},{"dir":True}])");
    row("trailing comma in list", R"([{"name":"a"},])");
    row("trailing comma in entry", R"([{"name":"a",}])");
    row("missing colon", R"([{"name" "a"}])");
    row("garbage after", R"([{"name":"a"}] x)");
    row("two values", R"([] [])");
    row("wrapped twice", R"([{"name":"a"}],[1])");
    row("unterminated string", R"([{"name":"a)");
    row("unterminated list", R"([{"name":"a"})");
    row("backslash at the end", "[{\"name\":\"a\\");
    row("empty body", "");
    row("only spaces", "  \n");
    row("an object", R"({"name":"a"})");
    row("a string", R"("[]")");
    row("null", "null");
    row("not json", "<html>erreur</html>");
}

void TestListingReader::agreesWithTheDocument()
{
    QFETCH(QByteArray, body);
    QCOMPARE(direct(body), throughDocument(body));
}

// Bodies broken at random, a byte at a time: whatever the damage, both ways end alike.
void TestListingReader::agreesOnDamagedBodies()
{
    QRandomGenerator random(20261215);
    const QByteArray alphabet = R"( "{}[],:\/.-+eE0123456789tfnu)" + QByteArray("\xc3\xa9\xff\x01", 4);
    for (int round = 0; round < 4000; ++round) {
        QByteArray body = kSample;
        const int damages = 1 + int(random.bounded(3));
        for (int d = 0; d < damages && !body.isEmpty(); ++d) {
            const int at = int(random.bounded(body.size()));
            switch (random.bounded(4)) {
            case 0: body.remove(at, 1 + int(random.bounded(3))); break;
            case 1: body.insert(at, alphabet[int(random.bounded(alphabet.size()))]); break;
            case 2: body[at] = alphabet[int(random.bounded(alphabet.size()))]; break;
            default: body.truncate(at); break;
            }
        }
        const QString expected = throughDocument(body);
        const QString actual = direct(body);
        if (actual != expected)
            qWarning().noquote() << "body:" << body.toPercentEncoding(" {}[],:\"");
        QCOMPARE(actual, expected);
    }
}

void TestListingReader::readsOrdinaryListingsDirectly_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("sample") << kSample;
    QTest::newRow("empty") << QByteArray("[]");
    QTest::newRow("agent style") << QByteArray(R"([{"name":"docs","dir":true,"size":null,"modified":1700000000},)"
                                               R"({"name":"Pâques été.jpg","dir":false,"size":52,"modified":1700000001}])");
}

// The point of the reader: the listings agents send never fall back to the document.
void TestListingReader::readsOrdinaryListingsDirectly()
{
    QFETCH(QByteArray, body);
    const std::optional<FolderEntries> entries = readListingDirect(body);
    QVERIFY(entries.has_value());
    QCOMPARE(direct(body), throughDocument(body));
}

QTEST_GUILESS_MAIN(TestListingReader)
#include "tst_listing_reader.moc"

// The fast listing reader against the JSON document: for any body, the same entries or the
// same error, and the direct reading never accepts what the document refuses.
#include "api/agent.h"
#include "api/api_exception.h"
#include "api/reply.h"
#include "fuzz_check.h"
#include "models/browser_entries.h"
#include "models/listing_reader.h"

#include <QByteArray>
#include <stdexcept>
#include <variant>

namespace {

bool sameEntries(const FolderEntries &a, const FolderEntries &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const FolderEntry &x = a[i], &y = b[i];
        if (x.name != y.name || x.lower != y.lower || x.dir != y.dir || x.size != y.size || x.modified != y.modified)
            return false;
    }
    return true;
}

// The entries, or the type and text of the failure.
using Outcome = std::variant<FolderEntries, std::pair<int, std::string>>;

template<typename Read>
Outcome outcome(Read read)
{
    try {
        return read();
    } catch (const ReplyFormatError &e) {
        return std::pair{0, std::string(e.what())};
    } catch (const ReplyKindError &e) {
        return std::pair{1, std::string(e.what())};
    }
}

bool same(const Outcome &a, const Outcome &b)
{
    if (a.index() != b.index())
        return false;
    if (a.index() == 0)
        return sameEntries(std::get<0>(a), std::get<0>(b));
    return std::get<1>(a) == std::get<1>(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // libFuzzer's own buffer of exactly `size` bytes, so any read past the body is caught.
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const Outcome document = outcome([&] { return parseEntries(expectArray(decodeReply(body), Agent::kListWhat)); });
    if (const std::optional<FolderEntries> direct = readListingDirect(body))
        require(document.index() == 0 && sameEntries(*direct, std::get<0>(document)),
                "the direct reading differs from the document");
    require(same(outcome([&] { return readListing(body); }), document), "readListing differs from the document");
    return 0;
}

// The method channel's codec on any message: decoding never fails hard, and what it decodes
// is already the copy the other end sees, so encoding it again and decoding gives it back.
#include "channel_codec.h"
#include "fuzz_check.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray message = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const std::optional<channel::Call> call = channel::decodeCall(message)) {
        require(channel::copy(call->argument) == call->argument, "a decoded argument is not its own copy");
        const std::optional<channel::Call> again = channel::decodeCall(channel::encodeCall(call->method, call->argument));
        require(again && again->method == call->method && again->argument == call->argument,
                "a call does not survive encoding and decoding");
    }

    const channel::Reply reply = channel::decodeReply(message);
    const channel::Reply again = channel::decodeReply(channel::encodeReply(reply));
    require(again.kind == reply.kind && again.value == reply.value && again.code == reply.code
                && again.message == reply.message && again.details == reply.details,
            "a reply does not survive encoding and decoding");
    return 0;
}

// Bytes from the PVI server: split into lines as the poll reads them, each
// line read as a count and as the connect answer, and the whole taken as
// reply data with and without a header.
#include "manager/core/comm/PviCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    QByteArray buffer = bytes;
    while (auto line = pvi::TakeLine(buffer)) {
        if (line->size() > bytes.size())
            std::abort();
        if (const auto count = pvi::ParseCount(*line))
            if (*count < 0 || *count > pvi::MaxReplyBytes)
                std::abort();
        (void)pvi::ConnectAccepted(*line);
    }
    (void)pvi::LineTooLong(buffer);

    for (bool always : {false, true}) {
        const pvi::Reply r = pvi::SplitReply(bytes, 1, 1, 5, always);
        if (r.frame.size() > bytes.size())
            std::abort();
        if (r.hadHeader && r.frame.size() != qMax<qsizetype>(0, bytes.size() - 12))
            std::abort();
    }
    return 0;
}

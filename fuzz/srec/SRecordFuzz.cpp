// The S-record reader on arbitrary text: it either raises ES19Error or gives
// data that the writer turns into a file reading back the same bytes.
#include "outside/common/SRecord.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    S19Image image;
    try {
        image = ParseS19(text);
    } catch (const ES19Error &e) {
        if (e.line() < 1)
            std::abort();
        return 0;
    }
    if (image.header.size() > S19MaxHeader)
        std::abort();
    const S19Image again = ParseS19(FormatS19(image.data, image.header));
    if (again.data != image.data || again.header != image.header)
        std::abort();
    return 0;
}

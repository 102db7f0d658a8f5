// Reads arbitrary text as the configuration file, into a block that sits
// between guard bytes; a store outside the block or a changed block after a
// failed reading aborts; so does a whole-block reading that disagrees
// with what the plain reading found.
#include "stationcfg/core/ConfigImage.h"
#include "stationcfg/core/S19.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    constexpr int kGuard = 32;
    uint8_t area[kGuard + cfg::kImageSize + kGuard];
    std::memset(area, 0xA5, sizeof area);
    uint8_t *block = area + kGuard;
    const S19Status st = ReadS19Text(text, block, cfg::kImageSize);
    for (int i = 0; i < kGuard; ++i)
        if (area[i] != 0xA5 || area[kGuard + cfg::kImageSize + i] != 0xA5)
            std::abort();
    if (!st.ok() && std::any_of(block, block + cfg::kImageSize, [](uint8_t b) { return b != 0xA5; }))
        std::abort();
    if (st.bytesStored > cfg::kImageSize * 256 || st.records < 0)
        std::abort();
    // What was read writes back and reads again to the same bytes.
    if (st.ok()) {
        const QByteArray again = S19Text(block, cfg::kImageSize);
        uint8_t copy[cfg::kImageSize] = {};
        if (!ReadS19Text(again, copy, cfg::kImageSize).ok() || std::memcmp(copy, block, sizeof copy) != 0)
            std::abort();
    }
    // The whole-block reading takes the same bytes when the file is complete
    // and leaves the block alone otherwise.
    uint8_t whole[cfg::kImageSize];
    std::memset(whole, 0x5A, sizeof whole);
    const S19Status wst = ReadS19BlockText(text, whole, cfg::kImageSize);
    if (wst.ok() != (st.ok() && st.unfilled.empty() && st.countRecord && st.endRecord))
        std::abort();
    if (wst.ok() ? std::memcmp(whole, block, sizeof whole) != 0
                 : std::any_of(whole, whole + cfg::kImageSize, [](uint8_t b) { return b != 0x5A; }))
        std::abort();
    return 0;
}

// Block bytes from the other program: decoded and read as a start text,
// which written again must read back the same.
#include "shared/debuglink/DebugLink.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = DecodeBlockText(bytes);

    if (const auto init = ParseDebuggerInitText(text)) {
        const QString again = DebuggerInitText(init->listingPath, init->direct, init->deviceType, init->projectName);
        const auto reread = ParseDebuggerInitText(again);
        if (!reread || reread->listingPath != init->listingPath || reread->projectName != init->projectName
            || reread->direct != init->direct || reread->deviceType != init->deviceType)
            std::abort();
    }

    TBlockTextError error = TBlockTextError::None;
    const QByteArray encoded = EncodeBlockText(text, &error);
    if (error == TBlockTextError::None && DecodeBlockText(encoded) != text)
        std::abort();
    (void)DebugListingPath(text);
    (void)WindowHandleFromText(text);
    return 0;
}

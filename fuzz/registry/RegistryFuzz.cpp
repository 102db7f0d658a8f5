// The registry store reader over arbitrary bytes: it must never crash, and a
// file it accepts must read back the same after being written again.
#include "platform/registry/RegistryData.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString why;
    const auto parsed = platform::RegistryData::parse(bytes, &why);
    if (!parsed) {
        if (why.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const QByteArray written = parsed->serialize(QStringLiteral("HKEY_CURRENT_USER"));
    const auto again = platform::RegistryData::parse(written, &why);
    if (!again || again->keys() != parsed->keys())
        std::abort();
    for (const auto &key : parsed->keys()) {
        if (!parsed->keyExists(key.path) || parsed->findKey(key.path) == nullptr)
            std::abort();
        parsed->childNames(key.path);
    }
    // Removing a key removes everything below it.
    platform::RegistryData copy = *parsed;
    if (!copy.keys().isEmpty()) {
        const QString first = copy.keys().front().path;
        copy.removeKey(first);
        if (copy.keyExists(first))
            std::abort();
    }
    return 0;
}

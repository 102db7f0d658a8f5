// The symbol table on arbitrary bytes: one name and one key a line after
// the title, every key a valid variable key, the error on a line of the file.
#include "debugger/listing/SymbolFile.h"
#include "debugger/listing/TextLines.h"
#include "debugger/listing/VariableKey.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace norvik;
    const TTextFile file = TextFromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const TSymbols symbols = ReadSymbols(file.lines);
    const qsizetype entries = std::max<qsizetype>(file.lines.size() - 1, 0);
    if (symbols.names.size() != entries || symbols.keys.size() != entries)
        std::abort();
    if (symbols.errorLine < 0 || symbols.errorLine > file.lines.size() || (symbols.errorLine == 1))
        std::abort();
    for (const QString &key : symbols.keys)
        if (!key.isEmpty() && !ParseVariableKey(key))
            std::abort();
    return 0;
}

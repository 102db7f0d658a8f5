// First byte 0: a reply of the device ('j' entries, 'k' acknowledgements):
// entries stay inside the reply and acknowledgements only count upwards.
// Otherwise an S-record text: its batches carry every line once and fit a
// frame, and its raw chunks carry every data byte once, in file order, each
// within the limit (the first byte), at consecutive addresses.
#include "fuzz/FuzzSupport.h"
#include "manager/core/vonta3transfer/Vonta3ServiceCommands.h"

#include <cstdint>
#include <cstdlib>

namespace {

using fuzzsupport::require;

void reply(const QByteArray &r)
{
    qsizetype used = 0;
    for (const TLineEntry &e : ParseLineEntries(r)) {
        require(e.text.size() >= 4 && e.text.startsWith('S'));
        used += (e.text.size() - 2) / 2 + 6;
        require(e.data.size() <= 255);
    }
    require(used <= r.size());
    const int last = ReadLineAcknowledgements(r, 5);
    require(last >= 5 && last <= 5 + r.size() / 4);
}

void text(quint8 limitByte, const QByteArray &t)
{
    const auto file = ParseS19Lines(t);
    if (!file)
        return;
    int first = 0;
    while (true) {
        const TLineBatch b = BuildLineBatch(file->lines, 4, first, 9);
        if (b.lines == 0)
            break;
        require(b.lines == 1 || b.payload.size() <= Vonta3MaxServicePayload);
        first += b.lines;
    }
    require(first == file->lines.size());
    const int limit = 1 + limitByte;
    QByteArray data;
    TChunkPosition at;
    for (int n = 0; n < 100000; ++n) {
        const auto c = BuildAreaChunk(file->lines, 4, n, at, limit);
        if (!c)
            break;
        require(c->length > 0 && c->length <= limit);
        data += c->command.right(c->length);
        require(c->next.line > at.line || (c->next.line == at.line && c->next.offset > at.offset));
        at = c->next;
    }
    require(data == file->data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(bytes) + 2, qsizetype(size - 2));
    if (bytes[0] == 0)
        reply(rest);
    else
        text(bytes[1], rest);
    return 0;
}

/*
 * Walks a reply from front to back and turns the codes it knows into typed records. Each record's
 * length is checked before its fields are read, and pos then moves past it; a byte that starts no
 * known record is stepped over alone. DebugControlCode is laid out differently per deviceKind.
 */
#include "debugger/protocol/ReplyParser.h"

#include "debugger/protocol/DebugRequests.h"

namespace norvik {

namespace {

quint8 at(const QByteArray &bytes, qsizetype pos) { return static_cast<quint8>(bytes[pos]); }

// High byte first: 0x12, 0x34 gives 0x1234. The caller must have checked that both bytes exist.
quint16 word(const QByteArray &bytes, qsizetype pos) { return quint16((at(bytes, pos) << 8) | at(bytes, pos + 1)); }

} // namespace

TParsedReply ParseDeviceReply(const QByteArray &reply, int deviceKind)
{
    TParsedReply out;
    const qsizetype size = reply.size();
    qsizetype pos = 0;
    // pos still stands on the record's code when this is called, so truncatedAt is the offset
    // where the cut record starts.
    auto cut = [&] {
        out.truncated = true;
        out.truncatedAt = pos;
    };
    while (pos < size) {
        const qsizetype left = size - pos;
        const quint8 code = at(reply, pos);
        if (code == MemoryReadCode) {
            if (left < 7) {
                cut();
                break;
            }
            const int n = word(reply, pos + 4);
            // The words follow a header of 7 bytes, so n = 3 needs 13 bytes. The check comes
            // before reserve and the loop, which rely on n.
            if (left < 7 + 2 * qsizetype(n)) {
                cut();
                break;
            }
            TMemoryRecord r;
            r.start = word(reply, pos + 2);
            r.words.reserve(n);
            for (int i = 0; i < n; ++i)
                r.words.append(word(reply, pos + 7 + 2 * i));
            out.records.append(std::move(r));
            pos += 7 + 2 * qsizetype(n);
        } else if (code == DebugControlCode && deviceKind == DeviceVonta3) {
            // A lone code byte at the end gives -1, which matches no sub-code; it is skipped
            // without being reported as cut.
            const int sub = left >= 2 ? at(reply, pos + 1) : -1;
            if (sub == vonta3::ReadBreakpoints || sub == vonta3::Status) {
                if (left < 3) {
                    cut();
                    break;
                }
                const int length = at(reply, pos + 2);
                // A status shorter than its fields is as cut as a short reply.
                if (left < 3 + qsizetype(length) || (sub == vonta3::Status && length < 6)) {
                    cut();
                    break;
                }
                if (sub == vonta3::Status) {
                    out.records.append(TStatusRecord{word(reply, pos + 3), word(reply, pos + 5), at(reply, pos + 7),
                                                     at(reply, pos + 8)});
                } else {
                    TBreakpointTableRecord r;
                    // An entry is a two-byte address and a byte that must be 1 for the address to
                    // count. A length of 7 gives two entries, and the odd byte is passed over with
                    // the rest of the record.
                    for (int i = 0; i < length / 3; ++i) {
                        const qsizetype e = pos + 3 + 3 * qsizetype(i);
                        r.addresses.append(at(reply, e + 2) == 1 ? word(reply, e) : -1);
                    }
                    out.records.append(std::move(r));
                }
                pos += 3 + length;
            } else if (sub == vonta3::WriteBreakpoints) {
                out.records.append(TTableWrittenRecord{});
                pos += 2;
            } else {
                pos += 1;
            }
        } else if (code == DebugControlCode && deviceKind == DeviceMobr3) {
            if (left < 5) {
                cut();
                break;
            }
            out.records.append(TMobr3StatusRecord{at(reply, pos + 2), at(reply, pos + 3)});
            pos += 5;
        } else if (code == VariableWriteCode) {
            out.records.append(TWriteAckRecord{});
            pos += 1;
        } else {
            pos += 1;
        }
    }
    return out;
}

} // namespace norvik

/*
 * Turns the numbers of the test page into request bytes and sorts a reply by its first byte into
 * the answer field it belongs to. The builders append a code, byte fields and words in the order
 * they are sent, and Goto extends DebugFunction. Nothing is sent or kept here.
 */
#include "debugger/plc/TestPage.h"

#include "debugger/protocol/DebugRequests.h"
#include "shared/util/HexText.h"

namespace norvik::testpage {

namespace {

// Only the low 16 bits go out: -1 becomes FF FF and 65537 becomes 00 01.
void word(QByteArray &b, int value) { AppendWord(b, quint16(value & 0xFFFF)); }

} // namespace

QByteArray MemoryRead(int type, int index, int count)
{
    QByteArray b;
    b += char(MemoryReadCode);
    b += char(type & 0xFF);
    word(b, index);
    word(b, count);
    return b;
}

QByteArray DebugFunction(int code)
{
    QByteArray b;
    b += char(DebugControlCode);
    b += char(code & 0xFF);
    return b;
}

QByteArray Goto(int address)
{
    QByteArray b = DebugFunction(vonta3::RunTo);
    word(b, address);
    return b;
}

QByteArray SetData(int type, int address, int high, int low)
{
    QByteArray b;
    b += char(VariableWriteCode);
    b += char(type & 0xFF);
    word(b, address);
    word(b, high);
    // Compared after the same mask as the byte sent, so 258 counts as type 2 as well.
    if ((type & 0xFF) == 2)
        word(b, low);
    return b;
}

QByteArray Custom(QStringView hex)
{
    bool ok = false;
    const QByteArray bytes = HexToBytes(hex.toString(), false, &ok);
    return ok ? bytes : QByteArray();
}

std::optional<QList<int>> TableWithEntry(const QList<int> &table, int position, int address)
{
    if (position < 0 || position >= table.size() || address < -1 || address > MaxWordIndex)
        return std::nullopt;
    QList<int> out = table;
    out[position] = address;
    return out;
}

TReplyShown ShowTestReply(const QByteArray &reply)
{
    TReplyShown shown;
    // An empty reply counts as code 0, matches no branch below and stays a CustomAnswer with empty
    // text.
    const quint8 first = reply.isEmpty() ? 0 : quint8(reply[0]);
    shown.hex = BytesToHex(reply);
    if (first == MemoryReadCode) {
        shown.field = TReplyShown::A3Answer;
        // The first seven bytes are left out: a reply of nine bytes shows its last two.
        shown.hex = BytesToHex(reply.mid(7));
    } else if (first == DebugControlCode) {
        shown.field = TReplyShown::A6Answer;
        if (reply.size() >= 2 && quint8(reply[1]) == vonta3::Status) {
            shown.isStatus = true;
            shown.pc = WordAt(reply, 3);
            shown.status = WordAt(reply, 5);
        }
    } else if (first == VariableWriteCode) {
        shown.field = TReplyShown::A7Answer;
    }
    return shown;
}

} // namespace norvik::testpage

#pragma once
// The test page's requests, built from the numbers of its fields (words
// high byte first, byte fields take their value's low byte), and what a
// reply shows on it.
//
// Breakpoints: the PLC knows only the whole table (read A6 0F, write A6 10
// with every entry), so setting or clearing one entry writes the table as
// the debugger holds it with that entry changed.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace norvik {

namespace testpage {

// A3 type index count.
QByteArray MemoryRead(int type, int index, int count);
// A6 code.
QByteArray DebugFunction(int code);
// A6 0C address.
QByteArray Goto(int address);
// A7 type address high-word, and the low word only for type 2.
QByteArray SetData(int type, int address, int high, int low);
// The bytes of a hex text; empty for an odd length or a bad digit.
QByteArray Custom(QStringView hex);
// The breakpoint table with entry position set to address (-1 clears it);
// nothing when the table has no such entry or the address is no address.
std::optional<QList<int>> TableWithEntry(const QList<int> &table, int position, int address);

// What a reply changes on the page.
struct TReplyShown {
    enum TField { A3Answer, A6Answer, A7Answer, CustomAnswer };
    TField field = CustomAnswer;
    QString hex;
    // A6 11: the status word (offsets 5-6) and the program counter (3-4).
    std::optional<quint16> status;
    std::optional<quint16> pc;
    bool isStatus = false;
};
TReplyShown ShowTestReply(const QByteArray &reply);

} // namespace testpage

} // namespace norvik

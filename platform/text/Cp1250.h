#pragma once
// The one code page 1250 codec of the system. Files and device texts whose
// format is code page 1250 are converted here, at the boundary, and nowhere
// else.
//
// Every byte 0..255 decodes to one character and encodes back to the same
// byte. The five bytes that code page 1250 leaves unassigned (0x81, 0x83,
// 0x88, 0x90, 0x98) decode to the C1 control of the same value (U+0081 ...),
// as Windows does, so that no byte is ever lost on a round trip.
//
// A character that code page 1250 cannot hold is written as "?"; callers that
// must refuse such a text ask `representable` first or pass `ok`.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform::cp1250 {

// Bytes -> text; never fails.
QString decode(QByteArrayView bytes);

// Text -> bytes. Characters outside code page 1250 (and each non-BMP
// character, counted once) become '?'; *ok (when given) is false then.
QByteArray encode(QStringView text, bool *ok = nullptr);

// True when every character of the text has a code page 1250 byte.
bool representable(QStringView text);

// One byte -> its character.
QChar decodeByte(unsigned char byte);

// One character -> its byte, or -1 when code page 1250 has none.
int encodeChar(QChar ch);

} // namespace platform::cp1250

#pragma once
// A reader of the rich text format as the programs' change files use it,
// into a text document for a read-only rich edit.
//
// Read: groups, the character formats \b \i \ul (\ulnone) \strike \cfN
// (colour table) \fsN \fN (font table) \plain, the paragraph formats \pard
// \ql \qc \qr \qj \liN \fiN \sbN \saN, \par \line \tab, \'hh (bytes of the
// code page named by \ansicpgN: 1250 by default; 1252 read as Latin-1),
// \uN with its \ucN replacement characters, \~ \- \_ and escaped \ \{ \}.
// Destinations that hold no text (font and colour tables, style sheet,
// information, pictures, headers and footers, fields' instructions and
// every {\* ...}) are skipped; unknown control words are ignored, as the
// format asks. A text that does not begin with "{\rtf", whose groups do not
// close, or that nests more than 64 groups deep is refused with a reason.
#include <QByteArray>
#include <QString>

class QTextDocument;

// Fills the document (cleared first); false with *error and an empty
// document when the text is refused.
bool ReadRtf(const QByteArray &rtf, QTextDocument *document, QString *error = nullptr);
// The same from a file; a missing or unreadable file gives false with the reason.
bool LoadRtfFile(const QString &path, QTextDocument *document, QString *error = nullptr);

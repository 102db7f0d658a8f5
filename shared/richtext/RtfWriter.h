#pragma once
// A writer of the rich text format for what the programs' rich edits hold:
// one paragraph per block, the characters' font, size, colour, bold,
// italic, underline and strike-out. The file is in code page 1250 (as
// "\ansicpg1250"): its letters as \'hh, characters it cannot hold as \uN
// followed by "?", and "\", "{", "}" escaped; lines end in CR LF. The
// reader of this folder reads it back.
#include <QByteArray>

class QTextDocument;

QByteArray WriteRtf(const QTextDocument &document);

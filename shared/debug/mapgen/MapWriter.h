#pragma once
// Builds the text of a program's map file from its code symbols and its line
// table. Addresses are virtual addresses of the ELF file; the writer turns
// them into the map file's offsets (address - image base - 0x1000).
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace mapgen {

struct CodeSymbol {
    quint64 address = 0;
    QString demangled; // as the demangler gives it, argument list included
};

// One row of the decoded line table. A row with endSequence set ends the
// sequence of rows before it at its address.
struct LineRow {
    quint64 address = 0;
    QString file; // path of the source file
    quint32 line = 0;
    bool endSequence = false;
};

struct Image {
    quint64 base = 0;     // lowest loaded address (what dladdr gives as the load base)
    quint64 codeEnd = 0;  // end of the last executable section
    std::vector<CodeSymbol> symbols;
    std::vector<LineRow> rows;
};

// "Class.Method" of a demangled name: its last two scope parts, without
// the argument list, the return type of a template or abi tags.
QString ProcedureName(const QString &demangled);

// A short unique unit name for every source file: its base name without
// extension, with as many parent folders as it takes to tell apart files of
// the same name ("debug/Log", "util/Log").
std::vector<QString> UnitNames(const std::vector<QString> &files);

// The lines of the map file.
QStringList WriteMap(const Image &image);

} // namespace mapgen

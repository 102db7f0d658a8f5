// kavor_mapgen <program> <map file> [--objdump <path>]
// Writes the map file of a linked program from its ELF symbol table (code
// symbols) and its DWARF line table (decoded by objdump).
#include "shared/debug/mapgen/MapWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdio>
#include <cstring>
#include <cxxabi.h>
#include <elf.h>
#include <memory>

namespace {

[[noreturn]] void Fail(const QString &text)
{
    std::fprintf(stderr, "kavor_mapgen: %s\n", qPrintable(text));
    std::exit(1);
}

// Names that are not mangled, such as "main", make the demangler report a failure and are kept as
// they stand. The demangler hands back malloc memory, hence std::free as the deleter.
QString Demangle(const char *name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && d ? d.get() : name);
}

// Gives a typed view into the file's own buffer, so the pointer holds only while the byte array
// lives unchanged. It does not return when the range leaves the file.
template <typename T>
const T *At(const QByteArray &file, quint64 offset, quint64 count = 1)
{
    // Dividing the rest of the file by the element size avoids a product that could overflow for a
    // huge count. With 100 bytes and offset 64, 36 bytes remain, which is room for one 24-byte
    // Elf64_Sym, so a count of 2 fails.
    if (offset > quint64(file.size()) || count > (quint64(file.size()) - offset) / sizeof(T))
        Fail(QStringLiteral("truncated ELF file"));
    return reinterpret_cast<const T *>(file.constData() + offset);
}

void ReadElf(const QByteArray &file, mapgen::Image &img)
{
    const auto *eh = At<Elf64_Ehdr>(file, 0);
    if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64)
        Fail(QStringLiteral("not a 64-bit ELF file"));
    const auto *ph = At<Elf64_Phdr>(file, eh->e_phoff, eh->e_phnum);
    quint64 base = ~0ull;
    // Each loaded segment's address is rounded down to its alignment: 0x401234 with alignment
    // 0x1000 gives 0x401000. An alignment of 0 is raised to 1, since 0 would turn the mask into
    // zero and the base with it.
    for (int i = 0; i < eh->e_phnum; ++i)
        if (ph[i].p_type == PT_LOAD)
            base = qMin<quint64>(base, ph[i].p_vaddr & ~quint64(qMax<quint64>(ph[i].p_align, 1) - 1));
    img.base = base == ~0ull ? 0 : base;

    const auto *sh = At<Elf64_Shdr>(file, eh->e_shoff, eh->e_shnum);
    const Elf64_Shdr *symtab = nullptr;
    for (int i = 0; i < eh->e_shnum; ++i) {
        if (sh[i].sh_flags & SHF_EXECINSTR)
            img.codeEnd = qMax<quint64>(img.codeEnd, sh[i].sh_addr + sh[i].sh_size);
        // The full symbol table wins wherever it stands among the sections; the dynamic one is
        // taken only while nothing else has been found.
        if (sh[i].sh_type == SHT_SYMTAB || (sh[i].sh_type == SHT_DYNSYM && !symtab))
            symtab = &sh[i];
    }
    // A missing symbol table is no error: base and codeEnd are already set, and the line rows can
    // still be read.
    if (!symtab)
        return;
    if (symtab->sh_link >= eh->e_shnum)
        Fail(QStringLiteral("bad symbol table"));
    const Elf64_Shdr &strtab = sh[symtab->sh_link];
    const auto *syms = At<Elf64_Sym>(file, symtab->sh_offset, symtab->sh_size / sizeof(Elf64_Sym));
    const char *strings = At<char>(file, strtab.sh_offset, strtab.sh_size);
    for (quint64 i = 0; i < symtab->sh_size / sizeof(Elf64_Sym); ++i) {
        const Elf64_Sym &s = syms[i];
        const int type = ELF64_ST_TYPE(s.st_info);
        // Keeps functions defined in executable sections. The index checks must come before sh is
        // indexed, because undefined and reserved section numbers name no entry in the table.
        if ((type != STT_FUNC && type != STT_GNU_IFUNC) || s.st_shndx == SHN_UNDEF || s.st_shndx >= eh->e_shnum
            || !(sh[s.st_shndx].sh_flags & SHF_EXECINSTR) || s.st_name >= strtab.sh_size)
            continue;
        const char *name = strings + s.st_name;
        // Demangle reads up to a zero byte, so the name must end inside the string table.
        if (!std::memchr(name, 0, strtab.sh_size - s.st_name))
            continue;
        img.symbols.push_back({s.st_value, Demangle(name)});
    }
}

// Rows of `objdump --dwarf=decodedline`: a line "<path>:" names the file of
// the rows below it ("CU: <path>:" for a unit's own file), each row gives the
// base name, the line (or "-" at the end of a sequence) and the address.
void ReadLines(const QString &objdump, const QString &program, mapgen::Image &img)
{
    QProcess p;
    p.start(objdump, {QStringLiteral("--dwarf=decodedline"), program});
    if (!p.waitForStarted(30000))
        Fail(QStringLiteral("cannot run %1").arg(objdump));
    QByteArray out;
    // Output is collected while objdump runs, so a full pipe cannot stall it. A wait of 60 seconds
    // without output just starts another round; the loop ends with the process, and the read after
    // it fetches the remainder.
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(60000);
        out += p.readAllStandardOutput();
    }
    out += p.readAllStandardOutput();
    // Checked before parsing, so the output of a failed run adds no rows.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        Fail(QStringLiteral("%1 failed: %2").arg(objdump, QString::fromLocal8Bit(p.readAllStandardError())));

    static const QRegularExpression row(QStringLiteral("^(\\S+)\\s+(\\d+|-)\\s+0x([0-9a-fA-F]+)"));
    QString file;
    for (const QByteArray &raw : out.split('\n')) {
        const QString l = QString::fromUtf8(raw).trimmed();
        if (l.isEmpty() || l.startsWith(QStringLiteral("File name")) || l.startsWith(QStringLiteral("Contents of")))
            continue;
        const auto m = row.match(l);
        if (m.hasMatch()) {
            // A row ahead of the first heading has no path to belong to and is dropped.
            if (file.isEmpty())
                continue;
            mapgen::LineRow r;
            r.address = m.captured(3).toULongLong(nullptr, 16);
            r.file = file;
            r.endSequence = m.captured(2) == QStringLiteral("-");
            r.line = r.endSequence ? 0 : m.captured(2).toUInt();
            img.rows.push_back(r);
        } else if (l.endsWith(QLatin1Char(':')) && !l.contains(QStringLiteral("file format"))) {
            // "CU: src/Log.cpp:" loses its colon and then the four characters of "CU: ", leaving
            // "src/Log.cpp" for the rows that follow.
            file = l.chopped(1);
            if (file.startsWith(QStringLiteral("CU: ")))
                file = file.mid(4);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString objdump = QStringLiteral("objdump");
    const int o = args.indexOf(QStringLiteral("--objdump"));
    // The option and its value are taken out wherever they stand, so that two positional arguments
    // remain. Without a value the option stays in the list and counts as an argument.
    if (o >= 0 && o + 1 < args.size()) {
        objdump = args[o + 1];
        args.remove(o, 2);
    }
    if (args.size() != 2)
        Fail(QStringLiteral("usage: kavor_mapgen <program> <map file> [--objdump <path>]"));

    QFile in(args[0]);
    if (!in.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1").arg(args[0]));
    mapgen::Image img;
    ReadElf(in.readAll(), img);
    ReadLines(objdump, args[0], img);

    QStringList lines = mapgen::WriteMap(img);
    if (!lines.join(QLatin1Char('\n')).contains(QStringLiteral("Line numbers for "))) {
        // Without a line table the map still gives units and procedures.
        std::fprintf(stderr, "kavor_mapgen: %s has no line table (built without -g?)\n", qPrintable(args[0]));
        lines << QStringLiteral("Line numbers for <none>() segment .text") << QString();
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), which also reports
    // earlier write errors. A failed run therefore leaves an existing map file as it was.
    QSaveFile outFile(args[1]);
    if (!outFile.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("cannot write %1").arg(args[1]));
    for (const QString &l : lines)
        outFile.write(l.toUtf8() + "\r\n");
    if (!outFile.commit())
        Fail(QStringLiteral("cannot write %1").arg(args[1]));
    return 0;
}

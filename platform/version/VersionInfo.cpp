/*
 * Finds a named section in an ELF file and parses its text into two version numbers and string
 * tables per language. fromFile and fromElf each supply a bounds-checked Reader to findSection,
 * which walks the section table and returns the raw block; fromBlock then parses it and can also
 * be called alone. Each stage stops at the first error, puts a text into the optional error string
 * and returns nothing, so a VersionInfo handed out by them is fully parsed. The queries afterwards
 * only look into its maps.
 */
#include "platform/version/VersionInfo.h"

#include <QFile>
#include <cstring>
#include <functional>

namespace platform {

namespace {

// Limits the version section and each single read in fromFile, so that a size field in the file
// cannot cause a huge allocation.
constexpr std::uint64_t kMaxBlock = 1 << 20;        // a block is a few hundred bytes
constexpr std::uint64_t kMaxSections = 1 << 16;
// A section of this type takes up no bytes in the file, so its offset and size must not be used
// for reading.
constexpr std::uint32_t kShtNobits = 8;
// This value in the header means that the real index of the name table is in the link field of
// section 0.
constexpr std::uint16_t kShnXindex = 0xFFFF;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Reads len bytes at off of the file; empty when any of it lies outside.
using Reader = std::function<QByteArray(std::uint64_t off, std::uint64_t len)>;

// Reads unsigned integers of up to eight bytes from a header record in the file's byte order. It
// keeps a reference, so the byte array must outlive it.
class Fields {
public:
    Fields(const QByteArray &bytes, bool bigEndian) : b_(bytes), be_(bigEndian) {}
    std::uint64_t get(int off, int width) const
    {
        // A field outside the record reads as 0 without an error; findSection therefore checks
        // that a record was read in full before it makes a Fields of it.
        if (off < 0 || off + width > b_.size())
            return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i) {
            // Takes the most significant byte first in either order. Little-endian 34 12 with
            // width 2: index 1 gives 0x12, then index 0 gives 0x1234.
            const auto byte = static_cast<unsigned char>(b_[be_ ? off + i : off + width - 1 - i]);
            v = (v << 8) | byte;
        }
        return v;
    }

private:
    const QByteArray &b_;
    bool be_;
};

struct Section {
    std::uint32_t name = 0, type = 0, link = 0;
    std::uint64_t offset = 0, size = 0;
};

std::optional<QByteArray> findSection(const Reader &read, std::uint64_t fileSize, QString *error)
{
    const QByteArray ident = read(0, 16);
    if (ident.size() != 16 || std::memcmp(ident.constData(), "\x7F" "ELF", 4) != 0) {
        setError(error, QStringLiteral("not an ELF file"));
        return std::nullopt;
    }
    // Byte 4 is the class (1 for 32-bit, 2 for 64-bit), byte 5 the byte order (1 little-endian, 2
    // big-endian). Together they decide all the offsets and widths below.
    const char cls = ident[4], data = ident[5];
    if ((cls != 1 && cls != 2) || (data != 1 && data != 2)) {
        setError(error, QStringLiteral("unknown ELF class or byte order"));
        return std::nullopt;
    }
    const bool is64 = cls == 2, be = data == 2;
    const QByteArray header = read(0, is64 ? 64 : 52);
    if (header.isEmpty()) {
        setError(error, QStringLiteral("truncated ELF header"));
        return std::nullopt;
    }
    const Fields h(header, be);
    const std::uint64_t shoff = is64 ? h.get(40, 8) : h.get(32, 4);
    const std::uint64_t shentsize = is64 ? h.get(58, 2) : h.get(46, 2);
    std::uint64_t shnum = is64 ? h.get(60, 2) : h.get(48, 2);
    std::uint64_t shstrndx = is64 ? h.get(62, 2) : h.get(50, 2);
    // The smallest entry that holds all the fields read here. Entries may be larger: the step
    // through the table is shentsize, but only this many bytes of each are read.
    const std::uint64_t minEntry = is64 ? 64 : 40;
    if (shoff == 0 || shentsize < minEntry || shoff >= fileSize) {
        setError(error, QStringLiteral("no section table"));
        return std::nullopt;
    }
    auto sectionAt = [&](std::uint64_t index) -> std::optional<Section> {
        // Dividing instead of multiplying keeps index * shentsize from overflowing, and shoff <
        // fileSize was checked above, so the subtraction cannot wrap. An entry that runs past the
        // end of the file is refused by the read below.
        if (index > (fileSize - shoff) / shentsize)
            return std::nullopt;
        const QByteArray e = read(shoff + index * shentsize, minEntry);
        if (e.isEmpty())
            return std::nullopt;
        const Fields f(e, be);
        Section s;
        s.name = static_cast<std::uint32_t>(f.get(0, 4));
        s.type = static_cast<std::uint32_t>(f.get(4, 4));
        s.offset = is64 ? f.get(24, 8) : f.get(16, 4);
        s.size = is64 ? f.get(32, 8) : f.get(20, 4);
        s.link = static_cast<std::uint32_t>(is64 ? f.get(40, 4) : f.get(24, 4));
        return s;
    };
    // Large counts live in section 0 (extended numbering).
    if (shnum == 0 || shstrndx == kShnXindex) {
        const auto zero = sectionAt(0);
        if (!zero) {
            setError(error, QStringLiteral("truncated section table"));
            return std::nullopt;
        }
        if (shnum == 0)
            shnum = zero->size;
        if (shstrndx == kShnXindex)
            shstrndx = zero->link;
    }
    // Must come after the extended numbering is resolved, as only then are both values final. It
    // also bounds the loop below.
    if (shnum == 0 || shnum > kMaxSections || shnum > (fileSize - shoff) / shentsize || shstrndx >= shnum) {
        setError(error, QStringLiteral("bad section table"));
        return std::nullopt;
    }
    const auto names = sectionAt(shstrndx);
    if (!names || names->type == kShtNobits) {
        setError(error, QStringLiteral("bad section name table"));
        return std::nullopt;
    }
    // The terminating zero is part of the comparison, so that a longer name that merely starts
    // with the wanted one does not match.
    const QByteArray wanted = QByteArray(VersionInfo::kSection) + '\0';
    for (std::uint64_t i = 0; i < shnum; ++i) {
        const auto s = sectionAt(i);
        if (!s) {
            setError(error, QStringLiteral("truncated section table"));
            return std::nullopt;
        }
        // The first test keeps the subtraction in the second from wrapping. A name too near the
        // end of the table to match is skipped, not treated as an error.
        if (s->name >= names->size || names->size - s->name < static_cast<std::uint64_t>(wanted.size()))
            continue;
        if (read(names->offset + s->name, static_cast<std::uint64_t>(wanted.size())) != wanted)
            continue;
        // The first section with the right name decides: if it is unusable, the search ends here
        // instead of looking for another.
        if (s->type == kShtNobits || s->size == 0 || s->size > kMaxBlock) {
            setError(error, QStringLiteral("bad version section"));
            return std::nullopt;
        }
        QByteArray block = read(s->offset, s->size);
        if (block.isEmpty()) {
            setError(error, QStringLiteral("version section lies outside the file"));
            return std::nullopt;
        }
        return block;
    }
    setError(error, QStringLiteral("no version information"));
    return std::nullopt;
}

QString unescape(QByteArrayView v)
{
    QByteArray out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        // Takes each backslash together with the next character, so an escaped backslash followed
        // by "n" stays a backslash and an "n". An unknown escape loses its backslash; a single one
        // at the very end is kept.
        if (v[i] == '\\' && i + 1 < v.size()) {
            const char c = v[++i];
            out.append(c == 'n' ? '\n' : c == 'r' ? '\r' : c);
        } else {
            out.append(v[i]);
        }
    }
    return QString::fromUtf8(out);
}

// Missing parts stay zero: "2.1" gives 2, 1, 0, 0. An empty part, a fifth part or a value above
// 65535 fails, and *out is written only on success.
bool parseNumbers(QByteArrayView text, VersionInfo::Numbers *out)
{
    const QList<QByteArray> parts = text.toByteArray().split('.');
    if (parts.isEmpty() || parts.size() > 4)
        return false;
    VersionInfo::Numbers n{};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const uint v = parts[i].toUInt(&ok);
        if (!ok || v > 0xFFFF)
            return false;
        n[static_cast<size_t>(i)] = static_cast<std::uint16_t>(v);
    }
    *out = n;
    return true;
}

} // namespace

std::optional<VersionInfo> VersionInfo::fromBlock(QByteArrayView block, QString *error)
{
    const qsizetype zero = block.indexOf('\0');
    if (zero >= 0)
        block = block.first(zero);
    // The first line decides before anything is taken apart: any file's
    // bytes may be handed in here.
    const qsizetype firstEnd = block.indexOf('\n');
    // Trimming lets the first line end in CR LF as well as LF.
    if (block.first(firstEnd < 0 ? block.size() : firstEnd).trimmed() != QByteArrayView(kMagic)) {
        setError(error, QStringLiteral("not a version block"));
        return std::nullopt;
    }
    const QList<QByteArray> lines = block.toByteArray().split('\n');
    VersionInfo info;
    bool haveFile = false;
    QString lang;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            lang = QString::fromUtf8(line.mid(1, line.size() - 2)).toUpper();
            // Creates the table even if no value follows, so that languages() lists it. A repeated
            // header continues the earlier table.
            info.tables_[lang];
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // Refuses a line without "=" and one with an empty key. The first "=" separates, so a
        // value may contain more of them.
        if (eq <= 0) {
            setError(error, QStringLiteral("bad line %1 in version block").arg(i + 1));
            return std::nullopt;
        }
        const QByteArray key = line.left(eq);
        const QByteArrayView value = QByteArrayView(line).sliced(eq + 1);
        if (lang.isEmpty()) {
            // Before the first language header only these two keys count; others are ignored, not
            // refused.
            Numbers *target = key == "FileVersion" ? &info.file_ : key == "ProductVersion" ? &info.product_ : nullptr;
            if (target && !parseNumbers(value, target)) {
                setError(error, QStringLiteral("bad %1 in version block").arg(QString::fromUtf8(key)));
                return std::nullopt;
            }
            haveFile = haveFile || target == &info.file_;
        } else {
            auto &table = info.tables_[lang];
            const QString name = QString::fromUtf8(key).toUpper();
            // The first value of a name wins; later ones in the same table are dropped.
            if (!table.contains(name))
                table.insert(name, unescape(value));
        }
    }
    // Only FileVersion is required; a missing ProductVersion stays 0.0.0.0.
    if (!haveFile) {
        setError(error, QStringLiteral("version block without FileVersion"));
        return std::nullopt;
    }
    return info;
}

std::optional<VersionInfo> VersionInfo::fromElf(QByteArrayView file, QString *error)
{
    const auto size = static_cast<std::uint64_t>(file.size());
    const Reader read = [&](std::uint64_t off, std::uint64_t len) -> QByteArray {
        // Testing off first keeps size - off from wrapping, and no sum is formed that could
        // overflow.
        if (off > size || len > size - off)
            return {};
        return file.sliced(static_cast<qsizetype>(off), static_cast<qsizetype>(len)).toByteArray();
    };
    const auto block = findSection(read, size, error);
    return block ? fromBlock(*block, error) : std::nullopt;
}

std::optional<VersionInfo> VersionInfo::fromFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(f.size());
    const Reader read = [&](std::uint64_t off, std::uint64_t len) -> QByteArray {
        if (off > size || len > size - off || len > kMaxBlock || !f.seek(static_cast<qint64>(off)))
            return {};
        QByteArray bytes = f.read(static_cast<qint64>(len));
        // A short read counts as a failure, for instance when the file shrank after its size was
        // taken.
        return bytes.size() == static_cast<qsizetype>(len) ? bytes : QByteArray();
    };
    const auto block = findSection(read, size, error);
    return block ? fromBlock(*block, error) : std::nullopt;
}

QString VersionInfo::fileVersionText() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(file_[0]).arg(file_[1]).arg(file_[2]).arg(file_[3]);
}

QString VersionInfo::value(const QString &lang, const QString &name) const
{
    return tables_.value(lang.toUpper()).value(name.toUpper());
}

// Tells a value that is present but empty from a missing one, which value() cannot.
bool VersionInfo::hasValue(const QString &lang, const QString &name) const
{
    return tables_.value(lang.toUpper()).contains(name.toUpper());
}

QStringList VersionInfo::languages() const { return tables_.keys(); }

// Needs exactly three parts. Empty parts are skipped, so the leading backslash may be left out;
// any other form gives an empty string.
QString VersionInfo::query(const QString &subBlock) const
{
    const QStringList parts = subBlock.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts[0].compare(QLatin1String("StringFileInfo"), Qt::CaseInsensitive) != 0)
        return {};
    return value(parts[1], parts[2]);
}

} // namespace platform

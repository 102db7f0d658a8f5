#pragma once
// Builds small ELF images by hand: an ELF header, the given sections and a
// section table at the end, in either class and byte order.
#include <QByteArray>
#include <utility>
#include <vector>

namespace kavor::test {

struct ElfSection {
    QByteArray name;
    QByteArray content;
    unsigned type = 1; // SHT_PROGBITS
};

inline QByteArray elfImage(bool is64, bool bigEndian, const std::vector<ElfSection> &sections)
{
    QByteArray out;
    auto put = [&](quint64 v, int width) {
        for (int i = 0; i < width; ++i) {
            const int shift = bigEndian ? (width - 1 - i) * 8 : i * 8;
            out.append(static_cast<char>((v >> shift) & 0xFF));
        }
    };
    const int ehsize = is64 ? 64 : 52, shentsize = is64 ? 64 : 40, word = is64 ? 8 : 4;
    // Section names: index 0 is the null section, the last one the name table.
    QByteArray names("\0", 1);
    std::vector<quint32> nameOffsets;
    for (const auto &s : sections) {
        nameOffsets.push_back(static_cast<quint32>(names.size()));
        names += s.name + '\0';
    }
    const quint32 namesName = static_cast<quint32>(names.size());
    names += QByteArray(".shstrtab") + '\0';

    QByteArray body;
    std::vector<std::pair<quint64, quint64>> places;
    for (const auto &s : sections) {
        places.emplace_back(ehsize + body.size(), s.content.size());
        body += s.content;
    }
    places.emplace_back(ehsize + body.size(), names.size());
    body += names;
    const quint64 shoff = ehsize + body.size();
    const int shnum = static_cast<int>(sections.size()) + 2;

    out += "\x7F" "ELF";
    out.append(is64 ? 2 : 1).append(bigEndian ? 2 : 1).append(1);
    out.append(QByteArray(9, '\0'));
    put(2, 2);                      // e_type EXEC
    put(is64 ? 62 : 3, 2);          // e_machine
    put(1, 4);                      // e_version
    put(0, word);                   // e_entry
    put(0, word);                   // e_phoff
    put(shoff, word);               // e_shoff
    put(0, 4);                      // e_flags
    put(ehsize, 2);
    put(0, 2);                      // e_phentsize
    put(0, 2);                      // e_phnum
    put(shentsize, 2);
    put(shnum, 2);
    put(shnum - 1, 2);              // e_shstrndx
    out += body;
    auto entry = [&](quint32 name, quint32 type, quint64 offset, quint64 size) {
        put(name, 4);
        put(type, 4);
        put(0, word);               // flags
        put(0, word);               // addr
        put(offset, word);
        put(size, word);
        put(0, 4);                  // link
        put(0, 4);                  // info
        put(1, word);               // addralign
        put(0, word);               // entsize
    };
    entry(0, 0, 0, 0);
    for (size_t i = 0; i < sections.size(); ++i)
        entry(nameOffsets[i], sections[i].type, places[i].first, places[i].second);
    entry(namesName, 3, places.back().first, places.back().second);
    return out;
}

} // namespace kavor::test

#pragma once
// Version information of a program file, like GetFileVersionInfo and
// VerQueryValue: the fixed numbers (file and product version as four 16-bit
// numbers each) and string tables under language keys such as "040504E2".
//
// Our programs carry it in the ELF section ".kavor_version" that the CMake
// function kavor_version_block() writes at build time. The block is text in
// UTF-8, ending at its first zero byte:
//
//     KAVOR-VERSION 1
//     FileVersion=2.1.0.57
//     ProductVersion=2.1.0.0
//     [040504E2]
//     CompanyName=...
//
// Values escape "\" as "\\", line feed as "\n" and carriage return as "\r".
// The reader parses the ELF headers and section table itself (ELF32 and
// ELF64, either byte order), checks every offset against the file's size and
// never runs or maps the file: a file without the section, a truncated or a
// hostile file all give "no version information".
#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace platform {

class VersionInfo {
public:
    using Numbers = std::array<std::uint16_t, 4>;

    // Reads the block of a file; nothing when it has none (*error says why).
    static std::optional<VersionInfo> fromFile(const QString &path, QString *error = nullptr);
    // The same from the bytes of a whole file.
    static std::optional<VersionInfo> fromElf(QByteArrayView file, QString *error = nullptr);
    // Parses the text of a block (the section's content).
    static std::optional<VersionInfo> fromBlock(QByteArrayView block, QString *error = nullptr);

    Numbers fileVersion() const { return file_; }
    Numbers productVersion() const { return product_; }
    // "2.1.0.57" of the fixed file version.
    QString fileVersionText() const;
    // The value under a language key ("040504E2"); keys and names compared
    // without letter case; empty when missing.
    QString value(const QString &lang, const QString &name) const;
    bool hasValue(const QString &lang, const QString &name) const;
    QStringList languages() const;
    // VerQueryValue's path form: "\StringFileInfo\040504E2\CompanyName".
    QString query(const QString &subBlock) const;

    // The section the build writes, and the first line of its text.
    static constexpr const char *kSection = ".kavor_version";
    static constexpr const char *kMagic = "KAVOR-VERSION 1";

private:
    Numbers file_{};
    Numbers product_{};
    QMap<QString, QMap<QString, QString>> tables_; // upper-case lang -> upper-case name -> value
};

} // namespace platform

#pragma once
// The text of one INI file, read and changed with the rules of the Windows
// profile functions:
//  - section and key names are compared without case, by folding both sides
//    with UpperCaseCzText (a..z and the Czech letters; the same rule the
//    system uses for every comparison of names) after trimming blanks;
//  - the first of several sections or keys with the same name is the one
//    read and changed;
//  - values are trimmed, and one pair of enclosing quotes (" or ') is
//    removed on read;
//  - lines starting with ';' are comments; lines before the first section
//    belong to no section; a line without '=' inside a section is a key with
//    an empty value;
//  - every other line (comments, blank lines, odd spellings) is kept as it
//    stands; a changed key keeps its place and its spelling, a new key goes
//    after the last non-blank line of its section, a new section at the end.
// Line ends may be CR LF, LF or CR; the text is written back with CR LF.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <utility>

namespace platform {

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(QStringView text);

    // All lines joined with CR LF, with a CR LF after the last one.
    QString toText() const;

    // The value as read (trimmed, quotes removed); nothing when absent.
    std::optional<QString> value(QStringView section, QStringView key) const;
    bool hasSection(QStringView section) const;
    // Section names in file order, each name once, as first spelled.
    QStringList sections() const;
    // Keys of the section in file order, each name once, as first spelled.
    QStringList keys(QStringView section) const;
    // Key and value (as read) of each key of keys().
    QList<std::pair<QString, QString>> entries(QStringView section) const;

    // Why a name or value cannot be written (empty when it can): empty
    // names, line breaks, ']' in a section name, '=' in a key, or a key that
    // would read back as a section or a comment.
    static QString checkWrite(QStringView section, QStringView key, QStringView value);

    // Changes; each returns whether the text changed. setValue expects
    // checkWrite to have passed.
    bool setValue(QStringView section, QStringView key, QStringView value);
    bool removeKey(QStringView section, QStringView key);     // every key of that name in the section
    bool removeSection(QStringView section);                 // every section of that name

    // The fold used for names.
    static QString foldName(QStringView name);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QString raw;
        Kind kind = Kind::Other;
        QString name;   // trimmed section or key name
        QString folded; // foldName(name)
        QString value;  // trimmed value as stored (quotes kept)
    };
    static Line rawLine(QString raw);
    static Line parseLine(const QString &raw, bool inSection);
    void reindex();
    // Line range [begin, end) of the first section of that name; begin is
    // the header. Nothing when absent.
    std::optional<std::pair<int, int>> sectionRange(const QString &folded) const;
    int sectionEnd(int header) const;

    QList<Line> lines_;
};

// Removes one pair of enclosing quotes, as the profile functions do on read.
QString StripEnclosingQuotes(QStringView value);

} // namespace platform

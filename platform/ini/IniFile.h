#pragma once
// TIniFile: one INI file in code page 1250 with the behaviour of the Windows
// profile functions (see IniDocument.h for the rules of names, values and
// lines).
//
//  - Every read sees the file as it is now: a change written by another
//    object or process is picked up at the next call.
//  - Every write reaches the disk at once, as a whole new file renamed over
//    the old one (which keeps its permissions). Writers of several processes
//    are serialised by a lock on the file's folder, so none loses another's
//    change. A missing file is created on the first write; a missing folder
//    is not created.
//  - Integers are read as decimal, "0x"/"$" hexadecimal, with an optional
//    sign, the whole (trimmed) value; anything else or a value outside 32
//    bits gives the default. Booleans are integers: 0 is false, any other
//    number true; they are written as "1" and "0".
//  - Errors never throw. Writes return false; lastError() says what the last
//    call met (empty when it went well).
//  - An unreadable file (no permission, a folder, larger than a settings file
//    can be) reads as defaults and is never written over. A damaged file
//    (one containing NUL bytes) reads as defaults; the first write keeps it
//    as "<name>.damaged" beside it and starts a new file.
//  - A name or value that code page 1250 cannot hold is refused.
#include "platform/ini/IniDocument.h"
#include "platform/ini/StoredDocument.h"

#include <QString>
#include <QStringList>
#include <functional>

// Several changes of one file, written by TIniFile::Apply in one rewrite,
// in the order they were added.
class TIniBatch {
public:
    void EraseSection(const QString &section) { ops_.append({Op::Erase, section, {}, {}}); }
    void WriteString(const QString &section, const QString &ident, const QString &value)
    {
        ops_.append({Op::Write, section, ident, value});
    }
    void WriteInteger(const QString &section, const QString &ident, int value)
    {
        WriteString(section, ident, QString::number(value));
    }
    void WriteBool(const QString &section, const QString &ident, bool value)
    {
        WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
    }
    bool IsEmpty() const { return ops_.isEmpty(); }

private:
    friend class TIniFile;
    enum class Op { Erase, Write };
    struct Change {
        Op op;
        QString section, ident, value;
    };
    QList<Change> ops_;
};

class TIniFile {
public:
    explicit TIniFile(const QString &fileName);

    const QString &FileName() const { return store_.path(); }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue = {}) const;
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;

    bool WriteString(const QString &section, const QString &ident, const QString &value);
    bool WriteInteger(const QString &section, const QString &ident, int value);
    bool WriteBool(const QString &section, const QString &ident, bool value);

    // Key names of a section, in file order.
    QStringList ReadSection(const QString &section) const;
    // Section names, in file order.
    QStringList ReadSections() const;
    // "key=value" for every key of the section, values as read.
    QStringList ReadSectionValues(const QString &section) const;
    // True when the file has a section of that name (even without keys).
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;

    // Rewrites the keys of a section in one write, with lines as
    // ReadSectionValues gives them ("key=value"; a line without "=" is a key
    // with an empty value): listed keys keep their place and spelling, new
    // ones are appended in the order given, keys not listed are removed;
    // comment and blank lines stay. A missing section is created for the
    // first key (an empty list leaves no key and adds no section). When any
    // line cannot be written, nothing is.
    bool WriteSection(const QString &section, const QStringList &keyValueLines);
    bool EraseSection(const QString &section);
    // Every change of the batch in one write; when any value cannot be
    // written, nothing is.
    bool Apply(const TIniBatch &batch);
    bool DeleteKey(const QString &section, const QString &ident);
    // Every write is already on disk; kept for callers that flush.
    void UpdateFile() {}

    QString lastError() const { return store_.error(); }

    // The integer rule of ReadInteger, for values read by other means.
    static bool ParseInteger(QStringView text, int *value);

private:
    // Sets lastError and answers true when the entry cannot be written.
    bool refuse(const QString &section, const QString &ident, const QString &value);
    const platform::IniDocument &current() const { return store_.current(); }
    bool modify(const std::function<bool(platform::IniDocument &)> &change) { return store_.modify(change); }

    mutable platform::StoredDocument<platform::IniDocument> store_;
};

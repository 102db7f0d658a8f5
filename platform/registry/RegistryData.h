#pragma once
// The content of one registry root as it is kept on disk, and its reader and
// writer. The file is UTF-8 text, one section per key, one line per value:
//
//     ; Kavor registry: HKEY_LOCAL_MACHINE
//     [SOFTWARE\Kavor\QVT]
//     @="default value"
//     "PathToExe"="/opt/kavor/QVT"
//     "Count"=dword:0000001a
//
// Value names and texts are in double quotes with \\ \" \r \n \t and \xHH
// (other control characters) escaped. A section header holds the key path
// as it was first spelled, between '[' and the last ']' of the line.
// Key paths and value names are compared without case (UpperCaseCzText
// folding); a path is its non-empty components joined by "\".
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace platform {

struct RegistryValue {
    enum class Type { String, Integer };
    QString name; // empty for the key's default value
    Type type = Type::String;
    QString text;
    qint32 number = 0;
    bool operator==(const RegistryValue &) const = default;
};

struct RegistryKeyData {
    QString path; // normalised, as first spelled
    QList<RegistryValue> values;

    const RegistryValue *value(QStringView name) const;
    // Replaces the value of that name (keeping its place) or appends it.
    // Returns whether anything changed.
    bool setValue(const RegistryValue &value);
    bool removeValue(QStringView name);
    bool operator==(const RegistryKeyData &) const = default;
};

class RegistryData {
public:
    // Reads a file's bytes; nothing (and *error naming the line) when the
    // bytes are not a registry file.
    static std::optional<RegistryData> parse(QByteArrayView bytes, QString *error);
    QByteArray serialize(const QString &rootName) const;

    const RegistryKeyData *findKey(QStringView path) const;
    RegistryKeyData &createKey(QStringView path);
    // True when the key or any key below it is stored.
    bool keyExists(QStringView path) const;
    // Names of the keys directly below, in file order, as first spelled.
    QStringList childNames(QStringView path) const;
    // Removes the key and every key below it.
    bool removeKey(QStringView path);
    const QList<RegistryKeyData> &keys() const { return keys_; }

    // "\A\\b\" -> "A\b"
    static QString normalizePath(QStringView path);
    static QString fold(QStringView nameOrPath);
    // Why a key path or value name cannot be stored (control characters).
    static QString checkName(QStringView name);

private:
    int indexOf(const QString &folded) const;
    QList<RegistryKeyData> keys_;
};

} // namespace platform

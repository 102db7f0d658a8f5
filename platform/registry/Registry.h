#pragma once
// TRegistry: keys and values of the three registry roots the system uses,
// kept in one file per root ("HKEY_LOCAL_MACHINE.reg", ...) in the folder
// named by KAVOR_REGISTRY_DIR, else in $XDG_CONFIG_HOME/kavor/registry
// (~/.config/kavor/registry). Every program of the user sees the same values.
//
//  - Key paths and value names are compared without case. A path that starts
//    with "\" is taken from the root; any other from the open key (from the
//    root when none is open). Empty components are ignored.
//  - Values are texts or 32-bit integers; the empty name is the key's
//    default value.
//  - Every write reaches the disk at once (temporary file + rename, under a
//    lock of the folder), so writers of several processes lose nothing.
//  - A damaged file reads as empty with lastError() saying so; the first
//    write keeps it as "<name>.damaged" and starts a new file.
//  - Errors never throw: writes and opens return false, reads return their
//    default, and lastError() says what the last call met.
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {
struct RegistryValue;
enum class RootKey { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// Folder of the registry files; file of one root.
QString RegistryFolder();
QString RegistryFile(RootKey root);
QString RootKeyName(RootKey root);
} // namespace platform

using platform::RootKey;

class TRegistry {
public:
    explicit TRegistry(RootKey root = RootKey::HKEY_CURRENT_USER);
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    RootKey GetRootKey() const { return root_; }
    // Changing the root closes the open key.
    void SetRootKey(RootKey root);

    // Opens the key, creating it (and its parents) when canCreate is set.
    // Returns false when it does not exist and may not be created.
    bool OpenKey(const QString &key, bool canCreate);
    // Opens an existing key for reading; writes through it fail.
    bool OpenKeyReadOnly(const QString &key);
    void CloseKey();
    // Path of the open key from the root, without a leading "\".
    QString CurrentPath() const { return current_; }

    bool KeyExists(const QString &key) const;
    bool ValueExists(const QString &name) const;

    // Reads from the open key (the root when none is open). A missing value
    // or one of the other type gives the default (and lastError for the
    // wrong type).
    QString ReadString(const QString &name, const QString &defaultValue = {}) const;
    int ReadInteger(const QString &name, int defaultValue = 0) const;

    bool WriteString(const QString &name, const QString &value);
    bool WriteInteger(const QString &name, int value);
    bool DeleteValue(const QString &name);
    // Deletes the key and everything below it.
    bool DeleteKey(const QString &key);

    // Names of the keys directly below the open key, and of its values, in
    // the order they were created.
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;

    QString lastError() const;

private:
    struct Store;
    static std::unique_ptr<Store> openStore(RootKey root);
    const platform::RegistryValue *find(const QString &name, int type) const;
    QString resolve(const QString &key) const;
    bool write(const QString &name, int kind, const QString &text, int number);

    RootKey root_;
    QString current_;
    bool open_ = false;
    bool readOnly_ = false;
    std::unique_ptr<Store> store_;
};

/*
 * Gives programs an open-key view of one registry root whose contents live in a StoredDocument.
 * The open key is held as path text, not as a pointer, and each call looks it up again in the
 * current data, so the key may appear or disappear between calls. Reads go through doc.current(),
 * changes through a lambda given to doc.modify(), and names are turned into full paths by resolve.
 * OpenKey, OpenKeyReadOnly and CloseKey set the state that the other calls depend on: the path,
 * whether a key is open, and whether it may be written.
 */
#include "platform/registry/Registry.h"

#include "platform/ini/StoredDocument.h"
#include "platform/registry/RegistryData.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

// The name serves both as the file name and as the title inside the file, so changing one would
// make the program look for a different file.
QString RootKeyName(RootKey root)
{
    switch (root) {
    case RootKey::HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case RootKey::HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case RootKey::HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    return {};
}

QString RegistryFolder()
{
    const QString env = qEnvironmentVariable("KAVOR_REGISTRY_DIR");
    // A variable that is set but empty counts as not set.
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kavor/registry");
}

QString RegistryFile(RootKey root) { return RegistryFolder() + u'/' + RootKeyName(root) + QStringLiteral(".reg"); }

} // namespace platform

using platform::RegistryData;
using platform::RegistryValue;

// Binds the generic document to this format by giving it the parser and the serializer. The root
// name is captured by value because the lambda is used long after the constructor's argument is
// gone.
struct TRegistry::Store {
    explicit Store(RootKey root)
        : doc(platform::RegistryFile(root), QStringLiteral("registry file"),
              [](const QByteArray &bytes, QString *why) { return RegistryData::parse(bytes, why); },
              [name = platform::RootKeyName(root)](const RegistryData &d) { return d.serialize(name); })
    {
    }
    platform::StoredDocument<RegistryData> doc;
};

// The folder is made on first use, so that the first write has a place.
std::unique_ptr<TRegistry::Store> TRegistry::openStore(RootKey root)
{
    QDir().mkpath(platform::RegistryFolder());
    return std::make_unique<Store>(root);
}

TRegistry::TRegistry(RootKey root) : root_(root), store_(openStore(root)) {}

// Defined here because unique_ptr needs the complete Store to delete it, and the header only
// declares it.
TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(RootKey root)
{
    // The key is closed even when the root stays the same; only the store is then kept.
    CloseKey();
    if (root != root_) {
        root_ = root;
        store_ = openStore(root);
    }
}

// With "A\B" open, "C" gives "A\B\C", "\C" gives "C", and an empty key gives "A\B" itself.
QString TRegistry::resolve(const QString &key) const
{
    if (key.startsWith(u'\\') || !open_)
        return RegistryData::normalizePath(key);
    return RegistryData::normalizePath(current_ + u'\\' + key);
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    const QString path = resolve(key);
    // The whole path is checked, since key headers are written to the file without escapes and a
    // line break would split one.
    const QString bad = RegistryData::checkName(path);
    if (!bad.isEmpty()) {
        store_->doc.setError(QStringLiteral("The key cannot be opened: %1.").arg(bad));
        return false;
    }
    const RegistryData &data = store_->doc.current();
    if (!data.keyExists(path)) {
        if (!canCreate)
            return false;
        const bool ok = store_->doc.modify([&](RegistryData &d) {
            // Looked up again on the data being changed, since another process may have made the
            // key after the first look.
            if (d.keyExists(path))
                return false;
            d.createKey(path);
            return true;
        });
        if (!ok)
            return false;
    }
    // The message is saved and put back, so that the extra current() call does not change what
    // lastError() reports for this open.
    const QString note = store_->doc.error();
    // The stored spelling of an existing key is kept.
    const platform::RegistryKeyData *k = store_->doc.current().findKey(path);
    store_->doc.setError(note);
    // A key that exists only as the parent of a stored one has no entry, so k is null and the
    // caller's spelling is used. With just "A\B" stored, opening "a" succeeds with the path "a".
    current_ = k ? k->path : path;
    open_ = true;
    readOnly_ = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
    // The state is set only at the end, so a failed open leaves the earlier key open.
    const QString path = resolve(key);
    const RegistryData &data = store_->doc.current();
    if (!data.keyExists(path))
        return false;
    const platform::RegistryKeyData *k = data.findKey(path);
    current_ = k ? k->path : path;
    open_ = true;
    readOnly_ = true;
    return true;
}

void TRegistry::CloseKey()
{
    current_.clear();
    open_ = false;
    readOnly_ = false;
}

bool TRegistry::KeyExists(const QString &key) const { return store_->doc.current().keyExists(resolve(key)); }

bool TRegistry::ValueExists(const QString &name) const
{
    const auto *k = store_->doc.current().findKey(current_);
    return k && k->value(name);
}

// The type comes as an int because the header only forward-declares RegistryValue and cannot name
// its nested enum. The pointer leads into the document's data, so callers copy from it at once.
const RegistryValue *TRegistry::find(const QString &name, int type) const
{
    const auto *k = store_->doc.current().findKey(current_);
    const RegistryValue *v = k ? k->value(name) : nullptr;
    // A missing value also gives null but sets no message here.
    if (v && v->type != RegistryValue::Type(type)) {
        store_->doc.setError(QStringLiteral("The registry value \"%1\" is not %2.")
                                 .arg(name, type == int(RegistryValue::Type::String) ? QStringLiteral("a text")
                                                                                    : QStringLiteral("an integer")));
        return nullptr;
    }
    return v;
}

QString TRegistry::ReadString(const QString &name, const QString &defaultValue) const
{
    const RegistryValue *v = find(name, int(RegistryValue::Type::String));
    return v ? v->text : defaultValue;
}

int TRegistry::ReadInteger(const QString &name, int defaultValue) const
{
    const RegistryValue *v = find(name, int(RegistryValue::Type::Integer));
    return v ? v->number : defaultValue;
}

bool TRegistry::write(const QString &name, int kind, const QString &text, int number)
{
    if (readOnly_) {
        store_->doc.setError(QStringLiteral("The key \"%1\" is open for reading only.").arg(current_));
        return false;
    }
    // The root has no entry to hold values: parse refuses an empty key path, so a file with one
    // could not be read back.
    if (current_.isEmpty()) {
        store_->doc.setError(QStringLiteral("No key is open; values are not written at the root."));
        return false;
    }
    QString bad = RegistryData::checkName(name);
    if (bad.isEmpty())
        bad = RegistryData::checkName(current_);
    if (!bad.isEmpty()) {
        store_->doc.setError(QStringLiteral("The registry value is not written: %1.").arg(bad));
        return false;
    }
    RegistryValue v;
    v.name = name;
    v.type = RegistryValue::Type(kind);
    v.text = text;
    v.number = number;
    const QString path = current_;
    // createKey finds the key or adds it, so a write still works when the open key was deleted
    // meanwhile or was only implied by its children.
    return store_->doc.modify([&](RegistryData &d) { return d.createKey(path).setValue(v); });
}

bool TRegistry::WriteString(const QString &name, const QString &value)
{
    return write(name, int(RegistryValue::Type::String), value, 0);
}

bool TRegistry::WriteInteger(const QString &name, int value)
{
    return write(name, int(RegistryValue::Type::Integer), {}, value);
}

bool TRegistry::DeleteValue(const QString &name)
{
    if (readOnly_)
        return false;
    const QString path = current_;
    bool found = false;
    const bool ok = store_->doc.modify([&](RegistryData &d) {
        const auto *k = d.findKey(path);
        found = k && k->value(name);
        // The test on found comes first, so createKey never adds a key here; it only supplies the
        // changeable entry that findKey cannot give.
        return found && d.createKey(path).removeValue(name);
    });
    return ok && found;
}

bool TRegistry::DeleteKey(const QString &key)
{
    // An empty key means the open key itself. current_ is left as it is, so a later write creates
    // that key anew.
    const QString path = resolve(key);
    if (path.isEmpty()) {
        store_->doc.setError(QStringLiteral("The root itself cannot be deleted."));
        return false;
    }
    bool found = false;
    const bool ok = store_->doc.modify([&](RegistryData &d) { return found = d.removeKey(path); });
    return ok && found;
}

QStringList TRegistry::GetKeyNames() const { return store_->doc.current().childNames(current_); }

QStringList TRegistry::GetValueNames() const
{
    QStringList out;
    // The default value shows up as an empty string in the list.
    if (const auto *k = store_->doc.current().findKey(current_))
        for (const RegistryValue &v : k->values)
            out.append(v.name);
    return out;
}

QString TRegistry::lastError() const { return store_->doc.error(); }

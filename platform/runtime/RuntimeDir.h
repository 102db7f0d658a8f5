#pragma once
// The per-user runtime folder: $XDG_RUNTIME_DIR/kavor, or /tmp/kavor-<uid>
// when XDG_RUNTIME_DIR is unset or unusable. The folder is created with mode
// 0700 and is only used when it is a real folder (not a symbolic link) owned
// by the effective user with no access for group or others. It is looked up
// on every call (cheap), so that a change of XDG_RUNTIME_DIR is seen at once.
#include <QByteArray>
#include <QString>

namespace platform {

// The runtime folder without a trailing '/', created when missing. Empty when
// no safe folder can be had; *error then says why.
QString runtimeDir(QString *error = nullptr);

// A system object's name ("Zambor_Handle", "QVT") as one file-name-safe token:
// ASCII letters, digits, '_' and '-' stay, every other byte of the UTF-8 form
// becomes "%XX" (so distinct names stay distinct and '/' or ".." never reach a
// path). An empty name gives "%".
QByteArray objectToken(const QString &name);

// Checks that an existing folder is safe to hold per-user objects: a real
// folder owned by the effective user, no group/other access. Used for the
// runtime folder; exposed for tests and for callers that get a folder given.
bool isPrivateDir(const QString &path, QString *error = nullptr);

} // namespace platform

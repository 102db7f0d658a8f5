#pragma once
// The settings-file scrambler: a byte-wise transform keyed by one byte derived
// from a key text, position and size of the content. Used for QVT's connection
// file, whose content is only ever unscrambled in memory.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Key byte: starting from 0, XOR of (c * 4 mod 256) over the code page 1250
// bytes c of the key text ("č" counts as 232).
quint8 ScrambleKey(const QByteArray &keyCp1250);
quint8 ScrambleKey(const QString &key);

// The transform on bytes in memory. Byte v at position n of content of size S
// becomes ((n ^ v) - (n ^ k)) ^ S; UnscrambleBytes is its exact inverse. All
// arithmetic is on bytes.
QByteArray ScrambleBytes(const QByteArray &plain, quint8 key);
QByteArray UnscrambleBytes(const QByteArray &scrambled, quint8 key);

// Rewrite a file with the transform. The new content goes to a temporary file
// beside it which then replaces the file, keeping its mode; on any failure
// (missing, unreadable or read-only file, full disk) the file is left exactly
// as it was and the answer is false.
bool ScrambleFile(const QString &path, const QString &key);
bool UnscrambleFile(const QString &path, const QString &key);

// Replace a file's content at once (temporary file beside it, then rename),
// keeping its mode. False, with the file untouched, when the file cannot be
// written.
bool ReplaceFileContent(const QString &path, const QByteArray &content);

#pragma once
// ZIP archives for the tests, written with libzip.
#include <QByteArray>
#include <QList>
#include <QString>

namespace kavor::test {

struct ZipEntry {
    QByteArray name;       // stored bytes of the name
    QByteArray data;
    bool dir = false;
    unsigned unixMode = 0; // 0: no Unix attributes
    bool symlink = false;  // data is the link target
    bool utf8 = true;      // false: stored without the UTF-8 flag (raw bytes)
    bool encrypted = false;
    bool store = false;    // no compression
};

// Writes the archive; false on any libzip error.
bool WriteZip(const QString &path, const QList<ZipEntry> &entries);
// Flips one byte of the stored data of the first entry holding marker (stored entries).
bool DamageZip(const QString &path, const QByteArray &marker);

} // namespace kavor::test

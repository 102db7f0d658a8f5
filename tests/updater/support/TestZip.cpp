/*
 * Writes small archives with chosen names, modes, links and encryption, and can damage one
 * afterwards. libzip only collects the entries at first; the file is written when the archive is
 * closed.
 */
#include "tests/updater/support/TestZip.h"

#include <QFile>
#include <sys/stat.h>
#include <zip.h>

namespace kavor::test {

bool WriteZip(const QString &path, const QList<ZipEntry> &entries)
{
    QFile::remove(path);
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    bool ok = true;
    for (const ZipEntry &e : entries) {
        const zip_flags_t enc = e.utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_RAW;
        zip_int64_t idx = -1;
        if (e.dir) {
            idx = zip_dir_add(z, e.name.constData(), enc);
        } else {
            // libzip keeps the pointer until zip_close: the data must outlive it.
            zip_source_t *src = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
            idx = src ? zip_file_add(z, e.name.constData(), src, enc | ZIP_FL_OVERWRITE) : -1;
            // libzip takes over the source only when the entry was added; otherwise it still
            // belongs to this function.
            if (idx < 0 && src)
                zip_source_free(src);
        }
        if (idx < 0) {
            ok = false;
            break;
        }
        if (e.store)
            zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_STORE, 0);
        unsigned mode = e.unixMode;
        if (e.symlink)
            mode = S_IFLNK | 0777;
        if (mode != 0) {
            // The file type is added only if the caller gave none. 0755 for a plain file becomes
            // 0100755, and the shift puts it in the upper 16 bits, where ZIP keeps Unix modes:
            // 0x81ED0000.
            if (!e.symlink && !e.dir && !(mode & S_IFMT))
                mode |= S_IFREG;
            if (e.dir && !(mode & S_IFMT))
                mode |= S_IFDIR;
            zip_file_set_external_attributes(z, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, zip_uint32_t(mode) << 16);
        }
        if (e.encrypted)
            zip_file_set_encryption(z, zip_uint64_t(idx), ZIP_EM_AES_256, "secret");
    }
    if (!ok) {
        // Drops the collected entries without writing, so a failed call leaves no archive at path.
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

bool DamageZip(const QString &path, const QByteArray &marker)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    // The first hit is the name in the local header when the marker is in the
    // name; search for the data after the last local header name.
    const qsizetype at = bytes.indexOf(marker);
    if (at < 0)
        return false;
    // Changes a single bit, 'a' to 'A' for example, so the length and the offsets in the archive
    // still hold.
    bytes[at] = char(bytes[at] ^ 0x20);
    f.seek(0);
    return f.write(bytes) == bytes.size();
}

} // namespace kavor::test

/*
 * Encrypts short texts with AES-256-GCM under a random key kept in a file in the user's
 * configuration folder. ProtectSecret creates that key when there is none, while UnprotectSecret
 * only reads it. The stored form is a prefix followed by the base64 of nonce, ciphertext and tag,
 * in that order, and both functions rely on this layout. Failures give an empty string.
 */
#include "updater/core/SecretStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These sizes fix the stored layout: a secret of 5 bytes takes 12 + 5 + 16 = 33 bytes before
// base64. Changing them makes values already stored unreadable.
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

QByteArray readKey(bool create)
{
    const QString path = SecretKeyFile();
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        QByteArray key(kKeySize, '\0');
        // The checks run on the open descriptor, so they concern the very file that is read. It
        // must be a regular file of the effective user with no rights for group or others: mode
        // 0600 passes, 0640 leaves 040 under the mask and is refused.
        const bool good = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
                          && (st.st_mode & 077) == 0 && ::read(fd, key.data(), kKeySize) == kKeySize;
        ::close(fd);
        // A key file that fails the checks is not replaced, even with create set, so the key of
        // earlier secrets is not overwritten.
        return good ? key : QByteArray();
    }
    if (!create)
        return {};
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), kKeySize) != 1)
        return {};
    // O_EXCL lets only one of several processes create the file. A loser reads the winner's key
    // instead of using its own, and passing false keeps the recursion to one level.
    fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return readKey(false); // another process was quicker
    // The key is flushed before it is used, so that a secret is not stored under a key that a
    // crash could still lose. After a failed write the file is removed, since a short one would
    // block every later call.
    const bool written = ::write(fd, key.constData(), kKeySize) == kKeySize && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(native.constData());
        return {};
    }
    return key;
}

} // namespace

QString SecretKeyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/kavor/QVT/secret.key");
}

bool IsProtectedSecret(const QString &stored)
{
    return stored.startsWith(QLatin1String(kProtectedPrefix));
}

QString ProtectSecret(const QString &plain)
{
    if (plain.isEmpty())
        return {};
    const QByteArray key = readKey(true);
    if (key.size() != kKeySize)
        return {};
    const QByteArray in = plain.toUtf8();
    QByteArray out(kNonceSize + in.size() + kTagSize, '\0');
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    // Each call draws a new nonce, because GCM breaks down when a nonce repeats under the same
    // key. Protecting the same text twice therefore gives different results.
    if (RAND_bytes(o, kNonceSize) != 1)
        return {};
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    int total = 0;
    // The cipher is set first without key and nonce, since the nonce length has to be known before
    // the nonce is handed over. The && chain stops at the first failure, a null context included.
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
              && EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()), o)
                     == 1
              && EVP_EncryptUpdate(ctx, o + kNonceSize, &len, reinterpret_cast<const unsigned char *>(in.constData()),
                                   int(in.size()))
                     == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx, o + kNonceSize + total, &len) == 1;
    total += len;
    // The tag exists only after the final step. GCM adds no padding, so total equals the input
    // size and the tag fills the last 16 bytes of the buffer.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, o + kNonceSize + total) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    return QString::fromLatin1(kProtectedPrefix) + QString::fromLatin1(out.toBase64());
}

QString UnprotectSecret(const QString &stored, bool *wasPlain)
{
    if (wasPlain)
        *wasPlain = false;
    // Text without the prefix comes back unchanged, and wasPlain tells the caller that it was
    // stored unencrypted.
    if (!IsProtectedSecret(stored)) {
        if (wasPlain)
            *wasPlain = !stored.isEmpty();
        return stored;
    }
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(int(qstrlen(kProtectedPrefix))).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // At least 28 bytes are needed for nonce and tag; with fewer, ctLen would be negative.
    if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize)
        return {};
    const QByteArray &in = decoded.decoded;
    const QByteArray key = readKey(false);
    if (key.size() != kKeySize)
        return {};
    const int ctLen = int(in.size()) - kNonceSize - kTagSize;
    QByteArray out(ctLen + 16, '\0');
    const auto *i = reinterpret_cast<const unsigned char *>(in.constData());
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    int total = 0;
    QByteArray tag = in.right(kTagSize);
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
              && EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()), i)
                     == 1
              && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &len, i + kNonceSize, ctLen)
                     == 1;
    total = len;
    // The final step compares the tag, so the decrypted bytes must not be used before it succeeds.
    // A changed byte or a different key ends in an empty string.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1
         && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + total, &len) == 1;
    total += len;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    out.truncate(total);
    return QString::fromUtf8(out);
}

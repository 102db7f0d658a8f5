/*
 * Makes an Ed25519 key pair with OpenSSL and signs test data with it. The private key stays inside
 * the object; tests pass on the raw public key directly or as a hex key file.
 */
#include "tests/updater/support/TestSigner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <openssl/evp.h>

namespace kavor::test {

TestSigner::TestSigner()
{
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY *key = nullptr;
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1)
        EVP_PKEY_keygen(ctx, &key);
    EVP_PKEY_CTX_free(ctx);
    // Stays null if a step above failed; EVP_PKEY_free() accepts that.
    key_ = key;
}

TestSigner::~TestSigner() { EVP_PKEY_free(static_cast<EVP_PKEY *>(key_)); }

QByteArray TestSigner::publicKey() const
{
    QByteArray out(32, '\0');
    size_t len = 32;
    EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY *>(key_), reinterpret_cast<unsigned char *>(out.data()), &len);
    return out;
}

QByteArray TestSigner::sign(const QByteArray &data) const
{
    QByteArray sig(64, '\0');
    size_t len = 64;
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // Ed25519 takes no separate digest and signs the whole message in one call, hence the null
    // digest and no update step.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY *>(key_));
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &len,
                   reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
    EVP_MD_CTX_free(ctx);
    return sig;
}

bool TestSigner::writeKeyFile(const QString &folder) const
{
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(QStringLiteral("QVT.KEY")));
    // 32 bytes become 64 hex digits and a line end.
    return f.open(QIODevice::WriteOnly) && f.write(publicKey().toHex() + "\n") > 0;
}

QByteArray Sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

} // namespace kavor::test

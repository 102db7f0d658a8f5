/*
 * Checks detached Ed25519 signatures and computes SHA-256 digests through OpenSSL's EVP interface.
 * MakerPublicKey supplies the 32 key bytes that VerifySignature expects, while Sha256 and
 * Sha256OfFile both feed a TSha256, which carries its OpenSSL context and a success flag from
 * construction to result(). Failures are reported by value: false from the signature check, an
 * empty array from the digests.
 */
#include "updater/core/Authenticity.h"

#include <algorithm>
#include <cctype>

#include <QDir>
#include <QFile>
#include <openssl/evp.h>

namespace {

// The public half of the release key that signs the files on the web site.
// This one is a stand-in made for development: the maker's own release key
// must be put here before QVT is shipped.
constexpr unsigned char kMakerKey[kPublicKeySize] = {
    0x2c, 0x4c, 0x26, 0xe7, 0x1c, 0xd1, 0x5a, 0x79, 0x71, 0x45, 0x3d, 0x03, 0xad, 0x9d, 0xf7, 0xff,
    0x18, 0x27, 0x20, 0x15, 0x06, 0xc6, 0x27, 0x5c, 0xb6, 0x9e, 0x3f, 0x37, 0x42, 0x3a, 0x45, 0x5f,
};

} // namespace

QByteArray CompiledInPublicKey()
{
    return QByteArray(reinterpret_cast<const char *>(kMakerKey), kPublicKeySize);
}

// A key file that is absent or does not hold exactly 64 hex digits is passed over silently in
// favour of the compiled-in key, so the result has 32 bytes either way.
QByteArray MakerPublicKey(const QString &programDir)
{
    QFile f(QDir(programDir).filePath(QString::fromLatin1(kKeyFileName)));
    if (f.open(QIODevice::ReadOnly)) {
        // The cap of 256 bytes bounds the read and still leaves room for blanks and a line end
        // round the 64 digits.
        const QByteArray text = f.read(256).trimmed();
        // fromHex skips what is no hex digit, so every character is checked.
        const bool hex = text.size() == 2 * kPublicKeySize
            && std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uchar(c)) != 0; });
        if (hex)
            return QByteArray::fromHex(text);
    }
    return CompiledInPublicKey();
}

bool VerifySignature(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    // OpenSSL receives raw pointers with these sizes, so wrong lengths are refused before anything
    // is allocated.
    if (signature.size() != kSignatureSize || publicKey.size() != kPublicKeySize)
        return false;
    EVP_PKEY *key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                                size_t(publicKey.size()));
    if (!key)
        return false;
    bool ok = false;
    if (EVP_MD_CTX *ctx = EVP_MD_CTX_new()) {
        // Ed25519 does its own hashing, so the digest type stays null and the message has to go in
        // whole, in one EVP_DigestVerify call.
        if (EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1) {
            // Only 1 means a match. A mismatch gives 0 and an error may give a negative number,
            // which a plain conversion to bool would turn into true.
            ok = EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(signature.constData()),
                                  size_t(signature.size()),
                                  reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
                 == 1;
        }
        EVP_MD_CTX_free(ctx);
    }
    EVP_PKEY_free(key);
    return ok;
}

// ctx_ is declared before ok_ and so is initialised first; a failed allocation leaves ok_ false
// without calling the init function.
TSha256::TSha256()
    : ctx_(EVP_MD_CTX_new())
    , ok_(ctx_ && EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) == 1)
{
}

TSha256::~TSha256() { EVP_MD_CTX_free(ctx_); }

void TSha256::addData(const char *data, qsizetype size)
{
    // One failed update clears ok_ for good: later pieces are skipped and result() comes back
    // empty.
    if (ok_ && size > 0)
        ok_ = EVP_DigestUpdate(ctx_, data, size_t(size)) == 1;
}

QByteArray TSha256::result()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ok_ || EVP_DigestFinal_ex(ctx_, digest, &length) != 1)
        return {};
    // A finished context takes no more data, so a second result() is empty and a later addData
    // does nothing.
    ok_ = false;
    return QByteArray(reinterpret_cast<const char *>(digest), int(length));
}

QByteArray Sha256(const QByteArray &data)
{
    TSha256 hash;
    hash.addData(data);
    return hash.result();
}

QByteArray Sha256OfFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    TSha256 hash;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(chunk.data(), chunk.size());
        // A read error discards the hash, so the digest of a partly read file is not returned.
        if (n < 0)
            return {};
        if (n == 0)
            break;
        hash.addData(chunk.constData(), n);
    }
    return hash.result();
}

#pragma once
// Authenticity of what QVT fetches. Definition files and the version file are
// signed by the maker: a detached Ed25519 signature (64 raw bytes) lies at
// the file's address + ".sig". Those signed files carry the SHA-256 of every
// package and of the installer, so a package is checked by its digest.
//
// The maker's public key is compiled in; a file "QVT.KEY" in the program
// folder (64 hex digits) replaces it, for a test installation with its own
// key pair.
#include <QByteArray>
#include <QString>

inline constexpr char kKeyFileName[] = "QVT.KEY";
inline constexpr int kSignatureSize = 64;
inline constexpr int kPublicKeySize = 32;

// The public key in use (32 bytes): the key file's when it holds a valid key,
// else the compiled-in one.
QByteArray MakerPublicKey(const QString &programDir);
QByteArray CompiledInPublicKey();

// True when signature is a valid Ed25519 signature of data under the key.
bool VerifySignature(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

// SHA-256 fed piece by piece (OpenSSL; several times faster than Qt's own).
class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256 &) = delete;
    TSha256 &operator=(const TSha256 &) = delete;
    void addData(const char *data, qsizetype size);
    void addData(const QByteArray &data) { addData(data.constData(), data.size()); }
    // The 32-byte digest of everything added; empty when the digest failed.
    QByteArray result();

private:
    struct evp_md_ctx_st *ctx_;
    bool ok_;
};

QByteArray Sha256(const QByteArray &data);
// SHA-256 of a file's content; empty when it cannot be read.
QByteArray Sha256OfFile(const QString &path);

#pragma once
// An Ed25519 key pair made for one test: signs fixture files as the maker
// would and writes its public key as QVT.KEY into a program folder.
#include <QByteArray>
#include <QString>

namespace kavor::test {

class TestSigner {
public:
    TestSigner();
    ~TestSigner();
    TestSigner(const TestSigner &) = delete;
    TestSigner &operator=(const TestSigner &) = delete;

    QByteArray publicKey() const; // 32 bytes
    QByteArray sign(const QByteArray &data) const; // 64 bytes
    // Writes "QVT.KEY" (hex) into the folder.
    bool writeKeyFile(const QString &folder) const;

private:
    void *key_ = nullptr; // EVP_PKEY
};

QByteArray Sha256Hex(const QByteArray &data);

} // namespace kavor::test

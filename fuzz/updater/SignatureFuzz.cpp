// QVT's key file and signature check over any bytes: the input's first line
// is the key file "QVT.KEY", the next 64 bytes a signature, the rest the
// signed data. The key in use is the file's exactly when the file holds 64
// hex digits, else the compiled-in one; the check never accepts a signature
// of another size, and one that holds for the data fails for the data with
// a byte more.
#include "fuzz/FuzzSupport.h"
#include "updater/core/Authenticity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

using fuzzsupport::require;

bool isHexKey(const QByteArray &text)
{
    if (text.size() != 2 * kPublicKeySize)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype eol = bytes.indexOf('\n');
    const QByteArray keyFile = eol < 0 ? bytes : bytes.left(eol + 1);
    const QByteArray rest = eol < 0 ? QByteArray() : bytes.mid(eol + 1);
    const QByteArray signature = rest.left(kSignatureSize);
    const QByteArray signedData = rest.mid(kSignatureSize);

    QTemporaryDir dir;
    {
        QFile f(QDir(dir.path()).filePath(QString::fromLatin1(kKeyFileName)));
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(keyFile);
    }
    const QByteArray key = MakerPublicKey(dir.path());
    require(key.size() == kPublicKeySize);
    const QByteArray text = keyFile.left(256).trimmed();
    require(key == (isHexKey(text) ? QByteArray::fromHex(text) : CompiledInPublicKey()));

    const bool valid = VerifySignature(signedData, signature, key);
    require(!valid || signature.size() == kSignatureSize);
    if (valid)
        require(!VerifySignature(signedData + '\0', signature, key));
    require(!VerifySignature(signedData, signature.left(kSignatureSize - 1), key));
    require(!VerifySignature(signedData, signature, key.left(kPublicKeySize - 1)));
    return 0;
}

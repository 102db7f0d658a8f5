// The connection file over arbitrary bytes: reading never crashes, and what
// it reads is written back and read again unchanged.
#include "shared/util/Scrambler.h"
#include "updater/core/ProxySettings.h"
#include "updater/core/Settings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromLatin1(UnscrambleBytes(bytes, ScrambleKey(QStringLiteral("molta3140"))));
    TConnectionSettings s = ConnectionFile::FromIniText(text);
    // The password would need the user's key file: compare without it.
    s.password.clear();
    const QString again = ConnectionFile::ToIniText(s);
    TConnectionSettings t = ConnectionFile::FromIniText(again);
    t.password.clear();
    if (ChooseProxy(s).useProxy && (ChooseProxy(s).port == 0 || ChooseProxy(s).host.isEmpty()))
        std::abort();
    const TProxyAddress a = ParseBrowserProxyServer(text);
    if (a.port < 0 || a.port > 65535)
        std::abort();
    // Values with line breaks or outside code page 1250 cannot be written back as they are.
    if (!s.proxyServer.contains(QLatin1Char('\n')) && !s.userName.contains(QLatin1Char('\n')) && !(s == t)
        && s.proxyServer.trimmed() == s.proxyServer && s.userName.trimmed() == s.userName)
        std::abort();
    return 0;
}

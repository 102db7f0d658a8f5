/*
 * Finds the proxy in the registry or the environment and reduces it to a host and a port.
 * ApplyBrowserSettings picks the source and overwrites three fields in its copy of the settings;
 * ChooseProxy makes the final decision from such settings. The parsers mark bad input with an
 * empty host or port 0, which ChooseProxy answers with a direct connection.
 */
#include "updater/core/ProxySettings.h"

#include "platform/registry/Registry.h"
#include "platform/text/UpperCaseCz.h"

#include <QStringList>
#include <QUrl>

namespace {
int parsePort(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // Text that is not wholly a number gives 0 as well: "80a" is not read as 80.
    return ok && IsUsablePort(port) ? port : 0;
}
} // namespace

TProxyAddress ParseBrowserProxyServer(const QString &proxyServer)
{
    const QStringList entries = proxyServer.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QString entry;
    if (entries.size() == 1) {
        entry = entries.first();
    } else {
        // From "ftp=a:21;http=b:80" the second entry is taken, giving host b and port 80. An
        // "https=" entry does not match, because "=" must follow "HTTP" directly. Without a match
        // the entry stays empty, and so does the host.
        for (const QString &e : entries) {
            if (platform::UpperCaseCzText(e).contains(QStringLiteral("HTTP="))) {
                entry = e;
                break;
            }
        }
    }
    TProxyAddress a;
    entry = entry.trimmed();
    if (entry.isEmpty())
        return a;
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    const QString rest = eq < 0 ? entry : entry.mid(eq + 1);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    a.host = (colon < 0 ? rest : rest.left(colon)).trimmed();
    a.port = colon < 0 ? 0 : parsePort(rest.mid(colon + 1));
    return a;
}

TProxyAddress ParseProxyUrl(const QString &url)
{
    QString text = url.trimmed();
    if (text.isEmpty())
        return {};
    // Without a scheme, QUrl would take the host name in "proxy:3128" for the scheme.
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("http://"));
    const QUrl u(text);
    TProxyAddress a;
    if (!u.isValid())
        return a;
    a.host = u.host();
    // A URL that names no port gives 0; no default port is filled in.
    const int p = u.port(0);
    a.port = IsUsablePort(p) ? p : 0;
    return a;
}

TConnectionSettings ApplyBrowserSettings(TConnectionSettings s)
{
    TRegistry reg(RootKey::HKEY_CURRENT_USER);
    const QString key = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    TProxyAddress a;
    // The presence of ProxyEnable decides the source, not its value: when it is 0 the proxy is off
    // and the environment is not consulted.
    if (reg.OpenKeyReadOnly(key) && reg.ValueExists(QStringLiteral("ProxyEnable"))) {
        s.useProxy = reg.ReadInteger(QStringLiteral("ProxyEnable"), 0) == 1;
        a = ParseBrowserProxyServer(reg.ReadString(QStringLiteral("ProxyServer")));
    } else {
        QString env = qEnvironmentVariable("http_proxy");
        if (env.isEmpty())
            env = qEnvironmentVariable("HTTP_PROXY");
        a = ParseProxyUrl(env);
        // A host alone sets the flag; if the port is unusable, ChooseProxy still turns the proxy
        // down.
        s.useProxy = !a.host.isEmpty();
    }
    s.proxyServer = a.host;
    s.proxyPort = a.port;
    return s;
}

TProxyChoice ChooseProxy(const TConnectionSettings &s)
{
    TProxyChoice c;
    if (!s.useProxy || s.proxyServer.trimmed().isEmpty() || !IsUsablePort(s.proxyPort))
        return c;
    c.useProxy = true;
    c.host = s.proxyServer.trimmed();
    c.port = quint16(s.proxyPort);
    // Stored credentials stay out of the result unless useAuth is set.
    if (s.useAuth) {
        c.user = s.userName;
        c.password = s.password;
    }
    return c;
}

#pragma once
// Where the proxy comes from. "UseSettingsFromWebBrowser" takes the desktop's
// settings: the Internet settings key of HKEY_CURRENT_USER in the registry
// store when it is there, else the http_proxy / HTTP_PROXY variables.
#include "updater/core/Settings.h"

#include <QString>

struct TProxyAddress {
    QString host;
    int port = 0; // 0 when missing or not a number in 1 .. 65535
};

// "ProxyServer" of the browser: split at ";"; one entry is taken whole, of
// several the first containing "HTTP=" (without case); the host lies between
// the first "=" (or the start) and the first ":", the port after it. Never
// throws: a missing entry gives an empty host, a bad port 0.
TProxyAddress ParseBrowserProxyServer(const QString &proxyServer);
// "http://user:pw@host:port/" of an environment variable (host and port only).
TProxyAddress ParseProxyUrl(const QString &url);

// The browser's proxy as the connection settings keep it: "UseProxy",
// "ProxyServer", "ProxyPort" come from the browser, the rest stays.
TConnectionSettings ApplyBrowserSettings(TConnectionSettings s);

// The proxy QVT uses: nothing (a direct connection) unless "UseProxy" is set
// with a host and a usable port. Credentials only with "UseAuth".
struct TProxyChoice {
    bool useProxy = false;
    QString host;
    quint16 port = 0;
    QString user;
    QString password;
};
TProxyChoice ChooseProxy(const TConnectionSettings &s);

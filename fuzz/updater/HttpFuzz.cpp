// QVT's download over any HTTP answer: a local server on 127.0.0.1 answers
// every request with the input's bytes, as a proxy would (every address,
// also after a redirect, reaches it, so that no run leaves this computer).
// A download either fails and leaves the local file as it was, with no
// partial file beside it, or succeeds with a file that passed its check: a
// signed file needs the maker's signature, which no answer here carries; a
// package must have the digest it was asked for.
#include "fuzz/FuzzSupport.h"
#include "updater/core/Authenticity.h"
#include "updater/net/Downloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using fuzzsupport::require;
using fuzzsupport::app;
using fuzzsupport::readFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    app();
    if (size == 0 || size > 65536)
        return 0;
    // The first byte chooses the check; the rest is the answer.
    const int mode = data[0] % 3;
    const QByteArray answer(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &answer] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            auto request = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, request, &answer] {
                *request += s->readAll();
                if (request->contains("\r\n\r\n") && !s->property("answered").toBool()) {
                    s->setProperty("answered", true);
                    s->write(answer);
                    s->disconnectFromHost();
                }
            });
        }
    });

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Zambor2.QVT"));
    const QByteArray old = "puvodni obsah\r\n";
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(old) != old.size())
            return 0;
    }
    // One downloader for the whole run, as QVT keeps one: its network manager
    // and the thread behind it live on, and only the cookies and the
    // connections of one answer are dropped before the next.
    static TDownloader downloader;
    downloader.manager()->setCookieJar(new QNetworkCookieJar);
    TProxyChoice proxy;
    proxy.useProxy = true;
    proxy.host = QStringLiteral("127.0.0.1");
    proxy.port = server.serverPort();
    downloader.SetProxy(proxy);
    downloader.SetTimeouts(300, 3000);
    downloader.SetPublicKey(CompiledInPublicKey());

    // A package's digest: the body as the answer gives it after its header.
    const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
    const QByteArray body = headerEnd < 0 ? QByteArray() : answer.mid(headerEnd + 4);
    const TDownloadCheck check = mode == 0 ? TDownloadCheck::Signed(1 << 20)
                                 : mode == 1 ? TDownloadCheck::Digest(Sha256(body))
                                             : TDownloadCheck::Digest(Sha256(body), 64);
    const TDownloadResult r =
        downloader.DownloadToFile(QStringLiteral("http://www.kavor.cz/software/QVTDefFiles/Zambor2.QVT"), file, check);
    require(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size() == 1);
    if (!r.ok) {
        require(readFile(file) == old);
        return 0;
    }
    require(mode != 0);
    require(Sha256(readFile(file)) == check.sha256);
    require(mode != 2 || readFile(file).size() <= 64);
    return 0;
}

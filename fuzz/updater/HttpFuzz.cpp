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
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using fuzzsupport::require;

// Qt's network thread, which every download manager starts, does not always
// free what it made for a download before the manager is gone (it depends on
// when the thread sees its end); the leak checks leave out what was
// allocated on such a thread and look at everything else. Telling the
// thread's allocations apart needs whole call stacks, through Qt's code
// without frame pointers too.
extern "C" const char *__lsan_default_suppressions() { return "leak:QThread::exec\n"; }
extern "C" const char *__asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=40"; }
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
    TDownloader downloader;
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
    // The replies of this answer go before the next one: what they still
    // signal meets no download (QvtDownload.ReplySignallingAfterItsDownload-
    // ChangesNothing tests that), and the leak check of each run sees only
    // its own allocations.
    for (int i = 0; i < 3 && !downloader.manager()->findChildren<QNetworkReply *>().isEmpty(); ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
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

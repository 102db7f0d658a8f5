/*
 * Runs TDownloader against a local HTTP server and checks the result it returns, the file left in
 * the program folder and the requests the server logged. The fixture hands the downloader the
 * public key of a key pair made for the test, so a body published with a ".sig" from that pair
 * passes the Signed check, while packages are checked against a digest passed in. Server and
 * client share one thread, so DownloadToFile has to run an event loop while it waits. Several
 * failure tests put an old copy in place first and expect it untouched.
 */
#include "tests/support/TempProgramDir.h"
#include "tests/updater/support/TestHttpServer.h"
#include "tests/updater/support/TestSigner.h"
#include "updater/core/Authenticity.h"
#include "updater/net/Downloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <gtest/gtest.h>

namespace {

using kavor::test::HttpRoute;
using kavor::test::TempProgramDir;
using kavor::test::TestHttpServer;
using kavor::test::TestSigner;

class QvtDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a
        // server that has no port.
        ASSERT_TRUE(server.listen());
        downloader.SetPublicKey(signer.publicKey());
        // The first limit is for silence during a transfer, the second for the whole download; the
        // fault test below lowers both.
        downloader.SetTimeouts(500, 5000);
    }
    QString local() const { return dir.programFile("Zambor2.QVT"); }
    QString url(const char *path) const { return server.baseUrl() + QLatin1String(path); }
    // The signature covers exactly the bytes of body and is served under the same path with ".sig"
    // added, where the downloader asks for it. Tests that need the two to disagree set the routes
    // themselves.
    void publishSigned(const QByteArray &path, const QByteArray &body)
    {
        server.setFile(path, body);
        server.setFile(path + ".sig", signer.sign(body));
    }
    // Hidden files are listed too, so a temporary file left by a failed download shows up even if
    // its name begins with a dot.
    QStringList folderEntries() const
    {
        return QDir(dir.programDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The member order matters. QCoreApplication keeps a reference to argc, so argc comes first,
    // and app must exist before the network objects below it. Destruction runs in reverse, so the
    // downloader goes before the server it talks to.
    int argc = 0;
    QCoreApplication app{argc, nullptr};
    TempProgramDir dir;
    TestSigner signer;
    TestHttpServer server;
    TDownloader downloader;
};

TEST_F(QvtDownload, SignedFileArrivesWithTheClientsHeaders)
{
    publishSigned("/software/QVTDefFiles/Zambor2.QVT", "[UpdatedAppInfo]\r\n");
    const TDownloadResult r =
        downloader.DownloadToFile(url("/software/QVTDefFiles/Zambor2.QVT"), local(), TDownloadCheck::Signed(1 << 20));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(dir.readFile("Zambor2.QVT"), QByteArray("[UpdatedAppInfo]\r\n"));
    // One signed file costs two requests: the signature comes first, then the file itself.
    ASSERT_EQ(server.log().size(), 2);
    EXPECT_EQ(server.log()[0].path, QByteArray("/software/QVTDefFiles/Zambor2.QVT.sig"));
    EXPECT_EQ(server.log()[1].requestLine, QByteArray("GET /software/QVTDefFiles/Zambor2.QVT HTTP/1.1"));
    EXPECT_EQ(server.log()[1].headers.value("accept"), QByteArray("text/html, */*"));
    EXPECT_EQ(server.log()[1].headers.value("user-agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    EXPECT_FALSE(server.log()[1].headers.contains("authorization"));
}

// The cases share one downloader and one address. Each must fail with a message, leave the old
// bytes in place and add no second file to the folder.
TEST_F(QvtDownload, EveryFaultFailsAndKeepsTheGoodLocalCopy)
{
    const QByteArray body = "[Components]\r\n1_Name=A\r\n" + QByteArray(3000, ';');
    struct Case {
        const char *what;
        HttpRoute route;
        bool signatureToo = true; // the .sig is published
        QByteArray signature;     // empty: the right one
    };
    HttpRoute ok;
    ok.body = body;
    auto with = [&](HttpRoute::Fault f) {
        HttpRoute r = ok;
        r.fault = f;
        return r;
    };
    HttpRoute notFound = with(HttpRoute::Status);
    notFound.status = 404;
    HttpRoute serverError = with(HttpRoute::Status);
    serverError.status = 500;
    HttpRoute truncated = with(HttpRoute::Truncate);
    truncated.truncateAfter = 1000;
    // The body has 3024 bytes, so one byte per 5 ms takes about 15 s, ten times the overall limit
    // of 1500 ms set below, while the gaps stay far under 400 ms.
    HttpRoute drip = with(HttpRoute::Drip);
    drip.dripMs = 5; // never silent for the transfer time-out, but beyond the overall limit
    QByteArray tampered = body;
    // The sixth byte turns from 'o' into 'X'. The length stays right, so only the signature, which
    // is made over body, can expose the change.
    tampered[5] = 'X';
    HttpRoute changed = ok;
    changed.body = tampered;
    // The signature of this case is served normally, so the failure has to come from the redirect
    // of the file, which leads from http to a local path.
    HttpRoute elsewhere = with(HttpRoute::Redirect);
    elsewhere.location = "file:///etc/passwd";

    const QList<Case> cases = {
        {"404", notFound, true, {}},
        {"500", serverError, true, {}},
        {"stall", with(HttpRoute::Stall), true, {}},
        {"closed mid-body", truncated, true, {}},
        {"longer Content-Length", with(HttpRoute::LongerLength), true, {}},
        {"slow drip beyond the limit", drip, true, {}},
        {"tampered byte", changed, true, {}},
        {"no signature", ok, false, {}},
        {"wrong signature size", ok, true, QByteArray(10, 'x')},
        {"redirect to a file", elsewhere, true, {}},
    };
    downloader.SetTimeouts(400, 1500);
    for (const Case &c : cases) {
        // Written anew for each case, because the EXPECT checks don't stop the loop and a copy
        // damaged by one case would make the later ones fail as well.
        dir.writeFile("Zambor2.QVT", "good old copy");
        server.setRoute("/d.QVT", c.route);
        // The right signature is made over body even when the route serves other bytes, as in the
        // tampered case. The removal is needed because the ".sig" of the previous case is still
        // published.
        if (c.signatureToo)
            server.setFile("/d.QVT.sig", c.signature.isEmpty() ? signer.sign(body) : c.signature);
        else
            server.removeRoute("/d.QVT.sig");
        const TDownloadResult r = downloader.DownloadToFile(url("/d.QVT"), local(), TDownloadCheck::Signed(1 << 20));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.isEmpty()) << c.what;
        EXPECT_EQ(dir.readFile("Zambor2.QVT"), QByteArray("good old copy")) << c.what;
        EXPECT_EQ(folderEntries(), QStringList{"Zambor2.QVT"}) << c.what; // no partial file
    }
}

// The file and its signature are separate requests, so both need a redirect. The locations are
// paths without a host, which the client resolves against the address it asked for.
TEST_F(QvtDownload, RedirectOnTheSameServerIsFollowed)
{
    publishSigned("/new/d.QVT", "moved");
    HttpRoute r;
    r.fault = HttpRoute::Redirect;
    r.location = "/new/d.QVT";
    server.setRoute("/d.QVT", r);
    // The values follow the member order of HttpRoute: fault, body, status, location.
    server.setRoute("/d.QVT.sig", HttpRoute{HttpRoute::Redirect, {}, 302, "/new/d.QVT.sig"});
    const TDownloadResult res = downloader.DownloadToFile(url("/d.QVT"), local(), TDownloadCheck::Signed(1 << 20));
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(dir.readFile("Zambor2.QVT"), QByteArray("moved"));
}

TEST_F(QvtDownload, PackagesByDigestWithEveryFraming)
{
    const QByteArray package = QByteArray(200000, 'p') + "end";
    const QByteArray digest = Sha256(package);
    const QString file = dir.programFile("DownloadedNetUpdates/zeta.zip");
    // The end of the body is marked in three ways: by Content-Length, by the closing of the
    // connection, and by a final chunk of size zero. The same 200003 bytes must come out of each.
    for (HttpRoute::Fault f : {HttpRoute::None, HttpRoute::NoLength, HttpRoute::Chunked}) {
        HttpRoute r;
        r.fault = f;
        r.body = package;
        server.setRoute("/zeta.zip", r);
        // Without this, a round that wrote nothing would find the package of the round before and
        // pass.
        QFile::remove(file);
        const TDownloadResult res = downloader.DownloadToFile(url("/zeta.zip"), file, TDownloadCheck::Digest(digest));
        ASSERT_TRUE(res.ok) << int(f) << " " << res.error.toStdString();
        EXPECT_EQ(dir.readFile("DownloadedNetUpdates/zeta.zip"), package);
    }
    HttpRoute zero;
    zero.fault = HttpRoute::ZeroLength;
    server.setRoute("/empty.zip", zero);
    // A download of no bytes still succeeds if the digest matches. It leaves zeta.zip empty, which
    // is why the file is written again below.
    EXPECT_TRUE(downloader.DownloadToFile(url("/empty.zip"), file, TDownloadCheck::Digest(Sha256({}))).ok);

    // A package that is not what the signed file says is refused; no digest at all too.
    dir.writeFile("DownloadedNetUpdates/zeta.zip", "earlier package");
    // One extra byte, 200004 instead of 200003, changes the digest.
    server.setFile("/zeta.zip", package + "x");
    EXPECT_FALSE(downloader.DownloadToFile(url("/zeta.zip"), file, TDownloadCheck::Digest(digest)).ok);
    EXPECT_FALSE(downloader.DownloadToFile(url("/zeta.zip"), file, TDownloadCheck::Digest({})).ok);
    EXPECT_EQ(dir.readFile("DownloadedNetUpdates/zeta.zip"), QByteArray("earlier package"));
    // A size limit.
    server.setFile("/zeta.zip", package);
    // The digest is right this time, so only the limit of 1000 bytes can refuse the package.
    EXPECT_FALSE(downloader.DownloadToFile(url("/zeta.zip"), file, TDownloadCheck::Digest(digest, 1000)).ok);
}

// 300 bytes at 2 ms each take about 600 ms, which leaves time to cancel midway. Cancel() is called
// from within the Work signal, while DownloadToFile is still running.
TEST_F(QvtDownload, ProgressAndCancelHalfway)
{
    const QByteArray package(300, 'c');
    HttpRoute r;
    r.fault = HttpRoute::Drip;
    r.dripMs = 2;
    r.body = package;
    server.setRoute("/slow.zip", r);
    // Neither a size nor the -1 that Qt uses for an unknown length, so the check for 300 also
    // proves that WorkBegin was emitted.
    qint64 began = -2;
    qint64 last = 0;
    QObject::connect(&downloader, &TDownloader::WorkBegin, [&](qint64 expected) { began = expected; });
    QObject::connect(&downloader, &TDownloader::Work, [&](qint64 received, qint64) {
        last = received;
        // Not an equality test, because one signal can cover several bytes and the count may jump
        // past 20.
        if (received >= 20)
            downloader.Cancel();
    });
    const QString file = dir.programFile("slow.zip");
    const TDownloadResult res = downloader.DownloadToFile(url("/slow.zip"), file, TDownloadCheck::Digest(Sha256(package)));
    EXPECT_FALSE(res.ok);
    EXPECT_TRUE(res.cancelled);
    EXPECT_EQ(began, 300);
    EXPECT_GE(last, 20);
    EXPECT_FALSE(QFile::exists(file));
}

// A reply can still signal once its download has returned (late data of an
// aborted transfer reaches the next event loop); the download's handlers
// are gone by then, so nothing is reported and the next download works.
TEST_F(QvtDownload, ReplySignallingAfterItsDownloadChangesNothing)
{
    HttpRoute r;
    r.fault = HttpRoute::Drip;
    r.dripMs = 2;
    r.body = QByteArray(300, 'c');
    server.setRoute("/slow.zip", r);
    int reports = 0;
    QObject::connect(&downloader, &TDownloader::WorkBegin, [&](qint64) { ++reports; });
    QObject::connect(&downloader, &TDownloader::Work, [&](qint64 received, qint64) {
        ++reports;
        if (received >= 20)
            downloader.Cancel();
    });
    const QString file = dir.programFile("slow.zip");
    ASSERT_FALSE(downloader.DownloadToFile(url("/slow.zip"), file, TDownloadCheck::Digest(Sha256(r.body))).ok);
    // No event loop has run since DownloadToFile returned, so a reply released with deleteLater()
    // is still a child of the manager. If none were found, the loop below would test nothing.
    const QList<QNetworkReply *> stale = downloader.manager()->findChildren<QNetworkReply *>();
    ASSERT_FALSE(stale.isEmpty()) << "the reply of the download waits for its deletion";
    // The download itself was counted up to here; from zero, only the signals emitted by hand can
    // raise the number.
    reports = 0;
    for (QNetworkReply *reply : stale) {
        emit reply->metaDataChanged();
        emit reply->readyRead();
    }
    EXPECT_EQ(reports, 0);
    publishSigned("/d.QVT", "after");
    const TDownloadResult next = downloader.DownloadToFile(url("/d.QVT"), local(), TDownloadCheck::Signed(1 << 20));
    ASSERT_TRUE(next.ok) << next.error.toStdString();
    EXPECT_EQ(dir.readFile("Zambor2.QVT"), QByteArray("after"));
}

TEST_F(QvtDownload, OnlyWebAddresses)
{
    for (const char *a : {"file:///etc/passwd", "ftp://127.0.0.1/x", "/local/path", ""}) {
        const TDownloadResult r = downloader.DownloadToFile(QString::fromLatin1(a), local(), TDownloadCheck::Signed(100));
        EXPECT_FALSE(r.ok) << a;
    }
    // The refusal has to come before any request is sent, also for the path without a scheme,
    // which must not be completed with a server's address.
    EXPECT_TRUE(server.log().isEmpty());
}

TEST_F(QvtDownload, ProxyAsksForCredentialsFirst)
{
    // A second server plays the proxy. The host asked for ends in .invalid, which is reserved and
    // does not resolve, so the download can succeed only through the proxy.
    TestHttpServer proxy;
    ASSERT_TRUE(proxy.listen());
    proxy.requireProxyAuth("technik", "heslo");
    proxy.setFile("/software/QVT.VER", "3.0.1.58\r\n");
    proxy.setFile("/software/QVT.VER.sig", signer.sign("3.0.1.58\r\n"));
    TProxyChoice choice{true, QStringLiteral("127.0.0.1"), proxy.port(), QStringLiteral("technik"), QStringLiteral("heslo")};
    downloader.SetProxy(choice);
    const TDownloadResult r = downloader.DownloadToFile(QStringLiteral("http://updates.kavor.invalid/software/QVT.VER"),
                                                        local(), TDownloadCheck::Signed(1000));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // At least three requests: the signature without credentials, answered with 407, the signature
    // again with them, and then the file.
    ASSERT_GE(proxy.log().size(), 3);
    EXPECT_EQ(proxy.log()[0].requestLine, QByteArray("GET http://updates.kavor.invalid/software/QVT.VER.sig HTTP/1.1"));
    EXPECT_FALSE(proxy.log()[0].headers.contains("proxy-authorization")); // not before the proxy asks
    EXPECT_EQ(proxy.log()[1].headers.value("proxy-authorization"), "Basic " + QByteArray("technik:heslo").toBase64());

    // Wrong credentials fail instead of asking again for ever.
    choice.password = QStringLiteral("spatne");
    // The test proxy answers 407 to every wrong attempt, so the downloader itself has to give up
    // for this call to return.
    downloader.SetProxy(choice);
    EXPECT_FALSE(downloader.DownloadToFile(QStringLiteral("http://updates.kavor.invalid/software/QVT.VER"), local(),
                                           TDownloadCheck::Signed(1000))
                     .ok);
}

TEST_F(QvtDownload, NoProxyMeansDirectEvenWithHttpProxySet)
{
    // This server answers nothing useful; it is there so that its log shows whether a request was
    // sent to the proxy.
    TestHttpServer proxy;
    ASSERT_TRUE(proxy.listen());
    qputenv("http_proxy", proxy.baseUrl().toLatin1());
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // Created after the variable and the system setting are in force. The default TProxyChoice
    // must then override both, or the requests would end up in the proxy's log.
    TDownloader direct;
    direct.SetPublicKey(signer.publicKey());
    direct.SetProxy(TProxyChoice{});
    publishSigned("/v", "x");
    EXPECT_TRUE(direct.DownloadToFile(url("/v"), local(), TDownloadCheck::Signed(100)).ok);
    EXPECT_TRUE(proxy.log().isEmpty());
    EXPECT_EQ(server.log().size(), 2);
    // Both settings apply to the whole process and would reach later tests. The checks above are
    // EXPECT, not ASSERT, so a failed one doesn't skip this cleanup.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    qunsetenv("http_proxy");
}

} // namespace

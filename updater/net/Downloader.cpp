/*
 * Fetches a web address into a local file and replaces that file only after the content has passed
 * its check. DownloadToFile picks one of two ways: signed data is held in memory until its
 * signature is verified, while data with a known digest is streamed to a temporary file and hashed
 * on the way. Both use fetch(), which turns Qt's asynchronous reply into a blocking call with a
 * local event loop. The handlers in fetch() note the first reason for stopping in a shared text
 * and abort the reply, and the code after the loop judges the outcome.
 */
#include "updater/net/Downloader.h"

#include "updater/core/Authenticity.h"
#include "updater/core/Versions.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QAuthenticator>
#include <QSaveFile>
#include <QTimer>
#include <vector>

namespace {
constexpr qint64 kSignatureMax = 4096;

// True only for a step from https to another scheme; http to http and http to https pass.
bool lessSafe(const QUrl &from, const QUrl &to)
{
    return from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
           && to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
}
} // namespace

TDownloader::TDownloader(QObject *parent) : QObject(parent), manager_(new QNetworkAccessManager(this))
{
    manager_->setCookieJar(new QNetworkCookieJar(manager_));
    manager_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // With this policy a redirect goes on only after redirectAllowed() is emitted, which fetch()
    // does once it has checked the new address.
    manager_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    // No authentication towards the web server: the request fails.
    connect(manager_, &QNetworkAccessManager::authenticationRequired, this, [](QNetworkReply *, QAuthenticator *) {});
    // The proxy's credentials are given once, when the proxy asks for them.
    connect(manager_, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [this](const QNetworkProxy &, QAuthenticator *auth) {
                // A user that is already filled in means these credentials were tried before;
                // leaving the authenticator unchanged lets the request fail and not ask again and
                // again.
                if (!proxyUser_.isEmpty() && auth->user().isEmpty()) {
                    auth->setUser(proxyUser_);
                    auth->setPassword(proxyPassword_);
                }
            });
    publicKey_ = CompiledInPublicKey();
}

TDownloader::~TDownloader() = default;

void TDownloader::SetProxy(const TProxyChoice &proxy)
{
    proxyUser_ = proxy.user;
    proxyPassword_ = proxy.password;
    if (!proxy.useProxy) {
        manager_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    manager_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, proxy.port));
    // Credentials for the proxy must not come from an earlier proxy.
    manager_->clearAccessCache();
}

void TDownloader::SetTimeouts(int transferTimeoutMs, qint64 overallLimitMs)
{
    // Zero would switch Qt's transfer time-out off, so 1 ms is the least.
    transferTimeoutMs_ = std::max(1, transferTimeoutMs);
    overallLimitMs_ = std::max<qint64>(1, overallLimitMs);
}

void TDownloader::Cancel()
{
    // abort() ends the event loop in fetch() through the finished signal; the flag then makes
    // fetch() report a cancel, whatever other failure was noted.
    cancelRequested_ = true;
    if (reply_)
        reply_->abort();
}

// Bytes reach the sink before the outcome is known, and the body of an HTTP error page goes there
// too, so the caller must discard the sink's content when this returns false. *sha256 stands for
// the whole body only when the result is true.
bool TDownloader::fetch(const QString &address, QIODevice *sink, QByteArray *keep, qint64 maxBytes, bool progress,
                        TDownloadResult *r, QByteArray *sha256)
{
    if (!IsWebAddress(address)) {
        r->error = QStringLiteral("%1 is not an http or https address").arg(address);
        return false;
    }
    QNetworkRequest request{QUrl(address)};
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    request.setTransferTimeout(transferTimeoutMs_);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QNetworkReply *reply = manager_->get(request);
    reply_ = reply;
    TSha256 hash;
    qint64 received = 0;
    qint64 expected = -1;
    QString failure;
    bool began = false;

    QEventLoop loop;
    QTimer overall;
    overall.setSingleShot(true);
    // The handlers below work on this call's variables; a reply can still
    // signal after the call has returned (late data of an aborted transfer
    // reaching the next event loop), so they are cut off before the
    // variables go. Declared after them, this goes first.
    struct TCutOff {
        std::vector<QMetaObject::Connection> handlers;
        ~TCutOff()
        {
            for (const QMetaObject::Connection &c : handlers)
                QObject::disconnect(c);
        }
    } cutOff;
    // Needs no entry in cutOff: the sender is a local timer, so this connection ends with the
    // call.
    connect(&overall, &QTimer::timeout, reply, [&] {
        failure = QStringLiteral("the download took longer than allowed");
        reply->abort();
    });
    cutOff.handlers.push_back(connect(reply, &QNetworkReply::redirected, reply, [&, reply](const QUrl &to) {
        if (IsWebAddress(to.toString()) && !lessSafe(reply->url(), to))
            emit reply->redirectAllowed();
        else {
            failure = QStringLiteral("redirect to %1 refused").arg(to.toString());
            reply->abort();
        }
    }));
    cutOff.handlers.push_back(connect(reply, &QNetworkReply::metaDataChanged, reply, [&, reply] {
        const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
        expected = len.isValid() ? len.toLongLong() : -1;
        // Refuses by the announced size before the body is read. An unknown length (-1) passes
        // here and is left to the running count in the readyRead handler.
        if (maxBytes >= 0 && expected > maxBytes) {
            failure = QStringLiteral("%1 is larger than allowed").arg(address);
            reply->abort();
        }
    }));
    cutOff.handlers.push_back(connect(reply, &QNetworkReply::readyRead, reply, [&, reply] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400)
            return; // the body of a redirect
        if (progress && !began) {
            began = true;
            emit WorkBegin(expected);
        }
        while (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(std::min<qint64>(reply->bytesAvailable(), 256 * 1024));
            if (chunk.isEmpty())
                break;
            received += chunk.size();
            // Tested before the write, so the chunk that crosses the limit reaches neither sink
            // nor memory: with maxBytes 4096 and 4000 bytes received, a chunk of 200 makes 4200
            // and ends the transfer.
            if ((maxBytes >= 0 && received > maxBytes) || (expected >= 0 && received > expected)) {
                failure = QStringLiteral("%1 sends more data than announced or allowed").arg(address);
                reply->abort();
                return;
            }
            if (sink && sink->write(chunk) != chunk.size()) {
                failure = QStringLiteral("cannot write: %1").arg(sink->errorString());
                reply->abort();
                return;
            }
            if (keep)
                keep->append(chunk);
            hash.addData(chunk);
        }
        if (progress)
            emit Work(received, expected);
    }));
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // QTimer takes its milliseconds as an int, so a longer limit is cut to 2147483647, about 24.8
    // days.
    overall.start(int(std::min<qint64>(overallLimitMs_, std::numeric_limits<int>::max())));
    // A reply that has already finished sent its signal before the loop ran; exec() would then
    // wait for a quit that never comes.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    overall.stop();
    reply_.clear();
    // Data can still be buffered when the reply finishes. Emitting the signal by hand sends it
    // through the same handler, which must happen before the byte count is compared and the hash
    // is closed.
    if (reply->bytesAvailable() > 0 && failure.isEmpty() && reply->error() == QNetworkReply::NoError)
        emit reply->readyRead();

    r->httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool ok = failure.isEmpty() && reply->error() == QNetworkReply::NoError;
    if (ok && (r->httpStatus < 200 || r->httpStatus > 299)) {
        ok = false;
        failure = QStringLiteral("HTTP status %1").arg(r->httpStatus);
    }
    if (ok && expected >= 0 && received != expected) {
        ok = false;
        failure = QStringLiteral("%1: %2 of %3 bytes arrived").arg(address).arg(received).arg(expected);
    }
    if (!ok) {
        if (cancelRequested_)
            r->cancelled = true;
        // A cancel outranks the noted failure, and that outranks Qt's own text, which after an
        // abort() from a handler would only speak of a cancelled operation.
        r->error = cancelRequested_ ? QStringLiteral("cancelled")
                   : !failure.isEmpty() ? failure
                                        : reply->errorString();
    }
    if (sha256)
        *sha256 = hash.result();
    // Not deleted at once, since events for the reply may still be queued.
    reply->deleteLater();
    return ok;
}

TDownloadResult TDownloader::DownloadToFile(const QString &address, const QString &file, const TDownloadCheck &check)
{
    TDownloadResult r;
    // fetch() runs an event loop, so a slot can call in here again while the first call is still
    // on the stack.
    if (busy_) {
        r.error = QStringLiteral("another download is running");
        return r;
    }
    busy_ = true;
    cancelRequested_ = false;
    // Clears busy_ on every way out, early returns included.
    struct Done {
        bool &b;
        ~Done() { b = false; }
    } done{busy_};

    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        r.error = QStringLiteral("%1 cannot be created").arg(QFileInfo(file).absolutePath());
        return r;
    }
    // The signature is fetched first, so a missing one ends the attempt before the data is loaded.
    // The data stays in memory until it is verified, and only its transfer reports progress.
    if (check.kind == TDownloadCheck::Signature) {
        QByteArray signature;
        QByteArray data;
        if (!fetch(address + QStringLiteral(".sig"), nullptr, &signature, kSignatureMax, false, &r, nullptr))
            return r;
        if (!fetch(address, nullptr, &data, check.maxBytes, true, &r, nullptr))
            return r;
        if (!VerifySignature(data, signature, publicKey_)) {
            r.error = QStringLiteral("%1 is not signed by the maker").arg(address);
            return r;
        }
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
            r.error = QStringLiteral("%1: %2").arg(file, out.errorString());
            return r;
        }
        r.ok = true;
        return r;
    }

    // A SHA-256 digest has 32 bytes; an empty or shortened one is refused before a request is
    // made.
    if (check.sha256.size() != 32) {
        r.error = QStringLiteral("no digest is known for %1").arg(address);
        return r;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a return
    // before that leaves the old file in place.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        r.error = QStringLiteral("%1: %2").arg(file, out.errorString());
        return r;
    }
    QByteArray digest;
    if (!fetch(address, &out, nullptr, check.maxBytes, true, &r, &digest)) {
        out.cancelWriting();
        return r;
    }
    if (digest != check.sha256) {
        out.cancelWriting();
        r.error = QStringLiteral("%1 differs from the signed digest").arg(address);
        return r;
    }
    if (!out.commit()) {
        r.error = QStringLiteral("%1: %2").arg(file, out.errorString());
        return r;
    }
    r.ok = true;
    return r;
}

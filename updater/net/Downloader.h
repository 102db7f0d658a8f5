#pragma once
// The HTTP client of QVT's main window. Every download:
//  - takes only http and https addresses (also after a redirect, which may
//    never go from https to http);
//  - fails when no data arrives for the transfer time-out, when the whole
//    transfer exceeds its limit, when more bytes arrive than allowed, when
//    the body is shorter than its Content-Length, or on any HTTP error;
//  - is checked before anything replaces the local file: a signed file
//    against its detached signature (address + ".sig") and the maker's key, a
//    package against the SHA-256 from a signed file. A download that fails
//    leaves the old local file as it was and no partial file behind.
// The blocking call runs a local event loop, so the windows stay responsive;
// a second download while one runs is refused.
#include "updater/core/ProxySettings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QIODevice;

struct TDownloadCheck {
    enum Kind { Signature, Sha256 } kind = Signature;
    QByteArray sha256;      // Sha256: the expected digest
    qint64 maxBytes = -1;   // -1: no limit beyond the transfer limit
    static TDownloadCheck Signed(qint64 maxBytes) { return {Signature, {}, maxBytes}; }
    static TDownloadCheck Digest(const QByteArray &sha, qint64 maxBytes = -1) { return {Sha256, sha, maxBytes}; }
};

struct TDownloadResult {
    bool ok = false;
    bool cancelled = false;
    int httpStatus = 0;
    QString error;
};

class TDownloader : public QObject {
    Q_OBJECT
public:
    explicit TDownloader(QObject *parent = nullptr);
    ~TDownloader() override;

    QNetworkAccessManager *manager() const { return manager_; }
    // A direct connection unless the choice names a proxy.
    void SetProxy(const TProxyChoice &proxy);
    void SetTimeouts(int transferTimeoutMs, qint64 overallLimitMs);
    void SetPublicKey(const QByteArray &key) { publicKey_ = key; }
    QByteArray PublicKey() const { return publicKey_; }

    // Fetches address into file (its folder is created) and checks it.
    TDownloadResult DownloadToFile(const QString &address, const QString &file, const TDownloadCheck &check);

    bool Busy() const { return busy_; }
    // Aborts the running transfer; its result is "cancelled".
    void Cancel();

signals:
    void WorkBegin(qint64 expected); // -1 when unknown
    void Work(qint64 received, qint64 expected);

private:
    // Fetches into sink (and into memory when keep is set); false and *r on failure.
    bool fetch(const QString &address, QIODevice *sink, QByteArray *keep, qint64 maxBytes, bool progress,
               TDownloadResult *r, QByteArray *sha256);

    QNetworkAccessManager *manager_;
    QByteArray publicKey_;
    int transferTimeoutMs_ = 30000;
    qint64 overallLimitMs_ = 2 * 3600 * 1000;
    bool busy_ = false;
    bool cancelRequested_ = false;
    QPointer<QNetworkReply> reply_;
    QString proxyUser_;
    QString proxyPassword_;
};

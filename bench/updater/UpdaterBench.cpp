// QVT's download and unpack, side by side with curl and unzip.
//
//  - A 64 MiB file is served by an HTTP/1.1 server on 127.0.0.1 in a thread of
//    this process and fetched with TDownloader (the package path: streamed
//    into a QSaveFile, checked against its SHA-256, committed) and with
//    "curl -s -o".
//  - A ZIP of a few hundred files (~100 MiB, nested folders, deflated and
//    stored entries) is made once with libzip and extracted with
//    CheckArchive + ExtractArchive and with "unzip -q -o -d". ExtractArchive
//    syncs every file before renaming it into place, so unzip is also timed
//    followed by "sync" over the files it wrote.
//  - The SHA-256 over the 64 MiB body, which TDownloader takes with
//    QCryptographicHash, is timed alone and with OpenSSL for comparison.
// Every time is the best of a few runs; ratios above 1 mean QVT is slower.
// A missing curl or unzip is reported and its comparison skipped.
#include "tests/updater/support/TestHttpServer.h"
#include "tests/updater/support/TestZip.h"
#include "updater/core/Unpack.h"
#include "updater/net/Downloader.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr qsizetype DownloadSize = 64 * 1024 * 1024;
constexpr int ZipFiles = 320;
constexpr int Runs = 3;
const QByteArray DownloadPath = "/software/bench/package.bin";

// Best wall time of Runs runs in seconds; prepare runs untimed before each.
// A negative result means a run failed.
double best(const std::function<bool()> &run, const std::function<void()> &prepare = {})
{
    double t = 1e30;
    for (int i = 0; i < Runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return -1;
        t = std::min(t, double(timer.nsecsElapsed()) / 1e9);
    }
    return t;
}

bool runTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(tool, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator g(seed);
    g.fillRange(reinterpret_cast<quint32 *>(out.data()), size / 4);
    return out;
}

// Text-like data: lines from a pool of a thousand, some with a number added,
// that deflates to about a sixth, and quickly (long repeats).
QByteArray textBytes(qsizetype size, quint32 seed)
{
    static const char *const words[] = {"stanice", "telemetrie", "měření", "hodnota", "kanál", "0x1F", "ADC",
                                        "teplota", "tlak", "průtok", "alarm", "12.5", "konfigurace", "modul"};
    QRandomGenerator g(seed);
    QList<QByteArray> pool(1024);
    for (QByteArray &line : pool) {
        for (int w = 5 + g.bounded(6); w > 0; --w)
            line += QByteArray(words[g.bounded(int(std::size(words)))]) + ' ';
        line += QByteArray::number(g.generate());
    }
    QByteArray out;
    out.reserve(size + 256);
    while (out.size() < size) {
        out += pool[g.bounded(int(pool.size()))];
        if (g.bounded(2) == 0)
            out += ' ' + QByteArray::number(g.generate(), 16);
        out += "\r\n";
    }
    out.truncate(size);
    return out;
}

// Regular files below root and their total size.
QStringList filesBelow(const QString &root, qint64 *total)
{
    QStringList out;
    *total = 0;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        out.append(it.next());
        *total += it.fileInfo().size();
    }
    return out;
}

// The test server in a thread of its own, so that the client's event loop
// (or a waiting QProcess) never serves it.
class ServerThread {
public:
    bool start(const QByteArray &path, const QByteArray &body)
    {
        thread_.start();
        context_.moveToThread(&thread_);
        bool ok = false;
        QMetaObject::invokeMethod(
            &context_,
            [&] {
                server_ = new kavor::test::TestHttpServer;
                ok = server_->listen();
                server_->setFile(path, body);
                url_ = server_->baseUrl() + QString::fromLatin1(path);
            },
            Qt::BlockingQueuedConnection);
        return ok;
    }
    ~ServerThread()
    {
        if (thread_.isRunning()) {
            QMetaObject::invokeMethod(&context_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
            thread_.quit();
            thread_.wait();
        }
    }
    QString url() const { return url_; }

private:
    QThread thread_;
    QObject context_;
    kavor::test::TestHttpServer *server_ = nullptr;
    QString url_;
};

void row(const char *what, double seconds, double mib)
{
    if (seconds < 0)
        std::printf("  %-44s failed\n", what);
    else
        std::printf("  %-44s %8.3f s %9.1f MiB/s\n", what, seconds, mib / seconds);
}

void ratio(const char *what, double ours, double theirs)
{
    if (ours > 0 && theirs > 0)
        std::printf("  ratio %-38s %8.2fx (QVT time / tool time)\n", what, ours / theirs);
}

bool benchDownload(const QTemporaryDir &dir)
{
    std::printf("Download of 64 MiB from 127.0.0.1 (best of %d)\n", Runs);
    const QByteArray body = randomBytes(DownloadSize, 16);
    const QByteArray digest = QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    ServerThread server;
    if (!server.start(DownloadPath, body)) {
        std::fprintf(stderr, "the HTTP server cannot listen on 127.0.0.1\n");
        return false;
    }
    const QString ours = dir.filePath("download/qvt.bin");
    const QString theirs = dir.filePath("download/curl.bin");
    const double mib = double(DownloadSize) / (1024.0 * 1024.0);
    auto sameFile = [&](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.size() == DownloadSize && f.readAll() == body;
    };

    TDownloader downloader;
    downloader.SetTimeouts(10000, 60000);
    QString error;
    const double qvt = best(
        [&] {
            const TDownloadResult r = downloader.DownloadToFile(server.url(), ours, TDownloadCheck::Digest(digest));
            error = r.error;
            return r.ok;
        },
        [&] { QFile::remove(ours); });
    if (qvt >= 0 && !sameFile(ours))
        error = QStringLiteral("the downloaded file differs from the served one");
    if (!error.isEmpty()) {
        std::fprintf(stderr, "TDownloader: %s\n", qPrintable(error));
        return false;
    }
    row("TDownloader (SHA-256 checked, QSaveFile)", qvt, mib);

    // Where TDownloader's time goes: the digest it takes over the body.
    const double qtHash = best([&] { return QCryptographicHash::hash(body, QCryptographicHash::Sha256) == digest; });
    const double sslHash = best([&] {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        return EVP_Digest(body.constData(), size_t(body.size()), out, &n, EVP_sha256(), nullptr) == 1
               && QByteArray(reinterpret_cast<const char *>(out), int(n)) == digest;
    });
    row("SHA-256 alone, Qt's QCryptographicHash", qtHash, mib);
    row("for comparison: SHA-256 with OpenSSL EVP", sslHash, mib);

    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        std::printf("  curl is not installed (Debian package curl): comparison skipped\n");
        return true;
    }
    const double tool = best(
        [&] {
            return runTool(curl, {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("--noproxy"),
                                  QStringLiteral("*"), QStringLiteral("-o"), theirs, server.url()});
        },
        [&] { QFile::remove(theirs); });
    if (tool >= 0 && !sameFile(theirs)) {
        std::fprintf(stderr, "curl's file differs from the served one\n");
        return false;
    }
    row("curl -s -o", tool, mib);
    ratio("download", qvt, tool);
    return true;
}

bool benchUnpack(const QTemporaryDir &dir)
{
    // Sizes from 32 KiB to ~640 KiB, about 100 MiB in all; every fourth file
    // is incompressible and every eighth stored, as packages hold images and
    // already packed parts beside programs and texts.
    QList<kavor::test::ZipEntry> entries;
    QRandomGenerator g(5102);
    qint64 total = 0;
    for (int i = 0; i < ZipFiles; ++i) {
        kavor::test::ZipEntry e;
        e.name = QStringLiteral("Aplikace/modul%1/data%2/soubor%3.%4")
                     .arg(i % 12)
                     .arg(i % 5)
                     .arg(i)
                     .arg(i % 4 == 0 ? QStringLiteral("bin") : QStringLiteral("txt"))
                     .toUtf8();
        const qsizetype size = 32 * 1024 + qsizetype(g.bounded(608 * 1024));
        e.data = i % 4 == 0 ? randomBytes(size, quint32(i)) : textBytes(size, quint32(i));
        e.store = i % 8 == 0;
        e.unixMode = i % 10 == 0 ? 0755 : 0644;
        total += size;
        entries.append(e);
    }
    const QString archive = dir.filePath("package.zip");
    QElapsedTimer made;
    made.start();
    if (!kavor::test::WriteZip(archive, entries)) {
        std::fprintf(stderr, "the ZIP cannot be written\n");
        return false;
    }
    const double mib = double(total) / (1024.0 * 1024.0);
    std::printf("Unpack of a ZIP: %d files, %.1f MiB, archive %.1f MiB, made in %.1f s (best of %d)\n", ZipFiles, mib,
                double(QFileInfo(archive).size()) / (1024.0 * 1024.0), double(made.elapsed()) / 1000.0, Runs);
    entries.clear();

    const QString ours = dir.filePath("unpack-qvt");
    const QString theirs = dir.filePath("unpack-unzip");
    auto fresh = [](const QString &folder) {
        return [folder] {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        };
    };
    auto complete = [&](const QString &folder) {
        qint64 bytes = 0;
        return filesBelow(folder, &bytes).size() == ZipFiles && bytes == total;
    };

    QString error;
    const double check = best([&] {
        return CheckArchive(archive, ours, TUnpackLimits{}, &error).has_value();
    }, fresh(ours));
    qint64 progressCalls = 0;
    const double qvt = best(
        [&] {
            const std::optional<TArchivePlan> plan = CheckArchive(archive, ours, TUnpackLimits{}, &error);
            return plan && ExtractArchive(*plan, [&](const TUnpackProgress &) { ++progressCalls; }, nullptr, &error);
        },
        fresh(ours));
    if (qvt >= 0 && !complete(ours))
        error = QStringLiteral("the extracted files are incomplete");
    if (check < 0 || qvt < 0 || !error.isEmpty()) {
        std::fprintf(stderr, "unpack: %s\n", qPrintable(error));
        return false;
    }
    row("CheckArchive alone", check, mib);
    row("CheckArchive + ExtractArchive (fsync each)", qvt, mib);

    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty()) {
        std::printf("  unzip is not installed (Debian package unzip): comparison skipped\n");
        return true;
    }
    const QStringList unzipArgs{QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("-d"), theirs, archive};
    const double plain = best([&] { return runTool(unzip, unzipArgs); }, fresh(theirs));
    if (plain < 0 || !complete(theirs)) {
        std::fprintf(stderr, "unzip failed or left the files incomplete\n");
        return false;
    }
    row("unzip -q -o -d", plain, mib);
    ratio("unpack", qvt, plain);

    // The same durability as ExtractArchive: unzip, then sync the files it wrote.
    const QString sync = QStandardPaths::findExecutable(QStringLiteral("sync"));
    if (sync.isEmpty())
        return true;
    const double durable = best(
        [&] {
            if (!runTool(unzip, unzipArgs))
                return false;
            qint64 bytes = 0;
            return runTool(sync, filesBelow(theirs, &bytes));
        },
        fresh(theirs));
    row("unzip -q -o -d, then sync of its files", durable, mib);
    ratio("unpack, both synced", qvt, durable);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    QElapsedTimer all;
    all.start();
    const bool ok = benchDownload(dir) && benchUnpack(dir);
    std::printf("Total %.1f s\n", double(all.elapsed()) / 1000.0);
    return ok ? 0 : 1;
}

// Parse and write throughput of a 16 MiB S-record image, file to file, side by
// side with srec_cat (Debian package srecord) doing the same conversions.
// srec_cat is told to write what our writer writes (an empty S0 header, 16
// data bytes a record, 24-bit addresses, an S8 end record, no count record,
// CR LF), and the two files are checked to be byte-identical before anything
// is timed. The runs of the two sides alternate, so that a change of the
// machine's load meets both alike; each side's best run counts.
#include "outside/common/ZamborCommon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr qsizetype ImageSize = 16 * 1024 * 1024;
constexpr int Runs = 5;

double seconds(const std::function<void()> &f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed()) / 1e9;
}

bool runTool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(SREC_CAT), args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString bin = dir.filePath("image.bin"), ours = dir.filePath("ours.s19"), theirs = dir.filePath("theirs.s19"),
                  oursBack = dir.filePath("ours-back.bin"), theirsBack = dir.filePath("theirs-back.bin");
    QByteArray image(ImageSize, Qt::Uninitialized);
    QRandomGenerator g(42);
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char(g.generate());
    if (!writeAll(bin, image))
        return 1;

    // Both sides read the file they convert and write the file they produce.
    const auto ourWrite = [&] { MakeS19FileOfDataNew(ours, readAll(bin)); };
    const auto ourParse = [&] { writeAll(oursBack, GetDataFromS19File(ours)); };
    bool ok = true;
    const auto theirWrite = [&] {
        ok &= runTool({bin, "-binary", "-header", "", "-execution-start-address=0", "-o", theirs, "-motorola",
                       "-obs=16", "-address-length=3", "-line-termination=crlf", "-disable=data-count"});
    };
    const auto theirParse = [&] { ok &= runTool({theirs, "-motorola", "-o", theirsBack, "-binary"}); };

    ourWrite();
    theirWrite();
    if (!ok) {
        std::fprintf(stderr, "srec_cat failed\n");
        return 1;
    }
    if (readAll(ours) != readAll(theirs)) {
        std::fprintf(stderr, "srec_cat's S-record file differs from ours: the comparison would not be fair\n");
        return 1;
    }

    double bestOurWrite = 1e30, bestTheirWrite = 1e30, bestOurParse = 1e30, bestTheirParse = 1e30;
    for (int i = 0; i < Runs; ++i) {
        bestOurWrite = std::min(bestOurWrite, seconds(ourWrite));
        bestTheirWrite = std::min(bestTheirWrite, seconds(theirWrite));
        bestOurParse = std::min(bestOurParse, seconds(ourParse));
        bestTheirParse = std::min(bestTheirParse, seconds(theirParse));
    }
    if (!ok || readAll(oursBack) != image || readAll(theirsBack) != image) {
        std::fprintf(stderr, "a read-back differs from the image\n");
        return 1;
    }
    const double mib = double(ImageSize) / (1024.0 * 1024.0);
    std::printf("16 MiB image, S2 records of 16 bytes; both files byte-identical (%lld bytes)\n",
                qlonglong(readAll(ours).size()));
    std::printf("%-34s %8.1f MiB/s\n", "Zambor_Common write", mib / bestOurWrite);
    std::printf("%-34s %8.1f MiB/s\n", "srec_cat write", mib / bestTheirWrite);
    std::printf("%-34s %8.1f MiB/s\n", "Zambor_Common parse", mib / bestOurParse);
    std::printf("%-34s %8.1f MiB/s\n", "srec_cat parse", mib / bestTheirParse);
    std::printf("ratio ours / srec_cat: write %.2fx, parse %.2fx (higher is faster)\n", bestTheirWrite / bestOurWrite,
                bestTheirParse / bestOurParse);
    return 0;
}

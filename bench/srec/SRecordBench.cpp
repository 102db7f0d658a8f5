// Parse and write throughput of a 16 MiB S-record image, file to file, side by
// side with srec_cat (Debian package srecord) doing the same conversions.
#include "outside/common/ZamborCommon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr qsizetype ImageSize = 16 * 1024 * 1024;
constexpr int Runs = 3;

// Best wall time of several runs, in seconds.
double best(const std::function<void()> &f)
{
    double t = 1e30;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t = std::min(t, double(timer.nsecsElapsed()) / 1e9);
    }
    return t;
}

bool runTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString bin = dir.filePath("image.bin"), ours = dir.filePath("ours.s19"), theirs = dir.filePath("theirs.s19"),
                  back = dir.filePath("back.bin");
    QByteArray image(ImageSize, Qt::Uninitialized);
    QRandomGenerator g(42);
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char(g.generate());
    {
        QFile f(bin);
        if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size())
            return 1;
    }
    const double mib = double(ImageSize) / (1024.0 * 1024.0);

    const double ourWrite = best([&] { MakeS19FileOfDataNew(ours, image); });
    QByteArray parsed;
    const double ourParse = best([&] { parsed = GetDataFromS19File(ours); });
    if (parsed != image) {
        std::fprintf(stderr, "read-back differs\n");
        return 1;
    }
    std::printf("%-34s %8.1f MiB/s\n", "Zambor_Common write 16 MiB", mib / ourWrite);
    std::printf("%-34s %8.1f MiB/s\n", "Zambor_Common parse 16 MiB", mib / ourParse);

    const QString tool = QStandardPaths::findExecutable("srec_cat");
    if (tool.isEmpty()) {
        std::printf("srec_cat not installed (Debian package srecord): no comparison\n");
        return 0;
    }
    bool ok = true;
    const double theirWrite = best([&] { ok &= runTool(tool, {bin, "-binary", "-o", theirs, "-motorola"}); });
    const double theirParse = best([&] { ok &= runTool(tool, {ours, "-motorola", "-o", back, "-binary"}); });
    if (!ok) {
        std::fprintf(stderr, "srec_cat failed\n");
        return 1;
    }
    std::printf("%-34s %8.1f MiB/s\n", "srec_cat write 16 MiB", mib / theirWrite);
    std::printf("%-34s %8.1f MiB/s\n", "srec_cat parse 16 MiB", mib / theirParse);
    std::printf("ratio ours / srec_cat: write %.2fx, parse %.2fx (higher is faster)\n", theirWrite / ourWrite,
                theirParse / ourParse);
    return 0;
}

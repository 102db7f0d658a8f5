// Writes the "Data" folder that lies beside the programs: the version lists
// and PLC templates of data/text (as code page 1250 text with CR LF), and the
// kernels, configuration, GSM and System templates and compiled PLC
// templates, whose bytes are made up here and written by the S-record writer
// of Zambor_Common. The contents are a stand-in of our own: they have the
// names, formats and versions the programs need, not the maker's data.
//
//   kavor_make_data <data/text folder> <Data folder>
#include "outside/common/Vonta3CfgLayout.h"
#include "outside/common/ZamborCommon.h"
#include "platform/text/Cp1250.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <exception>

namespace {

bool failed = false;

void fail(const QString &what)
{
    std::fprintf(stderr, "kavor_make_data: %s\n", qPrintable(what));
    failed = true;
}

bool writeBytes(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        fail(file + QStringLiteral(": ") + out.errorString());
        return false;
    }
    return true;
}

// Bytes that look like a program image: a repeating pattern told apart by
// its seed, so that two kernels of one family differ everywhere.
QByteArray image(int size, quint8 seed)
{
    QByteArray bytes(size, '\0');
    quint32 x = 0x9E3779B9u * (seed + 1u);
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x & 0xFF);
    }
    return bytes;
}

// A Vonta3 configuration or GSM configuration: the versions, the flags
// (GSM off) and items that start from zero.
QByteArray vonta3Cfg(int size, quint8 structVersion, quint8 dataVersion)
{
    QByteArray bytes(size, '\0');
    bytes[Vonta3CfgLayout::StructVersion] = char(structVersion);
    bytes[Vonta3CfgLayout::DataVersion] = char(dataVersion);
    bytes[Vonta3CfgLayout::Flags] = 0;
    for (int i = Vonta3CfgLayout::HeaderSize; i < size; ++i)
        bytes[i] = char((i * 7) & 0x3F);
    return bytes;
}

// The QOX01 GSM configuration record: the data version and five empty
// NUL-padded texts, 50 bytes.
QByteArray qox01Cfg(quint8 dataVersion)
{
    QByteArray bytes(50, '\0');
    bytes[0] = char(dataVersion);
    return bytes;
}

// The text files as the programs read them: code page 1250, CR LF.
void copyTexts(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            fail(source + QStringLiteral(": ") + in.errorString());
            continue;
        }
        QString text = QString::fromUtf8(in.readAll());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        bool ok = true;
        const QByteArray bytes = platform::cp1250::encode(text, &ok);
        if (!ok) {
            fail(source + QStringLiteral(": not representable in code page 1250"));
            continue;
        }
        writeBytes(QDir(to).filePath(QDir(from).relativeFilePath(source)), bytes);
    }
}

void s19(const QString &file, const QByteArray &data, const QByteArray &header = {})
{
    try {
        QDir().mkpath(QFileInfo(file).absolutePath());
        MakeS19FileWithHeader(file, data, header);
    } catch (const std::exception &e) {
        fail(file + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kavor_make_data <data/text folder> <Data folder>\n");
        return 2;
    }
    const QString textDir = QString::fromLocal8Bit(argv[1]);
    const QDir data(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(data.path())) {
        fail(data.path() + QStringLiteral(": cannot be made"));
        return 1;
    }
    copyTexts(textDir, data.path());

    // Vonta3: two kernels; the configuration and GSM templates and the
    // System files their sections of KrnlVersions.INI name.
    s19(data.filePath("Vonta3/Jadro_2_10.S19"), image(4096, 1), KernelS19Header("2.10", "15.03.2012"));
    s19(data.filePath("Vonta3/Jadro_2_20.S19"), image(4096, 2), KernelS19Header("2.20", "04.11.2014"));
    for (const auto &[s, d] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{2, 2}})
        s19(data.filePath(QStringLiteral("Vonta3/Cfg_%1_%2.S19").arg(s).arg(d)), vonta3Cfg(288, quint8(s), quint8(d)));
    for (const auto &[s, d] : {std::pair{1, 1}, std::pair{1, 2}})
        s19(data.filePath(QStringLiteral("Vonta3/GSM_%1_%2.S19").arg(s).arg(d)), vonta3Cfg(64, quint8(s), quint8(d)));
    s19(data.filePath("Vonta3/System_1.S19"), image(2048, 11));
    s19(data.filePath("Vonta3/System_2.S19"), image(2048, 12));
    s19(data.filePath("Vonta3/PLC_Template/PLC_Vonta3.hex"), image(512, 21));

    // Mobr3: two kernels and the compiled PLC template as binary data.
    s19(data.filePath("Mobr3/Jadro_1_10.HEX"), image(4096, 3), KernelS19Header("1.10", "20.06.2013"));
    s19(data.filePath("Mobr3/Jadro_1_20.HEX"), image(4096, 4), KernelS19Header("1.20", "02.02.2015"));
    writeBytes(data.filePath("Mobr3/PLC_Template/PLC_Mobr3.BIN"), image(512, 22));

    // QOX01: two kernels and the configuration record of each data version.
    s19(data.filePath("QOX01/Jadro_3_01.S19"), image(4096, 5), KernelS19Header("3.01", "10.09.2013"));
    s19(data.filePath("QOX01/Jadro_3_02.S19"), image(4096, 6), KernelS19Header("3.02", "21.01.2016"));
    for (int d : {1, 2}) {
        try {
            SaveQOX01DataToFile(qox01Cfg(quint8(d)), data.filePath(QStringLiteral("QOX01/Cfg_%1.DAT").arg(d)));
        } catch (const std::exception &e) {
            fail(QStringLiteral("QOX01/Cfg_%1.DAT: ").arg(d) + QString::fromUtf8(e.what()));
        }
    }
    return failed ? 1 : 0;
}

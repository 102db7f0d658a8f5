/*
 * Reads and writes the data files on top of ParseS19 and FormatS19. Files come in through
 * readWhole and go out through saveWhole, and the S-record readers share parseFile, which decides
 * what a missing file means and adds the file name to parse errors. The version readers take their
 * values either from the S0 header or from the first data bytes. Functions that return values
 * through references assign them after their checks, so those values are left alone when an
 * exception is thrown.
 */
#include "outside/common/ZamborCommon.h"
#include "outside/common/Vonta3CfgLayout.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Largest S-record file read (a 16 MiB image is about 46 MB of text).
constexpr qint64 MaxS19File = 512LL * 1024 * 1024;

// What parseFile does when the file is absent or cannot be opened: give an empty image or throw. A
// file that is too large, unreadable or corrupt throws in both cases.
enum class Missing { Empty, Raise };

// Reads a whole file; an absent file gives std::nullopt.
std::optional<QByteArray> readWhole(const QString &fileName, qint64 limit)
{
    QFile f(fileName);
    if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (f.size() > limit)
        throw EZamborCommon(QStringLiteral("Soubor %1 je příliš velký (%2 bajtů)").arg(fileName).arg(f.size()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EZamborCommon(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(fileName, f.errorString()));
    return bytes;
}

S19Image parseFile(const QString &fileName, Missing missing)
{
    auto text = readWhole(fileName, MaxS19File);
    if (!text) {
        if (missing == Missing::Empty)
            return {};
        throw EZamborCommon(QStringLiteral("Soubor %1 neexistuje nebo jej nelze otevřít").arg(fileName));
    }
    try {
        return ParseS19(*text);
    } catch (const ES19Error &e) {
        // Builds a new error from the bare reason, because the finished message already holds the
        // line text and would repeat it. The type and line number stay available to callers.
        throw ES19Error(e.line(), e.reason() + QStringLiteral(" (soubor %1)").arg(fileName));
    }
}

void saveWhole(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target on commit. When opening or
    // writing fails, commit is not reached and the old file stays as it was.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EZamborCommon(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(fileName, f.errorString()));
}

void readLayoutVersions(const QString &fileName, quint8 &structVersion, quint8 &dataVersion, quint8 &flags)
{
    const S19Image image = parseFile(fileName, Missing::Raise);
    // All four header bytes must be present, although the reserved one is not read. The positions
    // count from the first data byte in the file, not from an address.
    if (image.data.size() < Vonta3CfgLayout::HeaderSize)
        throw EZamborCommon(QStringLiteral("Soubor %1 neobsahuje hlavičku konfigurace (%2 bajtů dat)")
                                .arg(fileName).arg(image.data.size()));
    structVersion = quint8(image.data[Vonta3CfgLayout::StructVersion]);
    dataVersion = quint8(image.data[Vonta3CfgLayout::DataVersion]);
    flags = quint8(image.data[Vonta3CfgLayout::Flags]);
}

const QRegularExpression &versionPattern()
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,3}\\.[0-9]{1,3}$"));
    return re;
}

} // namespace

QByteArray WordToMotorolaHex(quint16 value)
{
    QByteArray out(2, '\0');
    out[0] = char(value >> 8);
    out[1] = char(value & 0xFF);
    return out;
}

quint16 HexWordToMotorolaWord(const QByteArray &text)
{
    if (text.size() < 2)
        throw EZamborCommon(QStringLiteral("Slovo potřebuje dva bajty, dostalo %1").arg(text.size()));
    return quint16(quint8(text[0]) << 8 | quint8(text[1]));
}

// 0x47 gives 4 × 10 + 7 = 47. With a nibble above 9, 0x1F gives 10 + 15 = 25.
quint8 BCD2Byte(quint8 bcd)
{
    return quint8((bcd >> 4) * 10 + (bcd & 0x0F));
}

quint8 Byte2BCD(quint8 value)
{
    // Keeps the tens within one nibble: 147 becomes 47 and is returned as 0x47.
    value %= 100;
    return quint8((value / 10) << 4 | (value % 10));
}

QByteArray GetDataFromS19File(const QString &fileName)
{
    return parseFile(fileName, Missing::Empty).data;
}

bool TryGetDataFromS19File(const QString &fileName, QByteArray &data, QString *error)
{
    try {
        data = parseFile(fileName, Missing::Raise).data;
        return true;
    } catch (const EZamborCommon &e) {
        // Clears what the caller passed in, so old contents cannot be taken for the file's data
        // after a failure.
        data.clear();
        if (error)
            *error = e.message();
        return false;
    }
}

S19Image ReadS19File(const QString &fileName)
{
    return parseFile(fileName, Missing::Raise);
}

void MakeS19FileWithHeader(const QString &fileName, const QByteArray &data, const QByteArray &header,
                           quint32 baseAddress)
{
    saveWhole(fileName, FormatS19(data, header, baseAddress));
}

void MakeS19FileOfData(const QString &fileName, const QByteArray &data)
{
    MakeS19FileWithHeader(fileName, data, {});
}

void MakeS19FileOfDataNew(const QString &fileName, const QByteArray &data)
{
    MakeS19FileWithHeader(fileName, data, {});
}

QByteArray KernelS19Header(const QString &version, const QString &date)
{
    if (!versionPattern().match(version).hasMatch())
        throw EZamborCommon(QStringLiteral("Neplatná verze jádra: %1").arg(version));
    // An empty date is allowed and leaves the header ending in a semicolon; the reader below
    // accepts that form too.
    if (!date.isEmpty() && !QDate::fromString(date, QStringLiteral("dd.MM.yyyy")).isValid())
        throw EZamborCommon(QStringLiteral("Neplatné datum jádra: %1").arg(date));
    return "KRNL;" + version.toLatin1() + ';' + date.toLatin1();
}

void GetKernelVersionAndDateFromS19File(const QString &fileName, QString &version, QString &date)
{
    const S19Image image = parseFile(fileName, Missing::Raise);
    // split keeps empty fields, so "KRNL;1.05;" still gives three, the last being an empty date. A
    // further semicolon makes four and is refused.
    const QList<QByteArray> fields = image.header.split(';');
    const auto bad = [&] {
        return EZamborCommon(QStringLiteral("Soubor %1 neobsahuje verzi jádra v hlavičce S0").arg(fileName));
    };
    if (fields.size() != 3 || fields[0] != "KRNL")
        throw bad();
    const QString v = QString::fromLatin1(fields[1]);
    const QString d = QString::fromLatin1(fields[2]);
    if (!versionPattern().match(v).hasMatch())
        throw bad();
    if (!d.isEmpty() && !QDate::fromString(d, QStringLiteral("dd.MM.yyyy")).isValid())
        throw EZamborCommon(QStringLiteral("Soubor %1 má v hlavičce neplatné datum jádra").arg(fileName));
    version = v;
    date = d;
}

QString GetKernelVersionFromS19File(const QString &fileName)
{
    QString version, date;
    GetKernelVersionAndDateFromS19File(fileName, version, date);
    return version;
}

void GetCfgVersionFromS19File(const QString &fileName, quint8 &structVersion, quint8 &dataVersion, quint8 &flags)
{
    readLayoutVersions(fileName, structVersion, dataVersion, flags);
}

void GetGSMVersionFromS19File(const QString &fileName, quint8 &structVersion, quint8 &dataVersion, quint8 &flags)
{
    readLayoutVersions(fileName, structVersion, dataVersion, flags);
}

QByteArray LoadQOX01DataFromFile(const QString &fileName)
{
    // Absent and unopenable files become empty data here, so a caller cannot tell them from an
    // empty file; a read error or a file over the limit still throws.
    return readWhole(fileName, QOX01MaxDataFile).value_or(QByteArray());
}

void SaveQOX01DataToFile(const QByteArray &data, const QString &fileName)
{
    // The same limit as for loading, so a file written here is not refused for its size when read
    // back.
    if (data.size() > QOX01MaxDataFile)
        throw EZamborCommon(QStringLiteral("Data QOX01 jsou příliš velká (%1 bajtů)").arg(data.size()));
    saveWhole(fileName, data);
}

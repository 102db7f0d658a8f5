/*
 * Writes a small tree of device-family folders below a given directory, with contents computed
 * from names so that a test can work out the expected bytes for itself. Kernels, configurations
 * and most PLC files go through a local lambda that fills them from NewProjectTemplateBytes. The
 * version lists are literal INI text, and the PPR files come from PlcProjectTemplate. Both ways
 * end in put, which makes the folders before it writes.
 */
#include "tests/manager/core/newproject/data/NewProjectData.h"

#include "platform/text/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavor::test {

namespace {

// QFile makes no directories, so the parent path is made first, at whatever depth. Truncate drops
// older content when the tree is written over an existing one.
void put(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

// The name is part of the content, so a test can tell which template was copied: "Cfg_7.DAT" gives
// "template Cfg_7.DAT" and a line end.
QByteArray NewProjectTemplateBytes(const QString &name) { return "template " + name.toUtf8() + "\r\n"; }

QByteArray PlcProjectTemplate(const QString &baseName)
{
    // One arg call fills the three markers in a single pass: "PLC_Vonta3" gives PLC_Vonta3.awl,
    // PLC_VONTA3.SYM and plc_vonta3.hex. The Czech letters and the dash come out as single bytes
    // of code page 1250.
    return platform::cp1250::encode(QStringLiteral("[Projekt]\r\nNázev=Šablona %1 – žluťoučký kůň\r\n"
                                                   "Zdroj=%1.awl\r\nSymboly=%2.SYM\r\nVýstup=%3.hex\r\n")
                                        .arg(baseName, baseName.toUpper(), baseName.toLower()));
}

void WriteNewProjectData(const QString &dataDir)
{
    const QDir d(dataDir);
    auto file = [&](const QString &relative, const QString &name) {
        put(d.filePath(relative + u'/' + name), NewProjectTemplateBytes(name));
    };
    // Vonta3: kernels newest first; names of other shapes are not versions.
    for (const char *name : {"Jadro_10_05.S19", "Jadro_2_10.S19", "Jadro_2_00.S19", "Jadro_2.S19", "Jadro_x_1.S19",
                             "jadro_2_05.s19", "Jadro_3_00.HEX"})
        file(QStringLiteral("VONTA3"), QString::fromLatin1(name));
    // The version pairs lead to the configuration files written next: kernel 2.10 has structure 3
    // and data 4, which is Cfg_3_4.S19.
    put(d.filePath(QStringLiteral("VONTA3/KrnlVersions.INI")),
        "[Starsi]\r\nCFG_StructVersion=1\r\nCFG_DataVersion=1\r\n"
        "[2.00]\r\nCFG_StructVersion=1\r\nCFG_DataVersion=2\r\n"
        "[2.10]\r\nCFG_StructVersion=3\r\nCFG_DataVersion=4\r\n"
        "[10.05]\r\nCFG_StructVersion=5\r\nCFG_DataVersion=6\r\n");
    for (const char *name : {"Cfg_1_1.S19", "Cfg_1_2.S19", "Cfg_3_4.S19", "Cfg_5_6.S19"})
        file(QStringLiteral("VONTA3"), QString::fromLatin1(name));
    for (const char *ext : {"awl", "sym", "hex", "LST"})
        file(QStringLiteral("VONTA3/PLC_Template"), QStringLiteral("PLC_Vonta3.") + QString::fromLatin1(ext));
    put(d.filePath(QStringLiteral("VONTA3/PLC_Template/PLC_Vonta3.PPR")), PlcProjectTemplate(QStringLiteral("PLC_Vonta3")));

    // Mobr3: hex kernels, a binary PLC, no configuration.
    for (const char *name : {"Jadro_1_20.HEX", "Jadro_1_02.HEX", "Jadro_1_30.S19"})
        file(QStringLiteral("Mobr3"), QString::fromLatin1(name));
    for (const char *ext : {"awl", "sym", "BIN", "LST"})
        file(QStringLiteral("Mobr3/PLC_Template"), QStringLiteral("PLC_Mobr3.") + QString::fromLatin1(ext));
    put(d.filePath(QStringLiteral("Mobr3/PLC_Template/PLC_Mobr3.PPR")), PlcProjectTemplate(QStringLiteral("PLC_Mobr3")));

    // QOX01: configuration by data version only.
    file(QStringLiteral("QOX01"), QStringLiteral("Jadro_3_01.S19"));
    // Only the data version 7 returns in the name Cfg_7.DAT; the structure version 9 appears in no
    // file name.
    put(d.filePath(QStringLiteral("QOX01/KrnlVersions.INI")), "[3.01]\r\nCFG_StructVersion=9\r\nCFG_DataVersion=7\r\n");
    file(QStringLiteral("QOX01"), QStringLiteral("Cfg_7.DAT"));
}

} // namespace kavor::test

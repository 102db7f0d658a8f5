// The editors' reading of a Vonta3 configuration file over any bytes: the
// GSM flag agrees with the layout header the version reader finds; a
// conversion to a newer layout keeps every item of the file (new items from
// the layout's template) and its S0 header and address, and one that is
// refused leaves the file exactly as it was. The program folder holds the
// template of layout 5.9.
#include "fuzz/FuzzSupport.h"
#include "outside/common/Vonta3CfgLayout.h"
#include "outside/common/ZamborCommon.h"
#include "outside/editors/Vonta3Editors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

using fuzzsupport::require;
using fuzzsupport::readFile;

constexpr quint8 TemplateStruct = 5, TemplateData = 9;
constexpr int TemplateSize = 64;

// The program folder with the template, made once.
const QString &ProgramDir()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        qputenv("KAVOR_PROGRAM_DIR", QFile::encodeName(dir.path()));
        QDir().mkpath(dir.filePath(QStringLiteral("Data/Vonta3")));
        QByteArray fresh(TemplateSize, '\x5A');
        fresh[Vonta3CfgLayout::StructVersion] = char(TemplateStruct);
        fresh[Vonta3CfgLayout::DataVersion] = char(TemplateData);
        fresh[Vonta3CfgLayout::Flags] = 0;
        fresh[Vonta3CfgLayout::Reserved] = 0;
        MakeS19FileOfDataNew(dir.filePath(QStringLiteral("Data/Vonta3/Cfg_5_9.S19")), fresh);
        return dir.path();
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ProgramDir();
    if (size > 65536)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Konfigurace.S19"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(bytes);
    }
    quint8 s = 0, d = 0, flags = 0;
    bool versions = true;
    try {
        GetCfgVersionFromS19File(file, s, d, flags);
    } catch (const EZamborCommon &) {
        versions = false;
    }
    require(Vonta3_GSM_In_CFG(file) == (versions && (flags & Vonta3CfgLayout::FlagGsm)));
    if (!versions) {
        require(!Vonta3_UpdateCfg(0, 0, 0, 1, file, QString(), QString()) && readFile(file) == bytes);
        return 0;
    }
    const S19Image before = ReadS19File(file);
    // To the template's layout where it is newer, else one data version on.
    const bool toTemplate = s < TemplateStruct || (s == TemplateStruct && d < TemplateData);
    const quint8 ns = toTemplate ? TemplateStruct : s;
    const quint8 nd = toTemplate ? TemplateData : quint8(d + 1);
    const bool converted = Vonta3_UpdateCfg(s, d, ns, nd, file, QString(), QString());
    if (!converted) {
        require(readFile(file) == bytes);
        return 0;
    }
    const S19Image after = ReadS19File(file);
    require(after.header == before.header && after.firstAddress == before.firstAddress);
    require(quint8(after.data[Vonta3CfgLayout::StructVersion]) == ns);
    require(quint8(after.data[Vonta3CfgLayout::DataVersion]) == nd);
    require(after.data.mid(Vonta3CfgLayout::Flags, before.data.size() - Vonta3CfgLayout::Flags)
            == before.data.mid(Vonta3CfgLayout::Flags));
    require(after.data.size() == (toTemplate ? TemplateSize : before.data.size()));
    // Never back to the layout it had.
    require(!Vonta3_UpdateCfg(ns, nd, s, d, file, QString(), QString()) || (ns == s && nd == d));
    return 0;
}

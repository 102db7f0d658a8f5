#pragma once
// The files of a project's parts as the views' tests lay them out: kernels
// with their version header, configurations and GSM configurations with
// their versions, the version list of the kernels, and a snapshot of a
// folder (every file with its bytes and time, hidden ones too) that shows
// whether anything changed.
#include "outside/common/Vonta3CfgLayout.h"
#include "outside/common/ZamborCommon.h"
#include "platform/ini/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <utility>

namespace kavor::test {

// The data of a Vonta3 configuration (or GSM configuration): versions,
// flags (bit 0: GSM enabled) and items.
inline QByteArray CfgBytes(quint8 structVersion, quint8 dataVersion, quint8 flags, int items = 40, char seed = 0)
{
    QByteArray b(Vonta3CfgLayout::HeaderSize + items, '\0');
    b[Vonta3CfgLayout::StructVersion] = char(structVersion);
    b[Vonta3CfgLayout::DataVersion] = char(dataVersion);
    b[Vonta3CfgLayout::Flags] = char(flags);
    for (int i = 0; i < items; ++i)
        b[Vonta3CfgLayout::HeaderSize + i] = char(0x40 + seed + i);
    return b;
}

inline void MakeFolderOf(const QString &file) { QDir().mkpath(QFileInfo(file).absolutePath()); }

inline void WriteS19(const QString &file, const QByteArray &data)
{
    MakeFolderOf(file);
    MakeS19FileOfData(file, data);
}

// A kernel file of a version, its data telling the version apart.
inline QByteArray KernelBytes(const QString &version) { return ("JADRO " + version.toLatin1()).repeated(20); }
inline void WriteKernel(const QString &file, const QString &version, const QString &date = QStringLiteral("15.03.2012"))
{
    MakeFolderOf(file);
    MakeS19FileWithHeader(file, KernelBytes(version), KernelS19Header(version, date));
}

inline void SetTime(const QString &file, const QDateTime &time)
{
    QFile f(file);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(time, QFileDevice::FileModificationTime);
}

inline QByteArray FileData(const QString &file)
{
    QByteArray data;
    return TryGetDataFromS19File(file, data) ? data : QByteArray("<no S-record data>");
}

inline QByteArray Bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Every file below a folder with its bytes and modification time.
using FolderSnapshot = QMap<QString, std::pair<QByteArray, qint64>>;
inline FolderSnapshot Snapshot(const QString &folder)
{
    FolderSnapshot out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        out.insert(QDir(folder).relativeFilePath(file),
                   {Bytes(file), QFileInfo(file).lastModified().toMSecsSinceEpoch()});
    }
    return out;
}

} // namespace kavor::test

/*
 * Keeps the information block and its texts together and moves the block to and from the device
 * through a temporary file. Load passes the data it read to Decode, which fills the texts and
 * marks the block as loaded. The setters go through putField, which changes the text and the block
 * and then calls Save; Save refuses until a block has been decoded.
 */
#include "manager/core/vonta3/Vonta3Informations.h"

#include "outside/common/ZamborCommon.h"
#include "platform/paths/Paths.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/Facts.h"

#include <QDir>
#include <QFileInfo>

using namespace Vonta3InfoBlock;

TVonta3_Informations::TVonta3_Informations()
{
    computerName_ = [] { return ComputerNameText(); };
    companyName_ = [] { return QString(); };
    Reset();
}

QString TVonta3_Informations::TempFileName()
{
    return platform::writableProgramPath(u"Zambor", u"Temp\\$INF$.TMP");
}

void TVonta3_Informations::Reset()
{
    // The zero block is marked as not loaded, so Save cannot write it over the device's data. The
    // callbacks and Supported are left as they are.
    block_ = QByteArray(Size, '\0');
    loaded_ = false;
    BootVersion = NotSupportedText();
    BootDate = NotSupportedText();
    DeviceName = DefaultDeviceName();
    Dates.fill(DefaultDate());
    Company = DefaultCompany();
    Computers.fill(DefaultComputer());
    RestartDates.fill(QString());
    RestartReasons.fill(QString());
}

bool TVonta3_Informations::Load()
{
    if (!Supported || !read_)
        return false;
    const QString file = TempFileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QByteArray data = read_(file);
    if (data.isEmpty())
        return false; // a failed read: the previous block and texts stay
    Decode(data);
    return true;
}

void TVonta3_Informations::Decode(const QByteArray &data)
{
    block_ = Normalized(data);
    const TFields f = Vonta3InfoBlock::Decode(block_);
    BootVersion = f.bootVersion;
    BootDate = f.bootDate;
    for (size_t i = 0; i < RestartDates.size(); ++i) {
        RestartDates[i] = f.restarts[i].date;
        RestartReasons[i] = f.restarts[i].reason;
        // An invalid record leaves its date and reason empty and is reported, but decoding goes on
        // with the next one.
        if (f.restarts[i].invalid) {
            CzMessageDlg(QStringLiteral("Chyba při dekódování informací o restartu zařízení! Proces bude normálně "
                                        "pokračovat."),
                         CzError, CzOk);
        }
    }
    DeviceName = f.deviceName;
    for (size_t i = 0; i < Dates.size(); ++i)
        Dates[i] = f.dates[i];
    Company = f.company;
    // The bound is the four decoded names; the fifth entry of Computers has no field in the block
    // and keeps its default.
    for (size_t i = 0; i < f.computers.size(); ++i)
        Computers[i] = f.computers[i];
    loaded_ = true;
}

bool TVonta3_Informations::Save()
{
    if (!Supported || !loaded_ || !write_)
        return false;
    const QString file = TempFileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // When the S-record file cannot be made, the write callback is not called, so no incomplete
    // file is passed on.
    try {
        MakeS19FileOfData(file, block_);
    } catch (const std::exception &) {
        return false;
    }
    return write_(file);
}

// A false result means the block was not written to the device; the new text and the changed block
// still stay in memory.
bool TVonta3_Informations::putField(int offset, int width, QString &field, const QString &text)
{
    field = text;
    block_ = PutField(block_, offset, width, text);
    for (size_t i = 0; i < ComputerOffsets.size(); ++i) {
        // A date also records the computer that set it: SetCfgDate writes at offset 103, which
        // matches index 1, so the name goes to offset 217. The device name's offset matches no
        // date. The name is read back so that Computers shows it as cut to the field.
        if (offset == DateOffsets[i]) {
            const QString name = computerName_ ? computerName_() : QString();
            block_ = PutField(block_, ComputerOffsets[i], ComputerWidth, name);
            Computers[i] = ReadText(block_, ComputerOffsets[i], ComputerWidth);
        }
    }
    block_ = PutField(block_, CompanyOffset, CompanyWidth, companyName_ ? companyName_() : QString());
    return Save();
}

bool TVonta3_Informations::putDateField(int index, const QString &text)
{
    // The index is not checked here and must be 0 to 4, the range of both arrays.
    return putField(DateOffsets[size_t(index)], DateWidth, Dates[size_t(index)], text);
}

bool TVonta3_Informations::SetDeviceName(const QString &text)
{
    return putField(DeviceNameOffset, DeviceNameWidth, DeviceName, text);
}
bool TVonta3_Informations::SetKernelDate(const QString &text)
{
    return putDateField(0, text);
}
bool TVonta3_Informations::SetCfgDate(const QString &text)
{
    return putDateField(1, text);
}
bool TVonta3_Informations::SetGsmDate(const QString &text)
{
    return putDateField(2, text);
}
bool TVonta3_Informations::SetPlcDate(const QString &text)
{
    return putDateField(3, text);
}

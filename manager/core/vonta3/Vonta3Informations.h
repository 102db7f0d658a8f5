#pragma once
// The information block of the connected Vonta3 as texts, with its reading
// from and writing to area 14 through the model's callbacks. A block is
// written back only after it has been read from the device, so that a failed
// read never wipes the device's name and dates.
#include "manager/core/vonta3/Vonta3InfoBlock.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>

class TVonta3_Informations {
public:
    // Reads area 14 into the file and returns its data (empty: the read failed).
    using ReadCallback = std::function<QByteArray(const QString &fileName)>;
    // Writes the file into area 14; true when the write succeeded.
    using WriteCallback = std::function<bool(const QString &fileName)>;
    using TextSource = std::function<QString()>;

    TVonta3_Informations();

    // Block of 256 zero bytes, every text at its default, not loaded.
    void Reset();
    // When supported and a read callback is bound: reads the block and
    // decodes it. False when nothing was read (the previous block stays).
    bool Load();
    // Takes the data as the block (padded or cut to 256 bytes) and decodes it.
    void Decode(const QByteArray &data);
    // When supported, loaded and a write callback is bound: writes the block
    // as an S-record file and hands it to the callback.
    bool Save();

    bool SetDeviceName(const QString &text);
    bool SetKernelDate(const QString &text);
    bool SetCfgDate(const QString &text);
    bool SetGsmDate(const QString &text);
    bool SetPlcDate(const QString &text);

    void SetReadCallback(ReadCallback cb) { read_ = std::move(cb); }
    void SetWriteCallback(WriteCallback cb) { write_ = std::move(cb); }
    // This computer's name and the company name setting (empty by default).
    void SetComputerNameSource(TextSource source) { computerName_ = std::move(source); }
    void SetCompanyNameSource(TextSource source) { companyName_ = std::move(source); }
    // The temporary file of the block ("Temp\$INF$.TMP" beside the program).
    static QString TempFileName();

    const QByteArray &Block() const { return block_; }
    bool IsLoaded() const { return loaded_; }

    bool Supported = false;
    bool KernelRunning = false;
    QString BootVersion;
    QString BootDate;
    QString DeviceName;
    std::array<QString, 5> Dates; // kernel, configuration, GSM, PLC, fifth
    QString Company;
    std::array<QString, 5> Computers; // the first four belong to the first four dates
    std::array<QString, 4> RestartDates;
    std::array<QString, 4> RestartReasons;

private:
    bool putDateField(int index, const QString &text);
    bool putField(int offset, int width, QString &field, const QString &text);

    QByteArray block_;
    bool loaded_ = false;
    ReadCallback read_;
    WriteCallback write_;
    TextSource computerName_;
    TextSource companyName_;
};

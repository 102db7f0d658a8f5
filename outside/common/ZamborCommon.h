#pragma once
// The data-file library that Zambor and Norvik link: two-byte words, packed
// BCD, S-record files, the versions kept in kernel, configuration and GSM
// files, and QOX01 data files. Every function except the BCD conversions
// reports a failure by raising EZamborCommon. The file layouts are described
// in outside/FORMATS.md.
#include "outside/common/SRecord.h"
#include "outside/common/ZamborError.h"

#include <QByteArray>
#include <QString>

// Words as two raw bytes, high byte first (not hex digits).
QByteArray WordToMotorolaHex(quint16 value);
// First byte × 256 + second byte; raises when fewer than two bytes are given.
quint16 HexWordToMotorolaWord(const QByteArray &text);

// Packed BCD. A nibble above 9 still counts as high × 10 + low; values above
// 99 are taken modulo 100. Neither raises.
quint8 BCD2Byte(quint8 bcd);
quint8 Byte2BCD(quint8 value);

// The data bytes of all data records of an S-record file, in file order.
// A missing or unopenable file, and an empty one, give empty data. A corrupt
// file (bad checksum, bad digit, truncated, overlapping) raises ES19Error
// with the file name: its bytes never reach a caller as data.
QByteArray GetDataFromS19File(const QString &fileName);
// The same without raising: false with a message for a corrupt or missing file.
bool TryGetDataFromS19File(const QString &fileName, QByteArray &data, QString *error = nullptr);
// The whole parsed file (header, addresses); raises for missing and corrupt files.
S19Image ReadS19File(const QString &fileName);

// Writes the bytes from address 0 as an S-record file (FormatS19), replacing the
// file in one step. Raises when the file cannot be written.
void MakeS19FileOfData(const QString &fileName, const QByteArray &data);
void MakeS19FileOfDataNew(const QString &fileName, const QByteArray &data);
// The same with a header text in the S0 record (kernel files: KernelS19Header)
// and the data from baseAddress.
void MakeS19FileWithHeader(const QString &fileName, const QByteArray &data, const QByteArray &header,
                           quint32 baseAddress = 0);

// Kernel files carry "KRNL;<version>;<date>" in their S0 header.
QByteArray KernelS19Header(const QString &version, const QString &date);
QString GetKernelVersionFromS19File(const QString &fileName);
void GetKernelVersionAndDateFromS19File(const QString &fileName, QString &version, QString &date);

// Vonta3 configuration and GSM configuration files: structure version, data
// version and the flags byte at the start of the data (Vonta3CfgLayout.h).
void GetCfgVersionFromS19File(const QString &fileName, quint8 &structVersion, quint8 &dataVersion, quint8 &flags);
void GetGSMVersionFromS19File(const QString &fileName, quint8 &structVersion, quint8 &dataVersion, quint8 &flags);

// QOX01 data files hold the data bytes as they are. Loading a missing or
// unreadable file gives empty data; a file above QOX01MaxDataFile raises.
constexpr qint64 QOX01MaxDataFile = 16 * 1024 * 1024;
QByteArray LoadQOX01DataFromFile(const QString &fileName);
void SaveQOX01DataToFile(const QByteArray &data, const QString &fileName);

#pragma once
// The QOX01 reply decoder: a reply payload is first split into its records
// (main records, the sub-records of each 0x80 block, the actual-data groups
// of 0x50) by a pure parser, then the records are handed strictly in order
// to the model, its tasks and the display interfaces. Records stay local
// while they are dispatched: the hybrid-head record opens a modal wait in
// which further replies are decoded by nested calls.
#include "manager/core/qox01/Qox01Displays.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

class IDeviceStatus;
class TLog;
class TQOX01;

struct TQox01Record {
    enum Kind { Main, Sub };
    Kind kind = Main;
    quint8 code = 0;
    // From the code byte, as far as the payload holds them (a record cut
    // short by the end of the payload reads its missing bytes as zero). A
    // 0x50 record holds all its groups; a kernel answer the rest of the payload.
    QByteArray bytes;
    bool operator==(const TQox01Record &) const = default;
};

struct TQox01Parse {
    std::vector<TQox01Record> records;
    // A code that no record has ended the walk: the code and the record
    // that opened it (0 for a main code, 0x80 or 0x50).
    bool unknown = false;
    quint8 unknownCode = 0;
    quint8 unknownOpener = 0;
};

TQox01Parse parseQox01Reply(const QByteArray &payload);

// The two 16-bit float formats: bits 15-12 exponent, bit 11 sign, bits 10-0
// mantissa; value = ±m × 2^e × scale.
inline constexpr double Qox01PeriodScale = 0.00004;
inline constexpr double Qox01BarScale = 0.01;
double Qox01Float(quint16 raw, double scale);
// The value rounded to three decimals, with the decimal comma.
QString Qox01FloatText(quint16 raw, double scale);

// A packed BCD byte with both nibbles 0..9; none otherwise.
std::optional<int> Qox01Bcd(quint8 byte);
// Clock record bytes (second, minute, hour, day of week, day, month, year -
// 2000): the date with its hour and minute, seconds 0; invalid when the
// bytes form no date and time.
QDateTime Qox01ClockDateTime(const QByteArray &sevenBytes);
// Six BCD bytes hour, minute, second, day, month, year - 2000 as the default
// date and time text; "??.??.?? ??:??:??" when they form none.
QString Qox01BcdTimeText(const QByteArray &sixBytes);
// The time the given minutes before the device clock; the invalid-time
// text while no clock has been reported.
QString Qox01MinutesBefore(const QDateTime &clock, int minutes);

// The GSM status sub-record 'U' (code first).
TQox01GsmStatus DecodeQox01GsmRecord(const QByteArray &record);

// The four lists of the actual-data window from the groups of a 0x50
// record (code first): List_AI, List_BI, List_CI, List_HH.
struct TQox01ActualData {
    QList<TQox01Row> ai, bi, ci, hh;
    bool operator==(const TQox01ActualData &) const = default;
};
TQox01ActualData DecodeQox01ActualData(const QByteArray &record, const QDateTime &clock);

// The counter rows of sub-record 0x35 (code first) for List_CI02 and List_CI35.
void DecodeQox01Counters(const QByteArray &record, const QDateTime &clock, QList<TQox01Row> &ci02,
                         QList<TQox01Row> &ci35);

struct TQox01DecoderTargets {
    IQox01StatusDisplay *status = nullptr;
    IQox01TestDisplay *test = nullptr;
    IQox01ActDataDisplay *actData = nullptr;
    IQox01CalibDisplay *calib = nullptr;
    IDeviceStatus *device = nullptr;
};

class TQox01ReplyDecoder {
public:
    TQox01ReplyDecoder(TQOX01 &model, TLog *log);

    // THlavni.DecodeQox01Reply.
    void DecodeQox01Reply(const QByteArray &payload);
    void HandleRecord(const TQox01Record &record);

    TQox01DecoderTargets Targets;
    // The error box of an unknown code (CzMessageDlg by default). Each text
    // is shown once while the device stays present; repeats of the periodic
    // query go to the trace only.
    std::function<void(const QString &text)> ErrorBox;

    static QString UnknownCodeText(quint8 code, quint8 opener);

private:
    void identification(const TQox01Record &record);
    void trace(const QString &text);

    TQOX01 &model_;
    TLog *log_;
    QSet<QString> shownErrors_;
};

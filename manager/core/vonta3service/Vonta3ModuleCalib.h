#pragma once
// The calibration of the analog SPI modules of a Vonta3 (VONAI: 8 current
// inputs, VONAO: 4 current outputs). Each channel keeps an offset (0..255)
// and a scale (256..4095) in the module; the module data record tells, per
// channel, a current, an offset or a scale:
//   first byte bit 7 clear:          a current, 12 bits
//   bit 7 set, low nibble 0:         an offset, the second byte
//   bit 7 set, low nibble not 0:     a scale, low nibble and second byte
// The module answers with offsets after "Y" 03, with scales after "Y" 01
// and with currents after "Y" 00.
#include "manager/core/vonta3service/Vonta3TestView.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

enum class TModuleEntryKind { Current, Offset, Scale };

struct TModuleEntry {
    TModuleEntryKind kind = TModuleEntryKind::Current;
    int value = 0;
    bool operator==(const TModuleEntry &) const = default;
};

struct TModuleChannels {
    quint8 slot = 0;
    quint8 type = 0;
    QList<TModuleEntry> entries; // 8 for a VONAI, 4 for a VONAO
};

// The channels of a VONAI or VONAO record (slot, type, 32 data bytes); none
// for a short record or another type.
std::optional<TModuleChannels> ParseModuleChannels(const QByteArray &thirtyFourBytes);
// 8 for a VONAI, 4 for a VONAO, 0 otherwise.
int ModuleChannelCount(quint8 type);

inline constexpr int ModuleOffsetMax = 255;
inline constexpr int ModuleScaleMin = 256;
inline constexpr int ModuleScaleMax = 4095;

// The command that writes all offsets or all scales of a module: for
// channel k the entry 0x80 + 0x10 x k (ORed with the scale's high 4 bits)
// and the low byte; a VONAO block ends in 8 zero bytes. None unless there
// is one value in range per channel.
enum class TModuleConstant { Offset, Scale };
std::optional<QByteArray> BuildModuleConstants(quint8 type, TModuleConstant kind, quint8 slot,
                                               const QList<int> &values);
// "Y" and the mode: 0x03 offsets, 0x01 scales, 0x00 measuring.
QByteArray ModuleModeRequest(quint8 mode);
inline constexpr quint8 ModuleModeOffsets = 0x03, ModuleModeScales = 0x01, ModuleModeMeasuring = 0x00;

// The row of a channel by its current (hundredths of a mA) and scale:
// at most 0,20 mA calibrated (image 0) unless the scale is 4095 (image 1),
// 10,00 mA or more the scale in progress (3), else the offset (2).
struct TModuleRowState {
    int image = 4;
    QString text;
    bool operator==(const TModuleRowState &) const = default;
};
TModuleRowState ModuleChannelState(int hundredths, int scale);
inline const QString ModuleWaitingText = QStringLiteral("Čeká se na data z modulu ...");

// The choice of a module and its constants, from the records to the
// requests: reading the offsets, then the scales, then back to measuring;
// the currents with the row states while measuring; the written constants
// confirmed by the module's next record. Records of another slot or type
// are ignored.
class TModuleCalibration {
public:
    struct TRow {
        int offset = 0;
        int scale = 0;
        bool offsetKnown = false;
        bool scaleKnown = false;
        int hundredths = 0;        // last current of the module
        bool currentKnown = false;
        int requested = 0;         // VONAO: the current asked for
        TModuleRowState state{4, ModuleWaitingText};
    };
    enum class THint { Main, Offset, Scale };
    struct TOutcome {
        QList<QByteArray> requests;
        bool readingFinished = false; // the jumper may go back in now
        QList<int> changedRows;
        int selectRow = -1;           // a VONAI row that has entered calibration
        std::optional<THint> hint;    // the instruction shown (a record of currents only)
    };

    // A module chosen: every row waits for data, the constants are read.
    void Begin(quint8 slot, quint8 type);
    void Clear();
    bool Active() const { return type_ != 0; }
    quint8 Slot() const { return slot_; }
    quint8 Type() const { return type_; }
    bool Reading() const { return reading_; }
    int RowCount() const { return int(rows_.size()); }
    const TRow &Row(int i) const { return rows_[i]; }
    // Every offset and scale known: the constants may be written.
    bool ConstantsKnown() const;

    // One module data record; outputsVisible: the VONAO panel is shown.
    TOutcome Take(const TModuleChannels &record, bool outputsVisible);

    // The current asked of one VONAO row (0 for the others).
    void SetRequested(int row, int hundredths);
    // "Y" 00, then the output currents of the rows.
    QList<QByteArray> OutputCurrentRequests() const;
    // A constant of one row changed; the command that writes all of the
    // module's constants of that kind and the mode request after it. None
    // while constants are still arriving or one is unknown.
    std::optional<QList<QByteArray>> WriteConstant(int row, TModuleConstant kind, int value);

private:
    quint8 slot_ = 0;
    quint8 type_ = 0;
    bool reading_ = false;
    QList<TRow> rows_;
};

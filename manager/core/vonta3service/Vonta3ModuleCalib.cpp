/*
 * Takes one analog module through reading its constants, measuring and changing them, without
 * sending anything itself: each step returns the requests for the caller to pass on. Begin opens a
 * reading phase in which Take stores the constants and drops currents; a complete set of offsets
 * leads to the request for scales, and a complete set of scales ends the phase. After that,
 * currents drive the row states, and WriteConstant may build a write from the stored rows. The
 * free functions translate between record bytes and values and hold no state.
 */
#include "manager/core/vonta3service/Vonta3ModuleCalib.h"

#include "manager/core/vonta3service/Vonta3Bytes.h"
#include "manager/core/vonta3service/Vonta3Commands.h"

// The 0 for other types doubles as "not supported": parsing and building then give nothing, and
// Begin ends up without rows.
int ModuleChannelCount(quint8 type)
{
    return type == ModuleVONAI ? 8 : type == ModuleVONAO ? 4 : 0;
}

std::optional<TModuleChannels> ParseModuleChannels(const QByteArray &r)
{
    // Two header bytes and 32 data bytes are required even though a VONAI uses only bytes 2..17
    // and a VONAO bytes 2..9.
    if (r.size() < 34)
        return std::nullopt;
    TModuleChannels c;
    c.slot = Vonta3ByteAt(r, 0);
    c.type = Vonta3ByteAt(r, 1);
    const int n = ModuleChannelCount(c.type);
    if (n == 0)
        return std::nullopt;
    for (int k = 0; k < n; ++k) {
        // The channel is given by the position of the byte pair; bits 4 to 6 of the first byte are
        // not evaluated.
        const quint8 first = Vonta3ByteAt(r, 2 + 2 * k), second = Vonta3ByteAt(r, 3 + 2 * k);
        TModuleEntry e;
        if (!(first & 0x80)) {
            e.kind = TModuleEntryKind::Current;
            // For example 0x03 0xE8 gives 3 * 256 + 232 = 1000.
            e.value = (first & 0x0F) * 256 + second;
        } else if ((first & 0x0F) == 0) {
            e.kind = TModuleEntryKind::Offset;
            e.value = second;
        } else {
            e.kind = TModuleEntryKind::Scale;
            e.value = (first & 0x0F) * 256 + second;
        }
        c.entries.append(e);
    }
    return c;
}

std::optional<QByteArray> BuildModuleConstants(quint8 type, TModuleConstant kind, quint8 slot,
                                               const QList<int> &values)
{
    const int n = ModuleChannelCount(type);
    if (n == 0 || values.size() != n)
        return std::nullopt;
    QByteArray block;
    for (int k = 0; k < n; ++k) {
        const int v = values[k];
        // Bits 4 to 6 carry the channel: channel 2 gets 0xA0 and channel 7, the highest, 0xF0.
        const quint8 marker = quint8(0x80 + 0x10 * k);
        if (kind == TModuleConstant::Offset) {
            if (v < 0 || v > ModuleOffsetMax)
                return std::nullopt;
            block += char(marker);
            block += char(v);
        } else {
            // The lower limit keeps the high nibble non-zero, since a zero nibble marks an offset;
            // the upper limit keeps the value out of the channel bits. Scale 1000 (0x3E8) on
            // channel 2 becomes 0xA3 0xE8.
            if (v < ModuleScaleMin || v > ModuleScaleMax)
                return std::nullopt;
            block += char(marker | (v >> 8));
            block += char(v & 0xFF);
        }
    }
    return ModuleCommand(slot, block);
}

QByteArray ModuleModeRequest(quint8 mode)
{
    // The mode is appended as a single char, so the request is two bytes long for mode 0x00 as
    // well.
    return QByteArray(1, 'Y') + char(mode);
}

TModuleRowState ModuleChannelState(int hundredths, int scale)
{
    // Both limits belong to the branch that tests them: 20 is still the idle range, 999 is offset
    // calibration and 1000 already scale calibration. The scale matters only in the idle range.
    if (hundredths <= 20) {
        if (scale != ModuleScaleMax)
            return {0, QStringLiteral("Kalibrováno.")};
        return {1, QStringLiteral("Nekalibrováno !")};
    }
    if (hundredths >= 1000)
        return {3, QStringLiteral("Kalibrace MĚŘÍTKA, postupujte dle instrukcí ...")};
    return {2, QStringLiteral("Kalibrace OFFSETU, postupujte dle instrukcí ...")};
}

void TModuleCalibration::Begin(quint8 slot, quint8 type)
{
    slot_ = slot;
    type_ = type;
    reading_ = true;
    // Fresh rows drop the constants of the previous module, so ConstantsKnown stays false until
    // this one has delivered its own.
    rows_ = QList<TRow>(ModuleChannelCount(type));
}

void TModuleCalibration::Clear()
{
    slot_ = 0;
    type_ = 0;
    reading_ = false;
    rows_.clear();
}

bool TModuleCalibration::ConstantsKnown() const
{
    // Without this test the loop would find nothing missing in an empty list and report the
    // constants as known.
    if (rows_.isEmpty())
        return false;
    for (const TRow &r : rows_)
        if (!r.offsetKnown || !r.scaleKnown)
            return false;
    return true;
}

TModuleCalibration::TOutcome TModuleCalibration::Take(const TModuleChannels &record, bool outputsVisible)
{
    TOutcome out;
    // The size test lets the loop below index entries and rows_ with the same k.
    if (!Active() || record.slot != slot_ || record.type != type_ || record.entries.size() != rows_.size())
        return out;
    int offsets = 0, scales = 0;
    for (int k = 0; k < rows_.size(); ++k) {
        TRow &row = rows_[k];
        const TModuleEntry &e = record.entries[k];
        switch (e.kind) {
        case TModuleEntryKind::Offset:
            row.offset = e.value;
            row.offsetKnown = true;
            ++offsets;
            out.changedRows.append(k);
            break;
        case TModuleEntryKind::Scale:
            row.scale = e.value;
            row.scaleKnown = true;
            ++scales;
            out.changedRows.append(k);
            break;
        case TModuleEntryKind::Current: {
            // Currents are skipped while constants are being read, so a row is not judged by a
            // scale that is still unknown.
            if (reading_)
                break;
            row.hundredths = ModuleCurrentHundredths(e.value);
            row.currentKnown = true;
            const TModuleRowState before = row.state;
            row.state = ModuleChannelState(row.hundredths, row.scale);
            out.changedRows.append(k);
            // Only a change of image selects a row, so repeated records in the same state do not
            // select it again; a step from 2 to 3 counts as a change. If several rows change in
            // one record, the last one wins.
            if (type_ == ModuleVONAI && (row.state.image == 2 || row.state.image == 3) && before.image != row.state.image)
                out.selectRow = k;
            break;
        }
        }
    }
    if (offsets == 0 && scales == 0 && !reading_) {
        out.hint = THint::Main;
        // The search runs from the last row and stops at the first hit, so with row 1 in offset
        // and row 5 in scale calibration the hint is Scale.
        for (int k = int(rows_.size()) - 1; k >= 0; --k) {
            const int image = rows_[k].state.image;
            if (image == 2 || image == 3) {
                out.hint = image == 2 ? THint::Offset : THint::Scale;
                break;
            }
        }
    }
    const bool aoResend = outputsVisible && type_ == ModuleVONAO;
    // Only a record with an offset in every channel moves the sequence on; a mixed one updates its
    // rows but sends nothing.
    if (offsets == rows_.size()) {
        if (reading_) {
            out.requests.append(ModuleModeRequest(ModuleModeScales));
        } else {
            out.requests.append(ModuleModeRequest(ModuleModeMeasuring));
            // The measuring request is already in the list, so mid(1) takes just the output
            // currents from the pair.
            if (aoResend)
                out.requests.append(OutputCurrentRequests().mid(1));
        }
    }
    if (scales == rows_.size()) {
        out.requests.append(ModuleModeRequest(ModuleModeMeasuring));
        if (aoResend)
            out.requests.append(OutputCurrentRequests().mid(1));
        if (reading_) {
            // Cleared only after a full set of scales; from the next record on, currents are
            // accepted and WriteConstant is no longer held back by the reading phase.
            reading_ = false;
            out.readingFinished = true;
        }
    }
    return out;
}

void TModuleCalibration::SetRequested(int row, int hundredths)
{
    // A row outside the list sets every request to 0.
    for (int k = 0; k < rows_.size(); ++k)
        rows_[k].requested = k == row ? hundredths : 0;
}

QList<QByteArray> TModuleCalibration::OutputCurrentRequests() const
{
    std::array<int, 4> currents{};
    for (int k = 0; k < 4 && k < rows_.size(); ++k)
        currents[k] = rows_[k].requested;
    return {ModuleModeRequest(ModuleModeMeasuring), ModuleOutputCurrentsCommand(slot_, currents)};
}

std::optional<QList<QByteArray>> TModuleCalibration::WriteConstant(int row, TModuleConstant kind, int value)
{
    // Every channel is rewritten, so an offset not yet read would go out as its default 0, which
    // is a valid value and would replace the module's own.
    if (!Active() || reading_ || row < 0 || row >= rows_.size() || !ConstantsKnown())
        return std::nullopt;
    QList<int> values;
    for (int k = 0; k < rows_.size(); ++k) {
        const TRow &r = rows_[k];
        values.append(k == row ? value : kind == TModuleConstant::Offset ? r.offset : r.scale);
    }
    // The range check happens here, before the rows are touched: a refused value leaves the stored
    // constants as they were.
    const std::optional<QByteArray> command = BuildModuleConstants(type_, kind, slot_, values);
    if (!command)
        return std::nullopt;
    // Stored at once, so that a second write before the module's answer already includes this
    // value.
    if (kind == TModuleConstant::Offset)
        rows_[row].offset = value;
    else
        rows_[row].scale = value;
    // The module answers with its offsets (VONAO scales: with its scales),
    // which confirm the write and return it to measuring.
    const quint8 mode = type_ == ModuleVONAO && kind == TModuleConstant::Scale ? ModuleModeScales : ModuleModeOffsets;
    return QList<QByteArray>{*command, ModuleModeRequest(mode)};
}

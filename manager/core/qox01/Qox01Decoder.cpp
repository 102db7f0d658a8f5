/*
 * Splits a QOX01 reply into records and turns them into model updates and display calls.
 * parseQox01Reply works out from the code how many bytes belong to a record and stops at the first
 * code whose length it does not know. DecodeQox01Reply then passes the records in payload order to
 * HandleRecord, which uses the pure decoding functions for the longer ones. That order matters: a
 * clock record stores the device clock in the model, and later records count their "minutes ago"
 * values back from it. A display target may be null; its output is then skipped while the model is
 * still updated.
 */
#include "manager/core/qox01/Qox01Decoder.h"

#include "manager/core/log/Log.h"
#include "manager/core/qox01/Qox01Area.h"
#include "manager/core/qox01/Qox01Model.h"
#include "manager/core/vonta3/Vonta3Displays.h"
#include "outside/common/ZamborCommon.h"
#include "platform/locale/CzechFormats.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/Numbers.h"

#include <cmath>

namespace {

// Kept apart from 0, which means an unknown code. The parser has to test for both before it adds a
// length to its position.
constexpr int kRest = -1; // the rest of the payload
const QString kInvalidTime = QStringLiteral("??.??.?? ??:??:??");

// An index outside the array reads as 0, so the decoders below can use fixed offsets on a record
// cut short without checking its length first.
quint8 b(const QByteArray &r, int i)
{
    return i >= 0 && i < r.size() ? static_cast<quint8>(r[i]) : 0;
}

// High byte first: 0x01 0x2C gives 300. With the second byte missing, 0x01 alone gives 256.
quint16 w(const QByteArray &r, int i)
{
    return quint16((b(r, i) << 8) | b(r, i + 1));
}

quint32 dw(const QByteArray &r, int i)
{
    return (quint32(w(r, i)) << 16) | w(r, i + 2);
}

// Used both for the length of a sub-record and for its dispatch, so a code added here is taken to
// the end of the payload and also reaches the kernel writer.
bool isKernelAnswer(quint8 code)
{
    return code == 0xB6 || (code >= 0xE0 && code <= 0xE3) || code == 0xE6 || code == 0xE7;
}

// The end of `count` zero-ended texts starting at `from` (past the last zero).
int afterTexts(const QByteArray &p, int from, int count)
{
    int at = from;
    for (int i = 0; i < count && at < p.size(); ++i) {
        const qsizetype zero = p.indexOf('\0', at);
        // A text without its closing zero runs to the end of the payload. The result is then the
        // payload size, and the caller's walk ends there.
        at = zero < 0 ? int(p.size()) : int(zero) + 1;
    }
    return at;
}

// The length of a sub-record at `at`, code included; 0 for an unknown code.
int subLength(const QByteArray &p, int at)
{
    const quint8 code = b(p, at);
    switch (code) {
    case 0x10: case 0x11: case 0x14: case 0x16: case 0x20: case 0x21: case 0x24:
    case 0x40: case 0x41: case 0xB4: case 0xFD: case 0xFE:
    case 'E': case 'F': case 'Q': case 'R':
        return 1;
    case 0x15: case 0x17:
        return 2;
    case 0x25:
        return 13;
    case 0x35:
        return 85;
    case 'W':
        return 8;
    case 'U':
        // The 24 bytes before the text are the code and the fixed fields that DecodeQox01GsmRecord
        // reads; the text is the operator name.
        return afterTexts(p, at + 24, 1) - at;
    case 'a':
        // The five texts start after the code and one state byte, the same layout that
        // identification() reads.
        return afterTexts(p, at + 2, 5) - at;
    case 'p': case 'q': case 's':
        // The area length does not count the code byte, hence the 1. The bytes after the code are
        // passed on because the length may depend on them.
        return 1 + Qox01AreaAnswerLength(code, p.mid(at + 1));
    default:
        return isKernelAnswer(code) ? kRest : 0;
    }
}

// The length of an actual-data group at `at`; 0 for a kind 0x40 or above.
int groupLength(const QByteArray &p, int at)
{
    const quint8 g = b(p, at);
    // For kinds 0, 2 and 3 the low nibble counts the items: 0x23 is kind 2 with three items, 1 +
    // 14 * 3 = 43 bytes. For kind 1 it is a number shown in the caption, and the count of 3-byte
    // entries stands in the third byte.
    const int n = g & 0x0F;
    switch (g >> 4) {
    case 0:
        return 1 + 10 * n;
    case 1:
        return 3 + 3 * b(p, at + 2);
    case 2:
        return 1 + 14 * n;
    case 3:
        return 1 + 18 * n;
    default:
        return 0;
    }
}

// The codes 0x50 and 0x80 are missing here because the parser walks their contents itself. 0xFF
// must stay: the byte that closes such a block is left in place by the inner walks and is then
// taken as a one-byte main record.
int mainLength(quint8 code)
{
    switch (code) {
    case 0x10:
        return 7;
    case 0x11:
        return 16;
    case 0x20:
        return 8;
    case 0xFD: case 0xFE: case 0xFF:
        return 1;
    default:
        return 0;
    }
}

QString num(qint64 v)
{
    return QString::number(v);
}

} // namespace

// --- pure parts -------------------------------------------------------------------

TQox01Parse parseQox01Reply(const QByteArray &p)
{
    TQox01Parse out;
    const int size = int(p.size());
    auto unknown = [&](quint8 code, quint8 opener) {
        out.unknown = true;
        out.unknownCode = code;
        out.unknownOpener = opener;
    };
    // Each pass either moves forward by at least one byte or returns, so the walk ends for any
    // payload. A length may carry the position past the end; the loop conditions then stop it.
    int pos = 0;
    while (pos < size) {
        const quint8 code = b(p, pos);
        if (code == 0x80) {
            ++pos;
            while (pos < size && b(p, pos) != 0xFF) {
                const int len = subLength(p, pos);
                // Without a length the start of the next record cannot be found, so the walk ends
                // here. The records collected so far are kept and still get dispatched.
                if (len == 0) {
                    unknown(b(p, pos), 0x80);
                    return out;
                }
                if (len == kRest) {
                    out.records.push_back({TQox01Record::Sub, b(p, pos), p.mid(pos)});
                    return out; // nothing after a kernel answer is decoded
                }
                // mid() cuts at the end of the payload, so the last record may hold fewer bytes
                // than its length says.
                out.records.push_back({TQox01Record::Sub, b(p, pos), p.mid(pos, len)});
                pos += len;
            }
        } else if (code == 0x50) {
            int at = pos + 1;
            bool bad = false;
            while (at < size && b(p, at) != 0xFF) {
                const int len = groupLength(p, at);
                if (len == 0) {
                    bad = true;
                    break;
                }
                at += len;
            }
            // The record is stored before the unknown kind is reported, so the groups ahead of it
            // still reach the display. The position may have passed the end through a group cut
            // short, hence the qMin.
            out.records.push_back({TQox01Record::Main, code, p.mid(pos, qMin(at, size) - pos)});
            if (bad) {
                unknown(b(p, at), 0x50);
                return out;
            }
            // This leaves the position on the closing 0xFF or at the end of the payload.
            pos = at;
        } else {
            const int len = mainLength(code);
            if (len == 0) {
                unknown(code, 0);
                return out;
            }
            out.records.push_back({TQox01Record::Main, code, p.mid(pos, len)});
            pos += len;
        }
    }
    return out;
}

// The sign is a separate bit, so the mantissa is not in two's complement. For example 0x2864 has
// exponent 2, the sign bit set and mantissa 100; at scale 0.01 that is -100 * 4 * 0.01 = -4.
double Qox01Float(quint16 raw, double scale)
{
    const int e = raw >> 12;
    const bool negative = raw & 0x0800;
    const int m = raw & 0x07FF;
    return (negative ? -1.0 : 1.0) * m * std::ldexp(1.0, e) * scale;
}

QString Qox01FloatText(quint16 raw, double scale)
{
    return platform::FormatFixed(Qox01Float(raw, scale), 3);
}

std::optional<int> Qox01Bcd(quint8 byte)
{
    // 0x59 passes and gives 59, while 0x5A is refused because its low nibble is 10.
    if ((byte >> 4) > 9 || (byte & 0x0F) > 9)
        return std::nullopt;
    return int(BCD2Byte(byte));
}

QDateTime Qox01ClockDateTime(const QByteArray &r)
{
    if (r.size() < 7)
        return {};
    std::optional<int> v[7];
    for (int i = 0; i < 7; ++i) {
        // The day of week at index 3 must be valid BCD too, although it is not used for the date.
        v[i] = Qox01Bcd(b(r, i));
        if (!v[i])
            return {};
    }
    const QDate date(2000 + *v[6], *v[5], *v[4]);
    const QTime time(*v[2], *v[1], 0);
    // The seconds are range-checked but not kept. Bytes that are all zero fail here, since month 0
    // and day 0 are no date.
    if (!date.isValid() || !time.isValid() || *v[0] > 59)
        return {};
    return QDateTime(date, time);
}

QString Qox01BcdTimeText(const QByteArray &r)
{
    if (r.size() < 6)
        return kInvalidTime;
    std::optional<int> v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = Qox01Bcd(b(r, i));
        if (!v[i])
            return kInvalidTime;
    }
    // The order differs from the clock record: here the hour comes first, and there is no day of
    // week.
    const QDate date(2000 + *v[5], *v[4], *v[3]);
    const QTime time(*v[0], *v[1], *v[2]);
    if (!date.isValid() || !time.isValid())
        return kInvalidTime;
    return platform::DateTimeToStr(QDateTime(date, time));
}

QString Qox01MinutesBefore(const QDateTime &clock, int minutes)
{
    if (!clock.isValid())
        return kInvalidTime;
    // The minutes come from 16-bit fields, so a time can lie up to 65535 minutes, about 45 days,
    // before the clock. 0 minutes gives the clock itself.
    return platform::DateTimeToStr(clock.addSecs(-60LL * minutes));
}

TQox01GsmStatus DecodeQox01GsmRecord(const QByteArray &r)
{
    TQox01GsmStatus s;
    const quint8 signal = b(r, 1);
    // 99 is a marker and not a level, so it must be caught before the dBm formula. The bar is set
    // to 0 for it.
    if (signal == 99) {
        s.noSignal = true;
        s.signal = 0;
        s.signalText = QStringLiteral("Žádný sig.");
    } else {
        s.signal = signal;
        // A signal of 15 gives -113 + 2 * 15 = -83 dBm.
        const double dbm = -113.0 + 2.0 * signal;
        s.signalText = platform::FloatToStr(std::round(dbm * 10.0) / 10.0) + QStringLiteral(" dBm");
    }
    const quint8 flags = b(r, 2);
    s.powerOn = flags & 0x01;
    s.connected = flags & 0x02;
    s.pinOk = flags & 0x04;
    s.registered = flags & 0x08;
    s.csaSet = flags & 0x10;
    s.ring = flags & 0x20;
    switch (b(r, 3)) {
    case 2:
        s.sentReason = QStringLiteral("Restart stanice");
        break;
    case 4:
        s.sentReason = QStringLiteral("Periodická komunikace");
        break;
    case 8:
        s.sentReason = QStringLiteral("Vznik alarmu");
        break;
    case 16:
        s.sentReason = QStringLiteral("Odpověď na příchozí SMS");
        break;
    default:
        s.sentReason = QStringLiteral("Neznámý důvod ...");
        break;
    }
    // The reported code is the index, so the order of the texts must not change. Codes from 6 up
    // have no entry and get the fallback text below.
    static const char16_t *const registration[] = {
        u"Nepřihlášen, nevyhledává operátora", u"Modem přihlášen do domácí sítě",
        u"Nepřihlášen, probíha hledání operátora", u"Registrace do sítě odmítnuta",
        u"Neznámá registrace", u"Modem přihlášen přes ROAMING"};
    const quint8 reg = b(r, 4);
    s.registration = reg < 6 ? QString::fromUtf16(registration[reg]) : QStringLiteral("Neznámý status ...");
    s.sendDelay = num(b(r, 5)) + QStringLiteral(" min");
    s.switchOffDelay = num(b(r, 6)) + QStringLiteral(" min");
    s.nextCommunication = num(w(r, 7)) + QStringLiteral(" min");
    s.receivedSms = num(b(r, 9));
    s.sentSms = num(w(r, 10));
    // Bytes missing from a short record are filled with zeros. If the month is among them, the
    // result is the invalid-time text.
    s.lastInTime = Qox01BcdTimeText(r.mid(12, 6).leftJustified(6, '\0'));
    s.lastOutTime = Qox01BcdTimeText(r.mid(18, 6).leftJustified(6, '\0'));
    QByteArray name = r.mid(24);
    // The name ends at its zero, or at the end of the record when the zero is missing.
    const qsizetype zero = name.indexOf('\0');
    if (zero >= 0)
        name.truncate(zero);
    s.operatorName = platform::cp1250::decode(name);
    return s;
}

TQox01ActualData DecodeQox01ActualData(const QByteArray &r, const QDateTime &clock)
{
    TQox01ActualData d;
    auto minMax = [&](QList<TQox01Row> &list, const QString &caption, const QString &value, int at) {
        // The minutes are read at the given offset and counted back from the clock. While the
        // clock is invalid, the row still appears, with the invalid-time text.
        list.append({caption, value, Qox01MinutesBefore(clock, w(r, at))});
    };
    int pos = 1;
    while (pos < r.size() && b(r, pos) != 0xFF) {
        const quint8 g = b(r, pos);
        const int n = g & 0x0F;
        // The same length function as in the parser keeps both walks in step. A record from the
        // parser already ends before an unknown kind; the check below also stops the loop for
        // records built elsewhere.
        const int len = groupLength(r, pos);
        if (len == 0)
            break;
        const int at = pos + 1;
        switch (g >> 4) {
        case 0:
            for (int i = 0; i < n; ++i) {
                // One item is 10 bytes: value, minimum, its minutes, maximum, its minutes, two
                // bytes each. The numbering starts at AI0 in each group.
                const int o = at + 10 * i;
                const QString ai = QStringLiteral("AI") + num(i);
                // Only the low ten bits of the current value are shown, while minimum and maximum
                // are shown whole.
                d.ai.append({ai + QStringLiteral(" - VAL"), num(w(r, o) & 0x03FF), {}});
                minMax(d.ai, ai + QStringLiteral(" - MIN"), num(w(r, o + 2)), o + 4);
                minMax(d.ai, ai + QStringLiteral(" - MAX"), num(w(r, o + 6)), o + 8);
            }
            break;
        case 1: {
            d.bi.append({QStringLiteral("BI") + num(n) + QStringLiteral(" - VAL"),
                         QStringLiteral("0x") + QStringLiteral("%1").arg(b(r, at), 2, 16, QChar('0')).toUpper(), {}});
            const int count = b(r, at + 1);
            for (int k = 0; k < count; ++k) {
                const int o = at + 2 + 3 * k;
                // The high nibble numbers the input and a non-zero low nibble means alarm: 0x31
                // gives "BI3 - ALARM" with True. The two bytes after it are the minutes.
                const quint8 entry = b(r, o);
                minMax(d.bi, QStringLiteral("BI") + num(entry >> 4) + QStringLiteral(" - ALARM"),
                       (entry & 0x0F) ? QStringLiteral("True") : QStringLiteral("False"), o + 1);
            }
            break;
        }
        case 2:
            for (int i = 0; i < n; ++i) {
                const int o = at + 14 * i;
                const QString ci = QStringLiteral("CI") + num(i);
                d.ci.append({ci + QStringLiteral(" - Period VAL"), Qox01FloatText(w(r, o), Qox01PeriodScale), {}});
                minMax(d.ci, ci + QStringLiteral(" - Period MIN"), Qox01FloatText(w(r, o + 2), Qox01PeriodScale), o + 4);
                minMax(d.ci, ci + QStringLiteral(" - Period MAX"), Qox01FloatText(w(r, o + 6), Qox01PeriodScale), o + 8);
                // The top five bits of the four-byte value are masked off before it is shown.
                d.ci.append({ci + QStringLiteral(" - Value"), num(dw(r, o + 10) & 0x07FFFFFF), {}});
            }
            break;
        case 3:
            for (int i = 0; i < n; ++i) {
                // An item has the same first 10 bytes as a counter item, but on the bar scale,
                // followed by two four-byte totals instead of one.
                const int o = at + 18 * i;
                const QString hh = QStringLiteral("HH") + num(i);
                d.hh.append({hh + QStringLiteral(" - Prut. VAL"), Qox01FloatText(w(r, o), Qox01BarScale), {}});
                minMax(d.hh, hh + QStringLiteral(" - Prut. MIN"), Qox01FloatText(w(r, o + 2), Qox01BarScale), o + 4);
                minMax(d.hh, hh + QStringLiteral(" - Prut. MAX"), Qox01FloatText(w(r, o + 6), Qox01BarScale), o + 8);
                d.hh.append({hh + QStringLiteral(" - TAM"), num(dw(r, o + 10) & 0x07FFFFFF), {}});
                d.hh.append({hh + QStringLiteral(" - ZPET"), num(dw(r, o + 14) & 0x07FFFFFF), {}});
            }
            break;
        default:
            break;
        }
        pos += len;
    }
    return d;
}

void DecodeQox01Counters(const QByteArray &r, const QDateTime &clock, QList<TQox01Row> &ci02, QList<TQox01Row> &ci35)
{
    ci02.clear();
    ci35.clear();
    for (int n = 0; n < 6; ++n) {
        QList<TQox01Row> &list = n < 3 ? ci02 : ci35;
        // Six blocks of 14 bytes follow the code, which makes the 85 bytes given by subLength.
        // Counter 3, for example, starts at 1 + 14 * 3 = 43.
        const int o = 1 + 14 * n;
        const QString ci = QStringLiteral("CI") + num(n);
        list.append({ci + QStringLiteral(" - Perioda"), Qox01FloatText(w(r, o), Qox01PeriodScale), {}});
        list.append({ci + QStringLiteral(" - Min. perioda"), Qox01FloatText(w(r, o + 2), Qox01PeriodScale),
                     Qox01MinutesBefore(clock, w(r, o + 4))});
        list.append({ci + QStringLiteral(" - Max. perioda"), Qox01FloatText(w(r, o + 6), Qox01PeriodScale),
                     Qox01MinutesBefore(clock, w(r, o + 8))});
        list.append({ci + QStringLiteral(" - Hodnota"), num(dw(r, o + 10)), {}});
        // An empty row separates the counters within a list; the last one of each list, 2 and 5,
        // gets none.
        if (n == 0 || n == 1 || n == 3 || n == 4)
            list.append(TQox01Row{});
    }
}

// --- dispatch ----------------------------------------------------------------------

TQox01ReplyDecoder::TQox01ReplyDecoder(TQOX01 &model, TLog *log) : model_(model), log_(log)
{
    ErrorBox = [](const QString &text) { CzMessageDlg(text, CzError, CzOk); };
    // A change of presence in either direction clears the set, so a device that comes back can
    // show its error box again. The handler uses this decoder, which therefore has to exist for as
    // long as the model can send the signal.
    QObject::connect(&model_, &TQOX01::OnPresentChanged, &model_, [this](TQOX01 *, bool) { shownErrors_.clear(); });
}

QString TQox01ReplyDecoder::UnknownCodeText(quint8 code, quint8 opener)
{
    const auto hex = [](quint8 v) { return QStringLiteral("%1").arg(v, 2, 16, QChar('0')).toUpper(); };
    QString where = opener == 0 ? QStringLiteral(" v hlavním datagramu.")
                                : QStringLiteral(" v poddatagramu:") + hex(opener);
    return QStringLiteral("Přijat neznámý kód: 0x") + hex(code) + where + QStringLiteral("\r\n")
        + QStringLiteral("Zpracování dat zastaveno, pokud se tato chyba opakuje, kontaktujte autora programu.");
}

void TQox01ReplyDecoder::trace(const QString &text)
{
    if (log_)
        log_->AddCommText(text);
}

void TQox01ReplyDecoder::DecodeQox01Reply(const QByteArray &payload)
{
    trace(QStringLiteral("QOX01Dtg> Zahájeno zpracování přijatých dat..."));
    // The payload is split completely before the first record is handled, so an unknown code is
    // reported after the records in front of it have taken effect.
    const TQox01Parse parse = parseQox01Reply(payload);
    for (const TQox01Record &r : parse.records)
        HandleRecord(r);
    if (parse.unknown) {
        const QString text = UnknownCodeText(parse.unknownCode, parse.unknownOpener);
        // The periodic query would raise the same box every few hundred ms.
        if (!shownErrors_.contains(text)) {
            // The text is stored before the box opens. Should further replies be decoded while it
            // is open, they find the text here and go to the trace.
            shownErrors_.insert(text);
            if (ErrorBox)
                ErrorBox(text);
        } else {
            trace(text);
        }
        return;
    }
    trace(QStringLiteral("QOX01Dtg> Ukončeno zpracování přijatých dat."));
}

void TQox01ReplyDecoder::identification(const TQox01Record &record)
{
    const QByteArray &r = record.bytes;
    // Any value other than 1, or a missing byte, counts as not running.
    model_.SetKernelRunning(b(r, 1) == 1);
    QString texts[5];
    int at = 2;
    // Texts that a short record does not hold stay empty.
    for (QString &t : texts) {
        if (at >= r.size())
            break;
        qsizetype zero = r.indexOf('\0', at);
        if (zero < 0)
            zero = r.size();
        t = platform::cp1250::decode(r.mid(at, zero - at));
        at = int(zero) + 1;
    }
    TQOX01_IDN idn{texts[0], texts[1], texts[2], texts[3], texts[4]};
    // Read before the new identification is stored, so it tells the state in which the answer
    // arrived. A busy model still takes the identification, but the device is not told that it was
    // received.
    const bool busy = model_.IsBusy();
    model_.SetIdentification(idn);
    if (Targets.device && !busy)
        Targets.device->SetIdentificationReceived(true);
    model_.SetIdentificationAnswered(true);
    // Called last, so that the status is worked out from the stored identification and the
    // answered flag.
    if (Targets.device)
        Targets.device->UpdateDeviceStatus();
}

void TQox01ReplyDecoder::HandleRecord(const TQox01Record &record)
{
    const QByteArray &r = record.bytes;
    // The kind must be checked first because codes repeat with other meanings: 0x20 is the clock
    // as a main record, but a power state as a sub-record.
    if (record.kind == TQox01Record::Main) {
        switch (record.code) {
        case 0x10:
            if (Targets.status) {
                // The lamps are named by bit weight, so bit 7 is StatLED_St1_128. In the second
                // byte only bits 7 to 4 have lamps.
                for (int bit = 7; bit >= 0; --bit)
                    Targets.status->SetLed(QStringLiteral("StatLED_St1_") + num(1 << bit), b(r, 1) & (1 << bit));
                for (int bit = 7; bit >= 4; --bit)
                    Targets.status->SetLed(QStringLiteral("StatLED_St2_") + num(1 << bit), b(r, 2) & (1 << bit));
            }
            break;
        case 0x20: {
            const QByteArray seven = r.mid(1, 7).leftJustified(7, '\0');
            // The display gets the raw bytes even when they form no valid time.
            if (Targets.test)
                Targets.test->ShowDeviceClock(seven);
            const QDateTime clock = Qox01ClockDateTime(seven);
            if (clock.isValid())
                model_.SetDeviceClock(clock); // an invalid record keeps the clock
            break;
        }
        case 0x50:
            if (Targets.actData) {
                // Uses the clock as last stored, which may come from an earlier record of the same
                // reply.
                const TQox01ActualData d = DecodeQox01ActualData(r, model_.DeviceClock());
                Targets.actData->SetList(QStringLiteral("List_AI"), d.ai);
                Targets.actData->SetList(QStringLiteral("List_BI"), d.bi);
                Targets.actData->SetList(QStringLiteral("List_CI"), d.ci);
                Targets.actData->SetList(QStringLiteral("List_HH"), d.hh);
            }
            break;
        case 0xFE:
            model_.CancelWaits();
            break;
        default:
            break;
        }
        return;
    }
    auto power = [&](const char *name, bool on) {
        if (Targets.test)
            Targets.test->SetPowerStat(QString::fromLatin1(name), on);
    };
    switch (record.code) {
    case 0x10: case 0x11:
        // The codes come in pairs: the even one switches the state off and the odd one on. The two
        // pairs below work the same way.
        power("BIPwrStat", record.code == 0x11);
        break;
    case 0x20: case 0x21:
        power("AIPwrStat", record.code == 0x21);
        break;
    case 0x40: case 0x41:
        power("HHPwrStat", record.code == 0x41);
        break;
    case 0x15:
        if (Targets.test)
            for (int bit = 7; bit >= 0; --bit)
                Targets.test->SetLed(QStringLiteral("LED_BI") + num(bit), b(r, 1) & (1 << bit));
        break;
    case 0x17:
        if (Targets.test) {
            Targets.test->SetLastOutputByte(b(r, 1));
            for (int bit = 3; bit >= 0; --bit)
                Targets.test->SetLed(QStringLiteral("LED_BO") + num(bit), b(r, 1) & (1 << bit));
        }
        break;
    case 0x25: {
        static const char *const labels[] = {"LAB_AI0", "LAB_AI1", "LAB_AI2", "LAB_AI3", "LAB_EXT", "LAB_Batt"};
        static const double full[] = {10, 10, 10, 10, 15, 5};
        for (int i = 0; i < 6; ++i) {
            const quint16 raw = w(r, 1 + 2 * i);
            // The raw value is scaled so that 1023 gives the full value: 512 on a channel with 10
            // shows about 5.00. The calibration display below gets the unscaled number.
            if (Targets.test)
                Targets.test->SetLabel(QString::fromLatin1(labels[i]), platform::FormatFixed(raw * full[i] / 1023.0, 2));
            if (Targets.calib)
                Targets.calib->SetChannelRaw(i, raw);
        }
        break;
    }
    case 0x35:
        if (Targets.test) {
            QList<TQox01Row> ci02, ci35;
            DecodeQox01Counters(r, model_.DeviceClock(), ci02, ci35);
            Targets.test->SetCounterLists(ci02, ci35);
        }
        break;
    case 'E':
        model_.WaitForHybridHeads(true);
        break;
    case 'F':
        model_.WaitForHybridHeads(false);
        break;
    case 'Q': case 'R':
        // While the display holds its state, the reported one is dropped, not stored for later.
        if (Targets.calib && !Targets.calib->CalibStatHeld())
            Targets.calib->SetCalibStat(record.code == 'Q');
        break;
    case 'U':
        if (Targets.status)
            Targets.status->ShowGsmStatus(DecodeQox01GsmRecord(r));
        break;
    case 'W':
        if (Targets.actData) {
            Targets.actData->SetLabel(QStringLiteral("LAB_NextMeasTim"), num(b(r, 1)) + QStringLiteral(" min"));
            // The elapsed time is the period less the time remaining: a period of 15 with 4 to go
            // shows 11 min.
            Targets.actData->SetLabel(QStringLiteral("LAB_PrevMeasTim"),
                                      num(int(b(r, 2)) - int(b(r, 1))) + QStringLiteral(" min"));
            Targets.actData->SetLabel(QStringLiteral("LAB_MeasPeriod"), num(b(r, 2)) + QStringLiteral(" min"));
        }
        break;
    case 'a':
        identification(record);
        break;
    case 'p': case 'q': case 's':
        // The area gets the bytes without the code, while the kernel writer below gets the record
        // with it.
        model_.Area().HandleReply(record.code, r.mid(1));
        break;
    case 0xFE:
        model_.CancelWaits();
        break;
    default:
        // Sub-records such as 0x14 or 0xB4 have a length but no action. They end up here and are
        // passed over.
        if (isKernelAnswer(record.code))
            model_.KernelWriter().HandleReply(r);
        break;
    }
}

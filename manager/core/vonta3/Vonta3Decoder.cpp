/*
 * Turns reply payloads of the device into records and passes their values to the displays in
 * Targets, the model and the channel. DecodeVonta3Reply splits an 'E' payload with
 * parseVonta3Reply and hands the records in payload order to HandleRecord, which picks the
 * receivers by the code byte; other 0xCD payloads go whole to the debugger. Identification,
 * status, kernel state and errors have their own handlers because they also change the model or
 * the request queue. Targets may be null, so each is tested before use. Record order matters: the
 * kernel state must have been answered before an identification can select the area-transfer flag.
 */
#include "manager/core/vonta3/Vonta3Decoder.h"

#include "manager/core/log/Log.h"
#include "manager/core/vonta3/Vonta3Channel.h"
#include "manager/core/vonta3/Vonta3Model.h"
#include "manager/core/vonta3/Vonta3VersionLists.h"
#include "platform/locale/CzechFormats.h"
#include "platform/text/Cp1250.h"
#include "shared/util/Numbers.h"

#include <cmath>

namespace {

// The markers are negative so that they cannot be taken for a byte count or for 0, the unknown
// code.
constexpr int kRest = -1;   // the rest of the payload
constexpr int kIdent = -2;  // five LF-ended lines
constexpr int kGsm = -3;    // 19 bytes and three zero-ended texts

// The length of a record, code byte included; 0 for a code no record has.
int recordLength(quint8 code)
{
    // The parser steps from record to record by these lengths alone, so a wrong one shifts
    // everything after it. Codes that HandleRecord ignores, such as 'V' or 'Y', need their entry
    // too, or parsing would stop at them.
    switch (code) {
    case 0x11:
        return 3;
    case 0x13: case 0x14: case 0x15: case 0x16: case 0x17: case 0x18:
        return 3;
    case '/':
        return 2;
    case '6':
        return 4;
    case '7': case '8':
        return 9;
    case '9': case ':': case ';': case '<':
        return 2;
    case '=': case '>': case '?': case '@': case 'A': case 'B': case 'C': case 'D': case 'E':
        return 2;
    case 'F': case 'G':
        return 3;
    case 'H': case 'N': case 'Q': case 'R': case 'S': case 'T': case 'U':
        return 2;
    case 'V': case '[': case 'f': case 'i': case 'r':
        return 2;
    case 'X':
        return 16;
    case 'Y':
        return 1;
    case 'Z':
        return 35;
    case '\\':
        return kGsm;
    case ']':
        return 2;
    case 'e':
        return kIdent;
    case 'g':
        return 5;
    case 'j': case 'k': case 'z': case '{':
        return kRest;
    case 'm':
        return 2;
    case 'n':
        return 2;
    case 'o':
        return 3;
    case 'p': case 's': case 'y':
        return 2;
    default:
        return 0;
    }
}

// An index outside the record reads as 0, so the handlers need no length checks of their own.
quint8 b(const QByteArray &r, int i)
{
    return i >= 0 && i < r.size() ? static_cast<quint8>(r[i]) : 0;
}

// Takes bytes i and i + 1; one that is missing counts as 0.
quint16 w(const QByteArray &r, int i)
{
    return MakeWord(b(r, i), b(r, i + 1));
}

// The state is the character '1', not the number 1; any other byte, or none, means off.
bool on(const QByteArray &r)
{
    return b(r, 1) == '1';
}

// The end (exclusive) of a zero-ended text from pos; the text runs to the
// end of the data when no zero byte follows.
qsizetype textEnd(const QByteArray &data, qsizetype pos)
{
    // Callers step one past the previous end, so pos can lie beyond the data; the result is then
    // clamped to its size.
    if (pos >= data.size())
        return data.size();
    const qsizetype zero = data.indexOf('\0', pos);
    return zero < 0 ? data.size() : zero;
}

QString gsmTime(const QByteArray &r, int at)
{
    // Six bytes in the order hour, minute, second, day, month, year, with the year counted from
    // 2000: a year byte of 24 gives 2024.
    const int hour = b(r, at), minute = b(r, at + 1), second = b(r, at + 2);
    const int day = b(r, at + 3), month = b(r, at + 4), year = 2000 + b(r, at + 5);
    const QDate date(year, month, day);
    // Six zero bytes also end here, because month 0 and day 0 make the date invalid.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return QStringLiteral("??.??.?? ??:??:??");
    return platform::DateTimeToStr(QDateTime(date, QTime(hour, minute, second)));
}

} // namespace

std::vector<TVonta3Record> parseVonta3Reply(const QByteArray &payload)
{
    // For 'V' '1' 0x11 0x05 the result is a two-byte 'V' record and a 0x11 record that needs three
    // bytes but has two: it gets one zero appended and is marked cut.
    std::vector<TVonta3Record> out;
    qsizetype pos = 0;
    const qsizetype size = payload.size();
    while (pos < size) {
        const quint8 code = static_cast<quint8>(payload[pos]);
        const int length = recordLength(code);
        // Without a length the start of the next record cannot be found, so the rest is dropped
        // and the records found so far are kept.
        if (length == 0)
            break;
        TVonta3Record rec;
        rec.code = code;
        qsizetype end = pos;
        if (length > 0) {
            end = pos + length;
        } else if (length == kRest) {
            end = size;
        } else if (length == kIdent) {
            // The search starts behind the code byte, and each line end moves it on. A missing LF
            // sets an end beyond the payload, which marks the record cut and ends the outer loop.
            end = pos + 1;
            for (int line = 0; line < 5; ++line) {
                const qsizetype lf = payload.indexOf('\n', end);
                if (lf < 0) {
                    end = size + 1; // cut short
                    break;
                }
                end = lf + 1;
            }
        } else { // GSM
            // The 19 bytes include the code byte. The + 1 skips the closing zero of each text; if
            // that zero is missing, end becomes size + 1 and the record counts as cut.
            end = pos + 19;
            for (int text = 0; text < 3; ++text)
                end = textEnd(payload, end) + 1;
        }
        // Must be taken from the computed end, since the padding below makes a short record look
        // complete.
        rec.cut = end > size;
        rec.bytes = payload.mid(pos, qMin(end, size) - pos);
        // Only fixed-length records are padded, so the handlers can slice them at full length;
        // records of open length keep just the bytes received.
        if (length > 0 && rec.bytes.size() < length)
            rec.bytes.append(QByteArray(length - rec.bytes.size(), '\0'));
        out.push_back(rec);
        pos = end;
    }
    return out;
}

TVonta3GsmStatus DecodeVonta3GsmRecord(const QByteArray &r)
{
    TVonta3GsmStatus s;
    const quint8 quality = b(r, 1);
    // The character 'c' is the byte value 99, handled apart from the scale so that it is not
    // converted to dBm.
    if (quality == 'c') {
        s.noSignal = true;
        s.signal = 0;
        s.signalText = QStringLiteral("Žádný sig.");
    } else {
        s.signal = quality;
        // The ends -51 and -113 against 31 and 0 span 62 dB in 31 steps, 2 dB each; the result is
        // then rounded to one decimal.
        const double dbm = ScaleLinear(quality, -51, -113, 31, 0);
        s.signalText = platform::FloatToStr(std::round(dbm * 10.0) / 10.0) + QStringLiteral(" dBm");
    }
    const quint8 flags = b(r, 2), flags2 = b(r, 3);
    s.registered = flags & 0x10;
    s.pinOk = flags & 0x40;
    s.connected = flags & 0x80;
    s.ring = flags2 & 0x01;
    // Inverted, unlike the other flags: a clear bit means restarting.
    s.restarting = !(flags2 & 0x08);
    switch (b(r, 4)) {
    case 0:
        s.registration = QStringLiteral("Nepřihlášen, nevyhledává operátora");
        break;
    case 1:
        s.registration = QStringLiteral("Modem přihlášen do domácí sítě");
        break;
    case 2:
        s.registration = QStringLiteral("Nepřihlášen, probíha hledání operátora");
        break;
    case 3:
        s.registration = QStringLiteral("Registrace do sítě odmítnuta");
        break;
    case 4:
        s.registration = QStringLiteral("Neznámá registrace");
        break;
    case 5:
        s.registration = QStringLiteral("Modem přihlášen přes ROAMING");
        break;
    default:
        s.registration = QStringLiteral("Neznámý status ...");
        break;
    }
    s.sendDelay = QString::number(w(r, 5)) + QStringLiteral(" sec");
    s.lastInTime = gsmTime(r, 7);
    s.lastOutTime = gsmTime(r, 13);
    // Matches the 19 fixed bytes that parseVonta3Reply skips; the two must change together.
    qsizetype pos = 19;
    QString *texts[] = {&s.operatorName, &s.lastInNumber, &s.lastOutNumber};
    for (QString *t : texts) {
        // The end excludes the zero byte, so the next text starts one further. A text that begins
        // beyond the record leaves its field untouched.
        const qsizetype end = textEnd(r, pos);
        if (pos < r.size())
            *t = platform::cp1250::decode(r.mid(pos, end - pos));
        pos = end + 1;
    }
    return s;
}

QString Vonta3ErrorText(int code)
{
    // Only codes with a text use this prefix; the others return an empty string, which errorRecord
    // takes as nothing to log.
    const QString p = QStringLiteral("Chyba komunikace: ");
    switch (code) {
    case 20:
        return p + QStringLiteral("Výstupní buffer v zařízení je přeplněný !");
    case 30:
        return p + QStringLiteral("Chybná IO operace - více žádostí o otevření.");
    case 31:
        return p + QStringLiteral("Oblast není otevřena pro čtení.");
    case 32:
        return p + QStringLiteral("Oblast není otevřena pro zápis.");
    case 33:
        return p + QStringLiteral("Oblast není otevřena pro verifikaci.");
    case 34:
        return p + QStringLiteral("Chybný parametr oblast/stránka (otevřeno pro jiný).");
    case 35:
        return p + QStringLiteral("Chybný CRC S-kódu.");
    case 36:
        return p + QStringLiteral("Nepovolený přístup do oblasti.");
    case 37:
        return p + QStringLiteral("Chyba verifikace dat.");
    case 38:
        return p + QStringLiteral("Neplatný počet řádků S5.");
    case 39:
        return p + QStringLiteral("Chybný S- kód.");
    case 40:
        return p + QStringLiteral("Naplatná oblast - není definována v T_AREAS_INI.");
    case 41:
        return p + QStringLiteral("Prázdná oblast.");
    case 42:
        return p + QStringLiteral("Servisní služba pro zápis do EE není správně instalována.");
    case 43:
        return p + QStringLiteral("Chybná délka při čtení dat.");
    default:
        return {};
    }
}

bool Vonta3ErrorDropsRequest(int code)
{
    // Code 5 has no text in Vonta3ErrorText, so it drops the request without a log line.
    return code == 5 || code == 20 || (code >= 30 && code <= 43);
}

// ---------------------------------------------------------------------------

TVonta3ReplyDecoder::TVonta3ReplyDecoder(TVonta3 &model, IVonta3Channel &channel, TLog *log)
    : model_(model), channel_(channel), log_(log)
{
}

void TVonta3ReplyDecoder::trace(const QString &text)
{
    if (log_)
        log_->AddCommText(text);
}

void TVonta3ReplyDecoder::DecodeVonta3Reply(const QByteArray &payload, quint8 kind)
{
    // Must precede the plain 0xCD branch, or the debugger would get this payload. The marker byte
    // is removed and the rest handled as kind 'E', so the call nests only once.
    if (kind == 0xCD && !payload.isEmpty() && static_cast<quint8>(payload[0]) == 0xA8) {
        DecodeVonta3Reply(payload.mid(1), 'E');
        return;
    }
    if (kind == 'E') {
        trace(QStringLiteral("SrvVnt3Dtg> Zahájeno zpracování přijatých dat..."));
        // The whole payload is split before the first record is handled, and each record holds its
        // own bytes.
        const std::vector<TVonta3Record> records = parseVonta3Reply(payload);
        for (const TVonta3Record &r : records)
            HandleRecord(r);
        trace(QStringLiteral("SrvVnt3Dtg> Ukončeno zpracování přijatých dat."));
        return;
    }
    if (kind == 0xCD) {
        trace(QStringLiteral("Vnt3Dtg> Zahájeno zpracování přijatých dat..."));
        // The debugger receives the payload unsplit, with its first byte. Kinds other than 'E' and
        // 0xCD pass through without any effect.
        if (Targets.debugger)
            Targets.debugger->NotifyDebuggerData(payload);
        trace(QStringLiteral("Vnt3Dtg> Ukončeno zpracování přijatých dat."));
    }
}

void TVonta3ReplyDecoder::HandleRecord(const TVonta3Record &rec)
{
    const QByteArray &r = rec.bytes;
    IVonta3TestDisplay *test = Targets.test;
    IVonta3CalibDisplay *calib = Targets.calib;
    IVonta3ModuleCalibDisplay *modules = Targets.moduleCalib;
    // The clock, the module list and a module's data cut short would show
    // the zeros of their padding as values: the windows see none of them.
    if (rec.cut && (rec.code == '7' || rec.code == '8' || rec.code == 'X' || rec.code == 'Z'))
        return;
    // Other cut records do go on: a cut 0x11 with one data byte shows its second byte as 0.
    switch (rec.code) {
    case 0x11:
        if (test)
            test->ShowBinaryInputs(r.mid(1, 2));
        break;
    case 0x13: case 0x14: case 0x15: case 0x16: case 0x17: case 0x18: {
        // Codes 0x13 to 0x18 give the inputs 0 to 5; the test and the calibration window get the
        // same raw word.
        const int n = rec.code - 0x13;
        if (test)
            test->ShowAnalogInput(n, w(r, 1));
        if (calib)
            calib->SetInputRaw(n, w(r, 1));
        break;
    }
    case '/':
        if (test) {
            const quint8 bits = b(r, 1);
            test->SetLamp(QStringLiteral("LED_PI1_1V"), bits & 0x01);
            test->SetLamp(QStringLiteral("LED_PI1_2V"), bits & 0x02);
            test->SetLamp(QStringLiteral("LED_PI0_1V"), bits & 0x04);
            test->SetLamp(QStringLiteral("LED_PI0_2V"), bits & 0x08);
        }
        break;
    case '6': {
        // The sum is an int, so three bytes can reach 765 without overflow. A sum of 0 leaves the
        // code shown before in place; bytes 0, 5, 0 show "5".
        const int sum = b(r, 1) + b(r, 2) + b(r, 3);
        if (test && sum != 0)
            test->ShowIdkCode(QString::number(sum));
        break;
    }
    case '7':
    case '8': {
        // Eight characters follow the code byte, which is why these records are 9 bytes long.
        const QString text = platform::cp1250::decode(r.mid(1, 8));
        if (test) {
            if (rec.code == '7')
                test->ShowDeviceTime(text);
            else
                test->ShowDeviceDate(text);
        }
        break;
    }
    case '9': case ':': case ';': case '<': {
        // Indexed by the distance from '9'; the four codes are neighbours in ASCII, so '<' gives
        // 3. The order of the names must follow the codes.
        static const char *names[] = {"BI_Power", "AI_Power", "IDK_Power", "IDK_Led"};
        if (test)
            test->SetCheckBox(QString::fromLatin1(names[rec.code - '9']), on(r));
        break;
    }
    case '=': case '>': case '?': case '@': case 'A': case 'B': case 'C': case 'D': case 'E': {
        // Nine entries for the nine consecutive codes '=' to 'E': 'A' is 4 further than '=' and
        // selects LED_C0_RTS with colour 1. A change in order moves the states to other lamps.
        static const struct {
            const char *name;
            int colour;
        } leds[] = {{"LED_RUN", 0},    {"LED_PI0", 0},    {"LED_PI1", 0},    {"LED_C0_DTR", 0}, {"LED_C0_RTS", 1},
                    {"LED_C0_CTS", 1}, {"LED_C1_DTR", 0}, {"LED_C1_RTS", 1}, {"LED_C1_CTS", 1}};
        const auto &led = leds[rec.code - '='];
        if (test)
            test->SetLed(QString::fromLatin1(led.name), led.colour, on(r));
        break;
    }
    case 'F':
    case 'G': {
        // 'F' is output 0 and 'G' output 1.
        const int n = rec.code - 'F';
        if (test)
            test->ShowAnalogOutput(n, w(r, 1));
        if (calib)
            calib->SetOutputRaw(n, w(r, 1));
        break;
    }
    case 'H':
        if (test)
            test->ShowBinaryOutputs(b(r, 1));
        break;
    case 'N':
        // While the calibration window holds its own state, the device's answer must not overwrite
        // it.
        if (calib && !calib->CalibStatHeld())
            calib->SetCalibStat(on(r));
        break;
    case 'Q':
    case 'R':
        if (test)
            test->SetIndicatorVisible(rec.code == 'Q' ? QStringLiteral("J1") : QStringLiteral("J2"), on(r));
        break;
    case 'S':
        if (test)
            test->SetIndicatorVisible(QStringLiteral("J3"), on(r));
        // The same byte is used three ways: shown as it is in the test window, inverted for this
        // visibility, and passed raw, as a character code, to the module window.
        if (calib)
            calib->SetAoJ3Visible(!on(r));
        if (modules)
            modules->SetJ3Answer(b(r, 1));
        break;
    case 'T':
    case 'U':
        if (test)
            test->SetIndicatorVisible(rec.code == 'T' ? QStringLiteral("SW0") : QStringLiteral("SW1"), on(r));
        break;
    case 'X':
        if (test)
            test->ShowModuleList(r.mid(1, 15));
        // 15 is the record length of 16 without the code byte; likewise 34 of 35 for 'Z' below.
        if (modules)
            modules->ShowModuleList(r.mid(1, 15));
        break;
    case 'Z':
        if (test)
            test->ShowModuleData(r.mid(1, 34));
        if (modules)
            modules->ShowModuleChannels(r.mid(1, 34));
        break;
    case '\\':
        if (Targets.status)
            Targets.status->ShowGsmStatus(DecodeVonta3GsmRecord(r));
        break;
    case ']':
        // The data byte is not read; the arrival of the record alone queues this request.
        channel_.Enqueue('E', QByteArrayLiteral("X"));
        break;
    case 'e':
        identification(rec);
        break;
    case 'g':
        status(rec);
        break;
    case 's':
        kernelState(rec);
        break;
    case 'n':
        errorRecord(rec);
        break;
    case 'j': case 'k': case 'z': case '{': case 'm': case 'o': case 'p': case 'y':
        // Passed with its code byte, by which the model can tell these records apart.
        model_.HandleReply(r);
        break;
    default: // acknowledgements: 'V', '[', 'f', 'i', 'r', 'Y'
        break;
    }
}

void TVonta3ReplyDecoder::identification(const TVonta3Record &rec)
{
    // Five LF-ended lines split into six parts, the last one empty. A cut record can give fewer,
    // so the list is filled up to keep the indexes 0 to 4 valid.
    QList<QByteArray> lines = rec.bytes.mid(1).split('\n');
    while (lines.size() < 5)
        lines.append(QByteArray());
    TVonta3_IDN idn;
    idn.DeviceName = platform::cp1250::decode(lines[0]);
    idn.Company = platform::cp1250::decode(lines[1]);
    idn.IdentificationText = platform::cp1250::decode(lines[2]);
    idn.KernelVersion = platform::cp1250::decode(lines[3]).mid(6); // after "Verze "
    idn.KernelDate = platform::cp1250::decode(lines[4]);
    // While the model is busy its stored identification stays as it was, and the device display is
    // told that none was received.
    if (model_.IsBusy()) {
        if (Targets.device)
            Targets.device->SetIdentificationReceived(false);
    } else {
        model_.SetIdentification(idn);
        if (Targets.device)
            Targets.device->SetIdentificationReceived(true);
    }
    // Runs in the busy case too. KernelRunning() chooses between the kernel and the boot list, so
    // the lookup waits until the kernel status has been answered; a version text of six characters
    // or fewer is empty after mid(6) and is skipped.
    if (!idn.KernelVersion.isEmpty() && model_.KernelStatusAnswered() && Targets.versions) {
        const QString key = QStringLiteral("WritingReadingAreaIsSupported");
        model_.SetAreaTransferSupported(model_.KernelRunning() ? Targets.versions->KernelFlag(idn.KernelVersion, key)
                                                               : Targets.versions->BootFlag(idn.KernelVersion, key));
    }
}

void TVonta3ReplyDecoder::status(const TVonta3Record &rec)
{
    const QByteArray &r = rec.bytes;
    // The model sees the record before the lamps and the PLC state below are updated.
    model_.HandleReply(r);
    if (IVonta3StatusDisplay *s = Targets.status) {
        const quint8 st1 = b(r, 1), st2 = b(r, 2), st3 = b(r, 3), st4 = b(r, 4);
        s->SetLed(QStringLiteral("StatLED_St1_4"), st1 & 0x04);
        s->SetLed(QStringLiteral("StatLED_St1_2"), st1 & 0x02);
        s->SetLed(QStringLiteral("StatLED_St1_1"), st1 & 0x01);
        // Lamp names end in the value of their bit: bit 7 of st2 drives StatLED_St2_128, bit 0
        // StatLED_St2_1.
        for (int bit = 7; bit >= 0; --bit)
            s->SetLed(QStringLiteral("StatLED_St2_%1").arg(1 << bit), st2 & (1 << bit));
        for (int bit = 7; bit >= 0; --bit)
            s->SetLed(QStringLiteral("StatLED_St3_%1").arg(1 << bit), st3 & (1 << bit));
        // These five bits light their lamp when clear, while bit 0 below lights it when set; bits
        // 3 and 4 have no lamp.
        for (int bit : {7, 6, 5, 2, 1})
            s->SetLed(QStringLiteral("StatLED_St4_%1").arg(1 << bit), !(st4 & (1 << bit)));
        s->SetLed(QStringLiteral("StatLED_St4_1"), st4 & 0x01);
    }
    // Read again outside the block, because the model needs it even without a status display.
    const quint8 st4 = b(r, 4);
    model_.SetPlcStatus(st4 & 0x20, st4 & 0x04);
    // Set after the values, so whoever sees the flag finds the new status; the device display is
    // refreshed last and can read both.
    model_.SetPlcStatusAnswered(true);
    if (Targets.device)
        Targets.device->UpdateDeviceStatus();
}

void TVonta3ReplyDecoder::kernelState(const TVonta3Record &rec)
{
    if (model_.IsPresent()) {
        // The state is the number 1 or 2 here, not a character. Other values, or a device that is
        // not present, keep the previous state.
        if (b(rec.bytes, 1) == 1)
            model_.SetKernelRunning(false);
        else if (b(rec.bytes, 1) == 2)
            model_.SetKernelRunning(true);
    }
    if (Targets.device)
        Targets.device->UpdateDeviceStatus();
    if (Targets.debugger)
        Targets.debugger->NotifyDebuggerEnabled(model_.KernelRunning());
    // Set last, so the two notifications above still see the earlier value of the flag; it is set
    // whatever the state byte was.
    model_.SetKernelStatusAnswered(true);
}

void TVonta3ReplyDecoder::errorRecord(const TVonta3Record &rec)
{
    const int code = b(rec.bytes, 1);
    // The request leaves the queue before the model handles the record, so the model's reaction
    // meets a queue without it.
    if (Vonta3ErrorDropsRequest(code))
        channel_.DropHead();
    // During an information request the error is not logged, but the model still receives it
    // below. The check comes first because HandleReply could change that state.
    if (!model_.InformationRequestPending()) {
        const QString line = Vonta3ErrorText(code);
        if (!line.isEmpty() && log_)
            log_->AddMessage(line, TLog::Error);
    }
    model_.HandleReply(rec.bytes);
}

/*
 * Changes a PLC variable named by its key: the old value is read from the memory image, the new
 * one is either the toggled bit or the editor's answer, and the resulting request goes into the
 * debug session's queue. The free functions work out requests, log lines and the limits text
 * without touching any state. ChangeVariable joins them with the dialogs, the desktop file and the
 * log.
 */
#include "debugger/plc/VariableChange.h"

#include "debugger/plc/AnalogConverter.h"
#include "debugger/plc/DebugSession.h"
#include "debugger/plc/ViewLst.h"
#include "debugger/protocol/DebugRequests.h"
#include "platform/text/UpperCaseCz.h"
#include "shared/dialogs/Msgdlg.h"

namespace norvik {

namespace {

const QString RealLimitsSection = QStringLiteral("RealLimits");

QString changeText(const QString &name) { return QStringLiteral("Požadavek na změnu proměnné: \"%1\"").arg(name); }

} // namespace

TVariableWrite BitToggleWrite(const TVariableKey &key, const QString &name, const TMemoryImage &memory)
{
    const auto word = memory.Word(key.word);
    if (!word || key.bit < 0 || key.bit > 15)
        return {};
    // The direction in the log line comes from the image: with word 5 (binary 101) bit 2 is set,
    // so the text says from TRUE to FALSE.
    const bool set = (*word >> key.bit) & 1;
    return {ToggleBitRequest(key.word, key.bit),
            changeText(name) + (set ? QStringLiteral(" z TRUE na FALSE") : QStringLiteral(" z FALSE na TRUE"))};
}

std::optional<qint64> CurrentRawValue(const TVariableKey &key, const TMemoryImage &memory)
{
    const auto high = memory.Word(key.word);
    if (!high)
        return std::nullopt;
    if (key.letter != u'D')
        return *high;
    // Widened before the addition, so the largest int word index cannot overflow.
    const auto low = memory.Word(qint64(key.word) + 1);
    if (!low)
        return std::nullopt;
    // The word at the key's own index is the high half: words 1 and 2 give 65538.
    return qint64(*high) * 65536 + *low;
}

TVariableWrite AnalogWrite(const TVariableKey &key, const QString &name, qint64 oldRaw, qint64 newRaw)
{
    const bool dword = key.letter == u'D';
    // The log line uses the clamped value too, so it names what is written: 70000 for a word is
    // both sent and logged as 65535.
    const qint64 v = std::clamp<qint64>(newRaw, 0, dword ? TAnalogConverter::DoubleWordMaximum
                                                         : TAnalogConverter::WordMaximum);
    const QByteArray request = dword ? WriteDoubleWordRequest(key.word, quint32(v)) : WriteWordRequest(key.word, quint16(v));
    if (request.isEmpty())
        return {};
    return {request, changeText(name) + QStringLiteral(" z %1 na %2").arg(oldRaw).arg(v)};
}

std::optional<QString> LimitsToKeep(const TAnalogChoice &choice)
{
    const TRealLimits &l = choice.limits;
    if (!choice.save || (l.minimum == 0 && l.maximum == 65535 && !l.fourTo20))
        return std::nullopt;
    return RealLimitsText(l);
}

// Shared end of both kinds of change, so a bit and an analog value are queued, timed and logged
// alike.
void TVariableChanger::queue(const TVariableWrite &write)
{
    TDebugSession &debug = model_.Debug();
    debug.QueueRequest(write.request, true);
    debug.ValueWasChanged.start();
    if (log_)
        log_->AddMessage(write.logText, 0);
}

void TVariableChanger::ChangeVariable(const QString &keyText, const QString &name)
{
    const auto key = ParseVariableKey(keyText);
    // A key that does not parse gives a null letter, which fails the test below; after that test
    // key can be dereferenced.
    const QChar letter = key ? key->letter : QChar();
    if (letter != u'B' && letter != u'D' && letter != u'W' && letter != u'T') {
        CzMessageDlg(QStringLiteral("Tato funkce není zatím podporována."), CzError, CzOk);
        return;
    }
    const TMemoryImage &memory = model_.Debug().Memory();
    const auto old = CurrentRawValue(*key, memory);
    if (!old) {
        // Without the old value the change would be a guess.
        CzMessageDlg(QStringLiteral("Hodnota proměnné \"%1\" (%2) není známa, proměnná leží mimo paměť PLC "
                                    "programu. Proměnná nebyla změněna.")
                         .arg(name, keyText),
                     CzError, CzOk);
        return;
    }
    if (letter == u'B') {
        queue(BitToggleWrite(*key, name, memory));
        return;
    }
    // Bits are done by now; the other letters need the dialog, and without an editor nothing is
    // written.
    if (!editor_)
        return;
    TAnalogSetup setup;
    setup.caption = QStringLiteral("Nastavení proměnné: ") + name;
    setup.rawMaximum = letter == u'D' ? TAnalogConverter::DoubleWordMaximum : TAnalogConverter::WordMaximum;
    setup.raw = *old;
    // Only words carry real limits; D and T leave the limits part of the setup at its defaults and
    // skip the storing below.
    setup.otherValues = letter == u'W';
    if (setup.otherValues) {
        if (const auto limits = model_.RealLimitsFor(name)) {
            setup.limits = *limits;
            setup.save = true;
        } else {
            setup.limits = TRealLimits{false, 0, 65535};
            setup.save = false;
        }
    }
    const auto choice = editor_->EditAnalog(setup);
    if (!choice)
        return;
    if (setup.otherValues) {
        if (TIniFile *desktop = model_.Desktop()) {
            // The same upper-casing as in RealLimitsFor, otherwise the stored limits would not be
            // found again.
            const QString ident = platform::UpperCaseCzText(name);
            const auto keep = LimitsToKeep(*choice);
            const bool ok = keep ? desktop->WriteString(RealLimitsSection, ident, *keep)
                                 : desktop->DeleteKey(RealLimitsSection, ident);
            // Failing to store the limits is only logged; the value itself is still queued below.
            if (!ok && log_)
                log_->AddMessage(QStringLiteral("Meze proměnné \"%1\" nebyly uloženy: %2").arg(name, desktop->lastError()), 0);
        }
    }
    queue(AnalogWrite(*key, name, *old, choice->raw));
}

} // namespace norvik

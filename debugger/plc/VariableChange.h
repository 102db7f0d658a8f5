#pragma once
// ChangeVariable: the user's change of one PLC variable, by its key. A bit
// is toggled at once; a double word, a word or a timer goes through the
// converter dialog (behind IAnalogEditor) and is written as it returns. The
// write is queued as a command with the read-back of the same words behind
// it, and the next poll goes out even when unchanged. A variable whose
// words the memory image does not hold is not written: its old value is
// unknown.
#include "debugger/listing/VariableKey.h"
#include "debugger/plc/SessionInterfaces.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace norvik {

class TFrm_ViewLst;

// What the converter dialog is given, and what it answers on OK.
struct TAnalogSetup {
    QString caption;
    qint64 rawMaximum = 65535;
    qint64 raw = 0;
    // A word: the current, the real value and the limits are shown too.
    bool otherValues = false;
    TRealLimits limits;
    bool save = false;
};
struct TAnalogChoice {
    qint64 raw = 0;
    TRealLimits limits;
    bool save = false;
};

class IAnalogEditor {
public:
    virtual ~IAnalogEditor() = default;
    // Nothing when the user cancels.
    virtual std::optional<TAnalogChoice> EditAnalog(const TAnalogSetup &setup) = 0;
};

// The request and the log line of a change; an empty request when the key's
// words are outside the memory image.
struct TVariableWrite {
    QByteArray request;
    QString logText;
};
// Toggling bit b of word w: A7 03 w 2^b, then the read-back.
TVariableWrite BitToggleWrite(const TVariableKey &key, const QString &name, const TMemoryImage &memory);
// The raw value a key holds now (word w, or w and w+1 for a double word);
// nothing outside the image.
std::optional<qint64> CurrentRawValue(const TVariableKey &key, const TMemoryImage &memory);
// The write of a new raw value (clamped to the key's range) and its log line.
TVariableWrite AnalogWrite(const TVariableKey &key, const QString &name, qint64 oldRaw, qint64 newRaw);
// The RealLimits value to keep for a word's choice; nothing when the key is
// to be deleted (not saved, or the plain 0 .. 65535 without 4..20 mA).
std::optional<QString> LimitsToKeep(const TAnalogChoice &choice);

class TVariableChanger {
public:
    explicit TVariableChanger(TFrm_ViewLst &model) : model_(model) {}
    void SetLog(ILogSink *log) { log_ = log; }
    void SetEditor(IAnalogEditor *editor) { editor_ = editor; }

    void ChangeVariable(const QString &key, const QString &name);

private:
    void queue(const TVariableWrite &write);
    TFrm_ViewLst &model_;
    ILogSink *log_ = nullptr;
    IAnalogEditor *editor_ = nullptr;
};

} // namespace norvik

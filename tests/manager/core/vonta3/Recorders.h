/*
 * Lets a test compare what the code under test did to its channel and its windows as one list of
 * strings. Both recorders append to a public list in call order and do not empty it themselves, so
 * a test interested in one phase clears the list first. Byte arguments pass through hex. Answers
 * to queries come from plain fields that the test sets beforehand, and those getters leave no
 * trace in the list.
 */
#pragma once
// Recording sinks of the Vonta3 decoder's display interfaces and a recording
// channel: each call becomes one text line.
#include "manager/core/vonta3/Vonta3Channel.h"
#include "manager/core/vonta3/Vonta3Displays.h"

#include <QStringList>

namespace kavor::test {

// Two lower-case digits a byte without separators: the bytes 0A FF give "0aff", and an empty array
// gives an empty string, so such a call reads "BinaryInputs()".
inline QString hex(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex());
}

struct RecordingChannel : IVonta3Channel {
    QStringList calls;
    QList<QByteArray> sent;
    bool open = true;
    TCommType comm = TCommType::Serial;
    quint8 tries = 4;
    // With open set to false the call and its payload are still recorded; only the result tells
    // the caller of the failure.
    bool Enqueue(quint8 kind, const QByteArray &payload) override
    {
        calls.append(QStringLiteral("Enqueue(%1,%2)").arg(QChar(kind)).arg(hex(payload)));
        // The raw payloads are kept beside the text. Neither Clear nor DropHead removes from this
        // list, so sent[i] belongs to the i-th Enqueue.
        sent.append(payload);
        return open;
    }
    void Clear() override { calls.append(QStringLiteral("Clear")); }
    void DropHead() override { calls.append(QStringLiteral("DropHead")); }
    bool IsOpen() const override { return open; }
    // Constantly idle, so code that waits for an idle channel goes on at once.
    bool IsIdle() const override { return true; }
    TCommType CommType() const override { return comm; }
    quint8 MaxTries() const override { return tries; }
    // Leaves no line in calls; a test sees the change in tries.
    void SetMaxTries(quint8 t) override { tries = t; }
    int ReplyTimeout() const override { return 50; }
};

// One object implements all the interfaces, so calls to different windows land in a single list
// and their relative order can be checked too.
struct RecordingDisplays : IVonta3TestDisplay, IVonta3CalibDisplay, IVonta3ModuleCalibDisplay, IVonta3StatusDisplay,
                           IDeviceStatus, IDebuggerNotify {
    QStringList calls;
    bool calibHeld = false;
    TVonta3GsmStatus gsm;
    void add(const QString &s) { calls.append(s); }
    // test window
    void ShowBinaryInputs(const QByteArray &b) override { add("BinaryInputs(" + hex(b) + ")"); }
    void ShowAnalogInput(int n, quint16 v) override { add(QStringLiteral("AnalogInput(%1,%2)").arg(n).arg(v)); }
    // A bool is printed as 1 or 0, for example "Lamp(LED_RUN,1)".
    void SetLamp(const QString &n, bool on) override { add(QStringLiteral("Lamp(%1,%2)").arg(n).arg(on)); }
    void ShowIdkCode(const QString &t) override { add("IdkCode(" + t + ")"); }
    void ShowDeviceTime(const QString &t) override { add("Time(" + t + ")"); }
    void ShowDeviceDate(const QString &t) override { add("Date(" + t + ")"); }
    void SetCheckBox(const QString &n, bool on) override { add(QStringLiteral("Check(%1,%2)").arg(n).arg(on)); }
    void SetLed(const QString &n, int colour, bool on) override
    {
        add(QStringLiteral("Led(%1,%2,%3)").arg(n).arg(colour).arg(on));
    }
    void ShowAnalogOutput(int n, quint16 v) override { add(QStringLiteral("AnalogOutput(%1,%2)").arg(n).arg(v)); }
    // The mask is printed in decimal: 0x08 reads "BinaryOutputs(8)".
    void ShowBinaryOutputs(quint8 m) override { add(QStringLiteral("BinaryOutputs(%1)").arg(m)); }
    void SetIndicatorVisible(const QString &n, bool v) override { add(QStringLiteral("Visible(%1,%2)").arg(n).arg(v)); }
    void ShowModuleList(const QByteArray &b) override { add("ModuleList(" + hex(b) + ")"); }
    void ShowModuleData(const QByteArray &b) override { add("ModuleData(" + hex(b) + ")"); }
    // calibration
    void SetInputRaw(int n, quint16 v) override { add(QStringLiteral("InputRaw(%1,%2)").arg(n).arg(v)); }
    void SetOutputRaw(int n, quint16 v) override { add(QStringLiteral("OutputRaw(%1,%2)").arg(n).arg(v)); }
    // Answers from the field alone; SetCalibStat records its argument but does not change
    // calibHeld.
    bool CalibStatHeld() const override { return calibHeld; }
    void SetCalibStat(bool on) override { add(QStringLiteral("CalibStat(%1)").arg(on)); }
    void SetAoJ3Visible(bool v) override { add(QStringLiteral("AoJ3(%1)").arg(v)); }
    // module calibration (the module list shares the test window's name)
    void ShowModuleChannels(const QByteArray &b) override { add("ModuleChannels(" + hex(b) + ")"); }
    void SetJ3Answer(quint8 b) override { add(QStringLiteral("J3Answer(%1)").arg(b)); }
    // status window
    void SetLedStatus(const QString &n, bool on) { add(QStringLiteral("Stat(%1,%2)").arg(n).arg(on)); }
    // The line "Gsm" carries no values. They are kept in gsm, which holds the last status only.
    void ShowGsmStatus(const TVonta3GsmStatus &s) override
    {
        gsm = s;
        add("Gsm");
    }
    void SetGsmPageVisible(bool v) override { add(QStringLiteral("GsmPage(%1)").arg(v)); }
    // main window
    void UpdateDeviceStatus() override { add("UpdateDeviceStatus"); }
    void SetIdentificationReceived(bool on) override { add(QStringLiteral("IdentReceived(%1)").arg(on)); }
    // debugger
    void NotifyDebuggerData(const QByteArray &b) override { add("DebuggerData(" + hex(b) + ")"); }
    void NotifyDebuggerEnabled(bool on) override { add(QStringLiteral("DebuggerEnabled(%1)").arg(on)); }

    // The overload without a colour is recorded as "Stat", the one with a colour as "Led", so the
    // two can be told apart in the list.
    void SetLed(const QString &n, bool on) override { SetLedStatus(n, on); }
};

} // namespace kavor::test

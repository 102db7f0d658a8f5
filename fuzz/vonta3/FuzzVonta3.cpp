// Any reply payload a Vonta3 may send: the record splitter must stay inside
// the payload and keep the records in order, and the decoder must hand them
// to the model and the displays without reading past the end.
#include "fuzz/FuzzSupport.h"
#include "manager/core/vonta3/Vonta3Decoder.h"
#include "manager/core/vonta3/Vonta3Model.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

using fuzzsupport::require;
using fuzzsupport::app;

// Takes each command, counts it and drops it, so that whatever the model or the decoder sends goes
// nowhere. It reports itself open and idle, and Enqueue succeeds because the counter is raised
// before it is compared.
struct NullChannel : IVonta3Channel {
    int enqueued = 0;
    bool Enqueue(quint8, const QByteArray &) override { return ++enqueued > 0; }
    void Clear() override {}
    void DropHead() override {}
    bool IsOpen() const override { return true; }
    bool IsIdle() const override { return true; }
    TCommType CommType() const override { return TCommType::Serial; }
    quint8 MaxTries() const override { return 4; }
    void SetMaxTries(quint8) override {}
    int ReplyTimeout() const override { return 50; }
};

// One object plays all six receivers of decoded data. Methods whose arguments have a known shape
// check it, such as block lengths and channel numbers, and the others ignore the call; a failed
// check therefore points at the decoder handing on a value it did not bound.
struct Sinks : IVonta3TestDisplay, IVonta3CalibDisplay, IVonta3ModuleCalibDisplay, IVonta3StatusDisplay,
               IDeviceStatus, IDebuggerNotify {
    void ShowBinaryInputs(const QByteArray &b) override { require(b.size() == 2); }
    void ShowAnalogInput(int n, quint16) override { require(n >= 0 && n <= 5); }
    void SetLamp(const QString &, bool) override {}
    void ShowIdkCode(const QString &t) override { require(t != QStringLiteral("0")); }
    void ShowDeviceTime(const QString &t) override { require(t.size() <= 8); }
    void ShowDeviceDate(const QString &t) override { require(t.size() <= 8); }
    void SetCheckBox(const QString &, bool) override {}
    void SetLed(const QString &, int colour, bool) override { require(colour == 0 || colour == 1); }
    void ShowAnalogOutput(int n, quint16) override { require(n == 0 || n == 1); }
    void ShowBinaryOutputs(quint8) override {}
    void SetIndicatorVisible(const QString &, bool) override {}
    void ShowModuleList(const QByteArray &b) override { require(b.size() == 15); }
    void ShowModuleData(const QByteArray &b) override { require(b.size() == 34); }
    void SetInputRaw(int, quint16) override {}
    void SetOutputRaw(int, quint16) override {}
    bool CalibStatHeld() const override { return false; }
    void SetCalibStat(bool) override {}
    void SetAoJ3Visible(bool) override {}
    void ShowModuleChannels(const QByteArray &b) override { require(b.size() == 34); }
    void SetJ3Answer(quint8) override {}
    void SetLed(const QString &, bool) override {}
    void ShowGsmStatus(const TVonta3GsmStatus &s) override { require(!s.signalText.isEmpty()); }
    void SetGsmPageVisible(bool) override {}
    void UpdateDeviceStatus() override {}
    void SetIdentificationReceived(bool) override {}
    void NotifyDebuggerData(const QByteArray &) override {}
    void NotifyDebuggerEnabled(bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    app(true);
    if (size == 0)
        return 0;
    // Bit 0 of the first byte picks the reply kind passed to the decoder: 0x01 gives 0xCD and 0x00
    // gives 'E'. An input of one byte leaves an empty payload, which is a case worth running too.
    const quint8 kind = (data[0] & 1) ? 0xCD : 'E';
    const QByteArray payload(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    // The splitter: records in order, each starting where the previous ended.
    const std::vector<TVonta3Record> records = parseVonta3Reply(payload);
    // Offset at which the next record has to start; it moves only by what the previous records
    // took up.
    qsizetype pos = 0;
    for (const TVonta3Record &r : records) {
        require(pos < payload.size());
        require(r.code == static_cast<quint8>(payload[pos]));
        require(!r.bytes.isEmpty() && static_cast<quint8>(r.bytes[0]) == r.code);
        // A record may be longer than what is left of the payload, so only the part really present
        // is compared. With 3 bytes left and a record of 5, the first 3 must match.
        const qsizetype present = qMin(r.bytes.size(), payload.size() - pos);
        require(r.bytes.left(present) == payload.mid(pos, present));
        // A cut record uses up the rest of the payload, which puts pos at its end. Another record
        // after it would then fail the first check of the loop, so a cut record can only be the
        // last.
        pos += r.cut ? payload.size() - pos : r.bytes.size();
        require(pos <= payload.size() || r.cut);
    }

    // The channel is declared before the model and the decoder, which get references to it, and
    // the sinks before the decoder, which gets pointers to them. Destruction runs in reverse, so
    // what is referred to outlives its users.
    NullChannel channel;
    TVonta3 model(channel, nullptr);
    model.SetPresent(true);
    Sinks sinks;
    TVonta3ReplyDecoder decoder(model, channel, nullptr);
    // The same object converts to a different interface in each of the first six places; the last
    // target stays null, so the decoder also runs with one receiver absent.
    decoder.Targets = {&sinks, &sinks, &sinks, &sinks, &sinks, &sinks, nullptr};
    decoder.DecodeVonta3Reply(payload, kind);
    return 0;
}

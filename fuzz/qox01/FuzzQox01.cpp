// Any reply payload a QOX01 may send: the parser must stay inside the
// payload and keep the records in order, the record decoders must read
// nothing past their record, and the dispatcher must hand the records to a
// model (not present, so that no window opens) without failing.
#include "fuzz/FuzzSupport.h"
#include "manager/core/qox01/Qox01Decoder.h"
#include "manager/core/qox01/Qox01Model.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

using fuzzsupport::require;
using fuzzsupport::app;

struct NullChannel : IQox01Channel {
    bool Enqueue(quint8, const QByteArray &) override { return true; }
    void Clear() override {}
    void DropHead() override {}
    bool IsOpen() const override { return true; }
    bool IsIdle() const override { return true; }
    TCommType CommType() const override { return TCommType::Serial; }
    quint8 MaxTries() const override { return 4; }
    void SetMaxTries(quint8) override {}
    int ReplyTimeout() const override { return 50; }
    void SetReplyTimeout(int) override {}
    bool IsHeld() const override { return false; }
    void SetHeld(bool) override {}
    quint64 LastQueued() const override { return 0; }
    bool IsWaiting(quint64) const override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    app(true);
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    const TQox01Parse parse = parseQox01Reply(payload);
    qsizetype from = 0;
    for (const TQox01Record &r : parse.records) {
        require(!r.bytes.isEmpty() && quint8(r.bytes[0]) == r.code);
        const qsizetype at = payload.indexOf(r.bytes, from);
        require(at >= from);
        from = at + 1;
        if (r.code == 0x50 && r.kind == TQox01Record::Main)
            DecodeQox01ActualData(r.bytes, QDateTime(QDate(2009, 3, 5), QTime(14, 7)));
        if (r.code == 'U' && r.kind == TQox01Record::Sub)
            DecodeQox01GsmRecord(r.bytes);
        if (r.code == 0x35 && r.kind == TQox01Record::Sub) {
            QList<TQox01Row> a, b;
            DecodeQox01Counters(r.bytes, {}, a, b);
            require(a.size() == 14 && b.size() == 14);
        }
    }
    static NullChannel channel;
    static TQOX01 model(channel, nullptr);
    static TQox01ReplyDecoder decoder(model, nullptr);
    decoder.ErrorBox = [](const QString &) {};
    decoder.DecodeQox01Reply(payload);
    require(!model.IsPresent() && !channel.IsHeld());
    return 0;
}

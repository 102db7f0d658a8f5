// Any reply a Mobr3 may send through the service link, on its way to the
// debugger: the status answer stays with the device manager, every other
// reply goes on as upper-case hex text, and a text that fits the debugger
// link's block comes out of the block as the same bytes.
#include "fuzz/FuzzSupport.h"
#include "manager/core/debuglink/DebuggerLink.h"
#include "manager/core/mobr3/Mobr3Model.h"
#include "manager/core/vonta3/Vonta3Displays.h"
#include "shared/debuglink/DebugLink.h"
#include "shared/util/HexText.h"

#include <cstdint>
#include <cstdlib>

namespace {

using fuzzsupport::require;

struct TRecordingDebugger : IDebuggerNotify {
    QList<QByteArray> replies;
    void NotifyDebuggerData(const QByteArray &payload) override { replies.append(payload); }
    void NotifyDebuggerEnabled(bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    TRecordingDebugger debugger;
    DecodeMobr3Reply(payload, &debugger);
    DecodeMobr3Reply(payload, nullptr);
    const bool toDebugger = Mobr3ReplyGoesToDebugger(payload);
    require(toDebugger == (!payload.isEmpty() && quint8(payload[0]) != 0xA0));
    require(debugger.replies.size() == (toDebugger ? 1 : 0));
    (void)TDebuggerLink::IsDebuggerReply(TDeviceType::Mobr3, quint8(TFrameKind::Mobr3), payload);
    if (!toDebugger)
        return 0;
    // What the link writes into the block for the debugger.
    const QString text = BytesToHex(debugger.replies.first());
    TBlockTextError error = TBlockTextError::None;
    const QByteArray block = EncodeBlockText(text, &error);
    if (error != TBlockTextError::None) {
        require(block.isEmpty() && error == TBlockTextError::TooLong);
        return 0;
    }
    require(text == text.toUpper());
    bool ok = false;
    require(HexToBytes(DecodeBlockText(block), false, &ok) == payload && ok);
    return 0;
}

// The area transfers through the communication server: 960-byte raw chunks,
// no busy-wait polls, and the service replies unwrapped from their
// datagrams by the decoder; the device's memory proves the bytes.
#include "manager/core/vonta3/Vonta3Decoder.h"
#include "manager/core/vonta3/Vonta3Model.h"
#include "manager/core/vonta3transfer/Vonta3Transfers.h"
#include "outside/common/SRecord.h"
#include "tests/manager/core/link/LinkFixture.h"
#include "tests/manager/core/vonta3transfer/SRecordText.h"
#include "tests/support/TempProgramDir.h"

#include <QFile>

namespace {

using namespace kavor::test;

// Writes an S-record file to the simulated device over the communication server link and reads it
// back. Requests go from the transfers through the model and the adapter to the channel; replies
// come back by the channel's signal to the decoder, which updates the model.
class OverPelvak : public LinkFixture {
protected:
    OverPelvak()
    {
        QObject::connect(&channel, &TSendData::OnReply, &channel,
                         [this](quint8 kind, const QByteArray &p) { decoder.DecodeVonta3Reply(p, kind); });
    }
    TempProgramDir dir;
    // Declaration order matters: the model takes the adapter, the decoder takes both, and the
    // transfers take the model, so each has to be built before its users.
    TSendDataChannel adapter{&channel};
    TVonta3 model{adapter, &log};
    TVonta3ReplyDecoder decoder{model, adapter, &log};
    TVonta3Transfers transfers{model, &log};
};

TEST_F(OverPelvak, RawChunksOf960AndNoPolls)
{
    Open(TDeviceType::Vonta3, TCommType::Pelvak);
    const QList<Rec> recs = records(1, 0, pattern(3000, 30));
    const QString file = dir.root() + "/a.s19";
    {
        // The inner block closes the file, so its buffered bytes are on disk before the writer
        // opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(s19Text(recs));
    }
    ASSERT_TRUE(transfers.Writer().Write(file, file, true, true, 4, QString()));
    EXPECT_EQ(vonta.areas[4], imageOf(recs).bytes);
    QList<int> chunks;
    for (const QByteArray &c : vonta.Commands())
        if (c.startsWith('{'))
            chunks.append(int(c.size()) - 9);
    // The nine bytes taken off are the command header of an S1 chunk; 3 * 960 + 120 = 3000.
    EXPECT_EQ(chunks, (QList<int>{960, 960, 960, 120}));
    EXPECT_EQ(vonta.CommandCount("g"), 0) << "no busy-wait over the communication server";

    // Both read modes, by lines and raw, must return the same bytes and leave a file that parses
    // to them.
    for (bool raw : {false, true}) {
        QByteArray data;
        const QString target = dir.root() + "/out.s19";
        transfers.Reader().Read(target, target, data, raw, true, 4, QString());
        EXPECT_EQ(data, imageOf(recs).bytes) << raw;
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(ParseS19(f.readAll()).data, data);
    }
    EXPECT_EQ(channel.MaxTries(), 4);
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
}

} // namespace

// The sender of a service window: order, the hold after a supply or lamp
// command (the loop keeps running meanwhile), and the requests dropped when
// the device is gone.
#include "manager/core/vonta3/Vonta3Channel.h"
#include "manager/core/vonta3service/Vonta3CommandSender.h"
#include "tests/support/Eventually.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The channel as the sender sees it: every request it is given, and when.
struct RecordingChannel : IVonta3Channel {
    QList<QByteArray> sent;
    QList<qint64> at;
    QElapsedTimer clock;
    RecordingChannel() { clock.start(); }
    bool Enqueue(quint8, const QByteArray &payload) override
    {
        sent.append(payload);
        at.append(clock.elapsed());
        return true;
    }
    void Clear() override {}
    void DropHead() override {}
    bool IsOpen() const override { return true; }
    bool IsIdle() const override { return idle; }
    bool idle = true;
    TCommType CommType() const override { return TCommType::Serial; }
    quint8 MaxTries() const override { return 4; }
    void SetMaxTries(quint8) override {}
    int ReplyTimeout() const override { return 100; }
};

TEST(Vonta3CommandSender, HoldKeepsTheOrderAndTheSpacing)
{
    RecordingChannel channel;
    TVonta3CommandSender sender(channel);
    sender.Send(*CheckBoxCommands("AI_Power", true));
    sender.Send(AnalogOutputCommands(0, 6.0, true));
    sender.Send(BinaryOutputCommands(0x01));
    EXPECT_EQ(channel.sent, QList<QByteArray>{QByteArray(1, '\x1D')}) << "the rest waits out the pause";
    EXPECT_TRUE(sender.Holding());
    EXPECT_EQ(sender.Waiting(), 3);
    // The event loop runs during the hold.
    bool loopRan = false;
    QTimer::singleShot(50, [&] { loopRan = true; });
    ASSERT_TRUE(kavor::test::Eventually([&] { return channel.sent.size() == 4; }, 5000));
    EXPECT_TRUE(loopRan);
    EXPECT_EQ(channel.sent, (QList<QByteArray>{QByteArray(1, '\x1D'), QByteArray("\x19\x4C\xCC", 3),
                                               QByteArray("\x12\x01", 2), "H"}));
    EXPECT_GE(channel.at[1] - channel.at[0], Vonta3SupplyHoldMs);
    EXPECT_EQ(channel.at[2] - channel.at[1], 0) << "no pause after a plain command";
}

TEST(Vonta3CommandSender, ThePauseBeginsOnceTheHeldRequestHasLeftTheChannel)
{
    RecordingChannel channel;
    TVonta3CommandSender sender(channel);
    channel.idle = false; // a periodic query is still in flight
    sender.Send(*CheckBoxCommands("IDK_Power", true));
    sender.Send(QByteArrayLiteral("]"));
    QTimer::singleShot(200, [&] { channel.idle = true; });
    ASSERT_TRUE(kavor::test::Eventually([&] { return channel.sent.size() == 2; }, 5000));
    EXPECT_GE(channel.at[1] - channel.at[0], 200 + Vonta3SupplyHoldMs);
}

TEST(Vonta3CommandSender, ClearDropsWhatWaits)
{
    RecordingChannel channel;
    TVonta3CommandSender sender(channel);
    sender.Send(*CheckBoxCommands("IDK_Led", true));
    sender.Send(QByteArrayLiteral("]"));
    sender.Clear();
    EXPECT_FALSE(sender.Holding());
    EXPECT_EQ(sender.Waiting(), 0);
    sender.Send(QByteArrayLiteral("H"));
    EXPECT_EQ(channel.sent, (QList<QByteArray>{QByteArray(1, '"'), "H"}));
}

} // namespace

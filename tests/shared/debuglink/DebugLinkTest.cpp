// The link's texts against fixed strings, the block text codec, the blocks
// and one endpoint sending to its own window.
#include "shared/debuglink/DebugLink.h"
#include "tests/support/TempProgramDir.h"

#include <QSignalSpy>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Pins the numbers and texts that the two programs exchange; both must agree on them, so a changed
// value is a break of the link and not a mere renaming.
TEST(DebugLinkCodes, HaveTheirFixedValues)
{
    EXPECT_EQ(WM_MANAGER_TO_DEBUGGER, 0x464u);
    EXPECT_EQ(WM_DEBUGGER_TO_MANAGER, 0x465u);
    EXPECT_EQ(int(mkClose), 4);
    EXPECT_EQ(int(dkRegister), 2);
    EXPECT_EQ(DebuggerBoolText(true), "-1");
    EXPECT_EQ(DebuggerBoolText(false), "0");
    EXPECT_EQ(DebuggerBoolFromText("-1"), true);
    EXPECT_EQ(DebuggerBoolFromText("0"), false);
    // Only the exact texts "-1" and "0" are taken: no other word for true, and no blanks around
    // them.
    for (const char *bad : {"", "1", "true", " -1", "-1 "})
        EXPECT_EQ(DebuggerBoolFromText(bad), std::nullopt) << bad;
}

// Four fields joined by commas: listing path, direct flag, device type and project name. Each text
// is built and then parsed back to the same values, empty fields included.
TEST(DebuggerInitTextTest, FixedStrings)
{
    struct Case {
        QString listing;
        bool direct;
        int device;
        QString project;
        QString text;
    } cases[] = {
        {"/home/jan/Projekty/Kotelna/PLC.LST.DBG", true, 0, "Kotelna", "/home/jan/Projekty/Kotelna/PLC.LST.DBG,-1,0,Kotelna"},
        {"/home/jan/Moje projekty/a,b \"c\"/PLC.LST.DBG", false, 1, "Vodárna Žďár",
         "\"/home/jan/Moje projekty/a,b \"\"c\"\"/PLC.LST.DBG\",0,1,\"Vodárna Žďár\""},
        {"", true, 1, "P", ",-1,1,P"},
        {"", false, 0, "", ",0,0,"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(DebuggerInitText(c.listing, c.direct, c.device, c.project), c.text);
        const auto init = ParseDebuggerInitText(c.text);
        ASSERT_TRUE(init);
        EXPECT_EQ(init->listingPath, c.listing);
        EXPECT_EQ(init->direct, c.direct);
        EXPECT_EQ(init->deviceType, c.device);
        EXPECT_EQ(init->projectName, c.project);
    }
    // Refused in turn: no fields, three fields, a flag that is neither -1 nor 0, and a device that
    // is no number.
    for (const char *bad : {"", "a,-1,0", "a,1,0,P", "a,-1,x,P"})
        EXPECT_FALSE(ParseDebuggerInitText(bad)) << bad;
}

// The suffix is added once: a path that already ends in it, or an empty one, comes back unchanged,
// and the case of the name is kept.
TEST(DebugLinkTexts, ListingPathAndWindowHandles)
{
    EXPECT_EQ(DebugListingPath("/p/PLC.LST"), "/p/PLC.LST.DBG");
    EXPECT_EQ(DebugListingPath("/p/plc.lst"), "/p/plc.lst.DBG");
    EXPECT_EQ(DebugListingPath("/p/PLC.LST.DBG"), "/p/PLC.LST.DBG");
    EXPECT_EQ(DebugListingPath(""), "");

    // A handle is plain decimal digits within 32 unsigned bits. 4294967295 is the largest, one
    // more is refused, and zero parses as a number.
    EXPECT_EQ(WindowHandleFromText("0"), 0u);
    EXPECT_EQ(WindowHandleFromText("123456"), 123456u);
    EXPECT_EQ(WindowHandleFromText("4294967295"), 4294967295u);
    for (const char *bad : {"", "4294967296", "-1", "+5", " 5", "5 ", "0x10", "12a", "99999999999"})
        EXPECT_EQ(WindowHandleFromText(bad), std::nullopt) << bad;
    EXPECT_EQ(WindowHandleText(305419896), "305419896");
}

// The limit is 9999 bytes, since the block has 10000 and the last is needed for the closing zero.
TEST(BlockTextCodec, CountsCodePageBytesAndRefusesWhatDoesNotFit)
{
    TBlockTextError e = TBlockTextError::None;
    EXPECT_EQ(EncodeBlockText(QString(9999, 'A'), &e).size(), 9999);
    EXPECT_EQ(e, TBlockTextError::None);
    EXPECT_TRUE(EncodeBlockText(QString(10000, 'A'), &e).isEmpty());
    EXPECT_EQ(e, TBlockTextError::TooLong);
    // Czech letters are one byte each in code page 1250.
    EXPECT_EQ(EncodeBlockText(QString(9999, QChar(0x010D)), &e), QByteArray(9999, '\xE8'));
    EXPECT_EQ(e, TBlockTextError::None);
    EXPECT_TRUE(EncodeBlockText(QString::fromUtf8("Projekt 漢"), &e).isEmpty());
    EXPECT_EQ(e, TBlockTextError::NotRepresentable);
    // A zero inside the text would end it early for the reader, so it is refused.
    EXPECT_TRUE(EncodeBlockText(QString("ab") + QChar(0) + "c", &e).isEmpty());
    EXPECT_EQ(e, TBlockTextError::ZeroCharacter);
    // An empty text gives the same empty result as a refusal; only the error code tells them
    // apart.
    EXPECT_TRUE(EncodeBlockText(QString(), &e).isEmpty());
    EXPECT_EQ(e, TBlockTextError::None);
    EXPECT_EQ(DecodeBlockText("\x8A\xE8"), QString::fromUtf8("Šč"));
    EXPECT_TRUE(BlockTextErrorText(TBlockTextError::TooLong, QString(12000, 'A')).contains("12000"));
}

class DebugBlockTest : public ::testing::Test {
protected:
    kavor::test::TempProgramDir dir;
};

TEST_F(DebugBlockTest, TextsGoInAsCodePageBytesWithAZeroAndARefusedOneChangesNothing)
{
    // Both objects open one name, so whatever a writes must be visible through b.
    TDebugBlock a, b;
    ASSERT_TRUE(a.Open("Zambor_Norvik_RCV"));
    ASSERT_TRUE(b.Open("Zambor_Norvik_RCV"));
    EXPECT_EQ(b.ReadText(), QString()); // a new block holds the empty text
    ASSERT_EQ(a.WriteText(QString::fromUtf8("Čerpadlo")), TBlockTextError::None);
    EXPECT_EQ(QByteArray(b.Data()), "\xC8" "erpadlo");
    EXPECT_EQ(b.ReadText(), QString::fromUtf8("Čerpadlo"));
    ASSERT_EQ(a.WriteText(QString(9999, 'x')), TBlockTextError::None);
    // Index 9999 is the last of the 10000 bytes and holds the closing zero after the longest text.
    EXPECT_EQ(b.Data()[9999], 0);
    EXPECT_EQ(b.ReadText()->size(), 9999);
    a.WriteText("short");
    // The refused text must leave the earlier one whole, not cut or half overwritten.
    EXPECT_EQ(a.WriteText(QString(10000, 'y')), TBlockTextError::TooLong);
    EXPECT_EQ(b.ReadText(), "short");
    a.Close();
    EXPECT_EQ(a.WriteText("x"), TBlockTextError::Closed);
    EXPECT_EQ(a.ReadText(), std::nullopt);
}

TEST_F(DebugBlockTest, ReaderStopsAtTenThousandBytesAndAnUnterminatedBlockHoldsNoText)
{
    // A larger object under the name: only the link's 10000 bytes count.
    platform::SharedMemory big;
    ASSERT_TRUE(big.create("Zambor_Norvik_SND", 20000));
    // Without a zero anywhere, a reader that trusted the terminator would run past the link's
    // block.
    std::memset(big.data(), 'A', 20000);
    TDebugBlock block;
    ASSERT_TRUE(block.Open("Zambor_Norvik_SND"));
    EXPECT_EQ(block.ReadText(), std::nullopt);
    static_cast<char *>(big.data())[10000] = 0;
    EXPECT_EQ(block.ReadText(), std::nullopt); // the zero lies beyond the link's block
    // Now the zero is the last byte inside the block, so the 9999 bytes before it form a valid
    // text.
    static_cast<char *>(big.data())[9999] = 0;
    EXPECT_EQ(block.ReadText()->size(), 9999);
}

// The block only holds a number as text; whether a manager lives is decided by the window behind
// it.
TEST_F(DebugBlockTest, HandleBlockNamesALiveManagerOnly)
{
    TDebugBlock handles;
    ASSERT_TRUE(handles.Open("Zambor_Handle"));
    EXPECT_EQ(LiveManagerHandle(handles), 0u); // empty: no manager
    platform::WindowHandle live = 0;
    {
        // The inner scope ends the window's life while its handle stays written in the block, as
        // after a manager that did not clear it.
        platform::MessageWindow window([](std::uint32_t, platform::WPARAM, platform::LPARAM) { return 1; });
        ASSERT_TRUE(window.isValid());
        live = window.handle();
        handles.WriteText(WindowHandleText(live));
        EXPECT_EQ(LiveManagerHandle(handles), live);
    }
    EXPECT_EQ(LiveManagerHandle(handles), 0u); // the window is gone
    // Text that is not a handle counts as no manager, just like an empty block.
    handles.WriteText("12ab");
    EXPECT_EQ(LiveManagerHandle(handles), 0u);
}

TEST_F(DebugBlockTest, EndpointHandsTheTextAndCodeToItsReceiverAndTellsWhyNothingWasSent)
{
    // Two endpoints of one process, as the two programs are.
    TDebugLinkEndpoint manager(WM_DEBUGGER_TO_MANAGER, WM_MANAGER_TO_DEBUGGER);
    TDebugLinkEndpoint debugger(WM_MANAGER_TO_DEBUGGER, WM_DEBUGGER_TO_MANAGER);
    ASSERT_TRUE(manager.Open(NorvikToZamborBlock, ZamborToNorvikBlock)) << manager.Errors().join(";").toStdString();
    ASSERT_TRUE(debugger.Open(ZamborToNorvikBlock, NorvikToZamborBlock));
    QList<std::pair<int, std::optional<QString>>> got;
    manager.SetReceiver([&](int code, const std::optional<QString> &text) { got.append({code, text}); });

    using R = TDebugLinkEndpoint::TSendResult;
    // The receiver has run by the time Send returns; no event loop is needed before got is
    // checked.
    EXPECT_EQ(debugger.Send(manager.Handle(), dkWritePLC, QString::fromUtf8("Kotelna Ústí")), R::Sent);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].first, int(dkWritePLC));
    EXPECT_EQ(got[0].second, QString::fromUtf8("Kotelna Ústí"));

    TBlockTextError e = TBlockTextError::None;
    EXPECT_EQ(debugger.Send(manager.Handle(), dkRequest, QString(10000, 'A'), &e), R::TextRefused);
    EXPECT_EQ(e, TBlockTextError::TooLong);
    EXPECT_EQ(debugger.Send(0, dkRequest, "A6"), R::NoTarget);
    // Neither the refused text nor the missing target reached the receiver.
    EXPECT_EQ(got.size(), 1);

    // A window that is gone, or that answers 0 (another message), is no answer.
    platform::WindowHandle gone = 0;
    {
        TDebugLinkEndpoint other(WM_DEBUGGER_TO_MANAGER, WM_MANAGER_TO_DEBUGGER);
        ASSERT_TRUE(other.Open(NorvikToZamborBlock, ZamborToNorvikBlock));
        // The endpoint is destroyed at the end of this scope, so the number kept here names a
        // window that no longer exists.
        gone = other.Handle();
    }
    EXPECT_EQ(debugger.Send(gone, dkRegister, "1"), R::NoAnswer);
    EXPECT_EQ(manager.HandleMessage(WM_MANAGER_TO_DEBUGGER, 0, 0), 0);
    EXPECT_EQ(debugger.Send(debugger.Handle(), dkRegister, "1"), R::NoAnswer); // its own window handles the other message

    // Without its own outgoing block the sender has nowhere to put the text, even though the
    // target is alive.
    debugger.Outgoing().Close();
    EXPECT_EQ(debugger.Send(manager.Handle(), dkRequest, "A6"), R::NoBlock);
}

} // namespace

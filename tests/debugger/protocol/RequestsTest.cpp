// The request bytes, the commands a request is made of, what may be sent
// twice and which reply answers which request.
#include "debugger/protocol/DebugRequests.h"

#include <gtest/gtest.h>

namespace {

using namespace norvik;

QByteArray H(const char *hex) { return QByteArray::fromHex(hex); }

TEST(DebugRequests, BytesOfEveryRequest)
{
    struct Case {
        QByteArray request;
        const char *hex;
    } cases[] = {
        {MemoryReadRequest(10, 2), "A30B000A0002"},
        {MemoryReadRequest(65535, 1), "A30BFFFF0001"},
        {DebugControlRequest(vonta3::Status), "A611"},
        {RunToAddressRequest(0x1234), "A60C1234"},
        {SetProgramCounterRequest(7), "A6120007"},
        {WriteWordRequest(5, 0xBEEF), "A7010005BEEFA30B00050001"},
        {WriteDoubleWordRequest(20, 0x12345678), "A7020014" "12345678" "A30B00140002"},
        // B12.3 toggled: mask 2^3.
        {ToggleBitRequest(12, 3), "A703000C0008A30B000C0001"},
        {ToggleBitRequest(0, 15), "A70300008000A30B00000001"},
        {WriteBreakpointTableRequest({120, -1, 0}), "A61009" "007801" "000000" "000001"},
        {WriteBreakpointTableRequest({}), "A61000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.request.toHex().toUpper(), QByteArray(c.hex)) << c.hex;
}

// A word index or an address outside 0 .. 65535 is refused, never wrapped
// onto word 0 or onto the word below.
TEST(DebugRequests, OutOfRangeIsRefusedNotWrapped)
{
    EXPECT_TRUE(MemoryReadRequest(65536, 1).isEmpty());
    EXPECT_TRUE(MemoryReadRequest(-1, 1).isEmpty());
    EXPECT_TRUE(MemoryReadRequest(65535, 2).isEmpty());
    EXPECT_TRUE(MemoryReadRequest(0, 0).isEmpty());
    EXPECT_TRUE(WriteWordRequest(65536, 1).isEmpty());
    EXPECT_TRUE(WriteDoubleWordRequest(65535, 1).isEmpty()); // its low word would be 65536
    EXPECT_TRUE(ToggleBitRequest(70000, 0).isEmpty());
    EXPECT_TRUE(ToggleBitRequest(1, 16).isEmpty());
    EXPECT_TRUE(ToggleBitRequest(1, -1).isEmpty());
    EXPECT_TRUE(RunToAddressRequest(65536).isEmpty());
    EXPECT_TRUE(SetProgramCounterRequest(-5).isEmpty());
    EXPECT_TRUE(WriteBreakpointTableRequest({70000}).isEmpty());
    EXPECT_TRUE(WriteBreakpointTableRequest(QList<int>(MaxBreakpointEntries + 1, -1)).isEmpty());
    EXPECT_FALSE(WriteBreakpointTableRequest(QList<int>(MaxBreakpointEntries, -1)).isEmpty());
}

// The switch requests ask for the opposite of the action's check.
TEST(DebugRequests, SwitchesByKindAndCheck)
{
    struct Case {
        TDebugSwitch which;
        int kind;
        bool checked;
        const char *hex;
    } cases[] = {
        {TDebugSwitch::DebugFunctions, 0, true, "A601"},  {TDebugSwitch::DebugFunctions, 0, false, "A602"},
        {TDebugSwitch::Inputs, 0, true, "A604"},          {TDebugSwitch::Inputs, 0, false, "A603"},
        {TDebugSwitch::Outputs, 0, true, "A606"},         {TDebugSwitch::Outputs, 0, false, "A605"},
        {TDebugSwitch::Breakpoints, 0, true, "A608"},     {TDebugSwitch::Breakpoints, 0, false, "A607"},
        {TDebugSwitch::Inputs, 1, true, "A601"},          {TDebugSwitch::Inputs, 1, false, "A602"},
        {TDebugSwitch::Outputs, 1, true, "A603"},         {TDebugSwitch::Outputs, 1, false, "A604"},
        {TDebugSwitch::DebugFunctions, 1, false, ""},     {TDebugSwitch::Breakpoints, 1, true, ""},
        {TDebugSwitch::Inputs, 2, true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SwitchRequest(c.which, c.kind, c.checked).toHex().toUpper(), QByteArray(c.hex))
            << int(c.which) << " kind " << c.kind << " checked " << c.checked;
}

TEST(DebugRequests, WhatMayBeSentTwice)
{
    struct Case {
        const char *hex;
        int kind;
        bool repeatable;
    } cases[] = {
        {"A30B000A0002A30B00080002A611", 0, true}, // a poll
        {"A60F", 0, true},
        {"A61006007801000000", 0, true},
        {"A60C0078", 0, true},
        {"A6120004", 0, true},
        {"A7010005BEEFA30B00050001", 0, true},     // writing a value twice writes it once
        {"A7020014" "12345678" "A30B00140002", 0, true},
        {"A703000C0008A30B000C0001", 0, false},    // a toggle twice toggles back
        {"A60B", 0, false},                        // a step twice steps twice
        {"A60B", 1, true},                         // not a step for a Mobr3
        {"A605", 1, true},
        {"A30B00", 0, false},                      // cut short: unknown, so never twice
        {"B000", 0, false},
        {"A7090001", 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsRepeatable(H(c.hex), c.kind), c.repeatable) << c.hex;
}

TEST(DebugRequests, WhichReplyAnswersWhichRequest)
{
    struct Case {
        const char *request;
        const char *reply;
        int kind;
        bool answers;
    } cases[] = {
        // A poll: its first record's range.
        {"A30B000A0002A611", "A30B000A00025A00010002A611060000002E0C", 0, true},
        {"A30B000A0002A611", "A30B000800025A00010002", 0, false},
        {"A611", "A611060000002E0C", 0, true},
        {"A611", "A60F00", 0, false},
        {"A60F", "A60F00", 0, true},
        {"A60F", "A611060000002E0C", 0, false},
        {"A61000", "A610", 0, true},
        {"A609", "A609", 0, true},
        {"A609", "A6", 0, true},
        {"A609", "A611060000002E0C", 0, false},  // a status is no answer to a pause
        // A write: its read-back's range when the reply carries it.
        {"A703000C0008A30B000C0001", "A7A30B000C00015A0008", 0, true},
        {"A703000C0008A30B000C0001", "A7A30B000D00015A0008", 0, false},
        {"A703000C0008A30B000C0001", "A7", 0, true},
        {"A70100050001A30B00050001", "A30B000500015A0001", 0, false},
        {"A600", "A6005A045A", 1, true},
        {"A30B00050001", "", 0, false},
        {"", "A3", 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplyAnswers(H(c.request), H(c.reply), c.kind), c.answers) << c.request << " <- " << c.reply;
}

} // namespace

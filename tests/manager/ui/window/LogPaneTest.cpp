/*
 * Feeds a TLog that writes into two real QTextEdit widgets and checks the text and format of the
 * lines, the trace file that mirrors the communication pane, and the error box. Every test builds
 * a fresh Panes, whose fixed clock makes the expected time stamp 14:05:09.047. Tests that expect
 * trace lines call CommOn first, and those that look at the mirror name it with SetTraceFile
 * before logging.
 */
#include "manager/core/log/Log.h"
#include "manager/ui/widgets/LogPaneEdit.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/support/TempProgramDir.h"

#include <QFile>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Members are built in this order and destroyed in reverse, so the edits outlive the panes
// pointing at them, and the panes outlive the log.
struct Panes {
    QTextEdit app, com;
    TRichEditLogPane appPane{&app}, comPane{&com};
    TLog log{&appPane, &comPane};
    // One-digit minutes and seconds and 47 milliseconds also check the zero padding: 05, 09 and
    // .047.
    Panes() { log.SetClock([] { return QTime(14, 5, 9, 47); }); }
};

QTextCharFormat formatOfLine(QTextEdit &edit, int line)
{
    // Only the first fragment, which holds the time stamp, is looked at. The line must exist, so
    // callers assert the line count first.
    QTextBlock b = edit.document()->findBlockByNumber(line);
    return b.begin().fragment().charFormat();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RichEditLogPane, TraceLinesFormatsAndStyles)
{
    kavor::test::TempProgramDir dir;
    Panes p;
    p.log.SetTraceFile(dir.programFile("comm.log"));
    p.log.CommOn();
    struct Case {
        QByteArray data;
        int kind;
        QString text;
        QColor color;
        int size;
    };
    const QList<Case> cases = {
        {{}, TLog::Sent, "(0 B) ", Qt::red, 9},
        {QByteArray::fromHex("0a1bff"), TLog::Received, "(3 B) 0A 1B FF", Qt::darkGreen, 9},
        {"Periodický dotaz ...", TLog::Text, "Periodický dotaz ...", QColor(0, 0, 128), 8},
    };
    for (const Case &c : cases)
        p.log.AddComm(c.data, c.kind);
    // An entry of kind Nothing adds no line; otherwise the count below would be four instead of
    // three.
    p.log.AddComm("nic", TLog::Nothing);
    ASSERT_EQ(p.comPane.LineCount(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(p.comPane.Lines()[i], "14:05:09.047 - " + cases[i].text);
        const QTextCharFormat f = formatOfLine(p.com, i);
        EXPECT_EQ(f.foreground().color(), cases[i].color) << i;
        EXPECT_EQ(int(f.fontPointSize()), cases[i].size) << i;
        EXPECT_EQ(f.fontFamilies().toStringList().value(0), "Arial");
    }
    // The mirror holds the same lines, code page 1250 with CR LF.
    QByteArray expected;
    for (const QString &line : p.comPane.Lines())
        expected += platform::cp1250::encode(line) + "\r\n";
    EXPECT_EQ(readAll(dir.programFile("comm.log")), expected);
    // The expected bytes come from the encoder itself, so one known value is pinned here: ý is the
    // single byte FD in code page 1250.
    EXPECT_TRUE(expected.contains("Periodick\xFD"));
}

TEST(RichEditLogPane, The501stLineKeepsTheNewest300)
{
    kavor::test::TempProgramDir dir;
    Panes p;
    p.log.SetTraceFile(dir.programFile("comm.log"));
    p.log.CommOn();
    for (int i = 1; i <= 500; ++i)
        p.log.AddCommText(QString::number(i));
    // 500 lines still fit. The next one cuts the pane to 300 including itself, so the first kept
    // is 501 - 300 + 1 = 202.
    EXPECT_EQ(p.comPane.LineCount(), 500);
    p.log.AddCommText("501");
    const QStringList lines = p.comPane.Lines();
    ASSERT_EQ(lines.size(), 300);
    EXPECT_EQ(lines.first(), "14:05:09.047 - 202");
    EXPECT_EQ(lines.last(), "14:05:09.047 - 501");
    // The mirror is cut together with the pane; each line ends in one CR LF, so the pairs count
    // the lines.
    EXPECT_EQ(readAll(dir.programFile("comm.log")).count("\r\n"), 300);
}

TEST(RichEditLogPane, TraceOffTouchesNeitherPaneNorFile)
{
    kavor::test::TempProgramDir dir;
    Panes p;
    p.log.SetTraceFile(dir.programFile("comm.log"));
    // CommOn was not called, so both ways of adding a trace line must be dropped, and naming the
    // file must not create it.
    p.log.AddComm("\x01", TLog::Sent);
    p.log.AddCommText("x");
    EXPECT_EQ(p.comPane.LineCount(), 0);
    EXPECT_FALSE(QFile::exists(dir.programFile("comm.log")));
}

TEST(RichEditLogPane, ErrorLineRaisesOneBoxInformationNone)
{
    Panes p;
    QStringList boxes;
    p.log.SetErrorBox([](const QString &text) { CzMessageDlg(text, CzError, CzOk); });
    // The responder answers in place of a user. The previous one is put back before the ASSERT
    // below, which could leave the test while the lambda still refers to the local list.
    CzDialogResponder previous = SetCzDialogResponder([&](const CzDialogRequest &r) {
        boxes << r.text;
        EXPECT_EQ(r.type, CzError);
        EXPECT_EQ(r.buttons, CzOk);
        return CzDialogAnswer{CzMrOk, {}};
    });
    p.log.AddMessage("Vše v pořádku", TLog::Info);
    p.log.AddMessage("Zařízení neodpovídá", TLog::Error);
    SetCzDialogResponder(previous);
    EXPECT_EQ(boxes, QStringList{"Zařízení neodpovídá"});
    ASSERT_EQ(p.appPane.LineCount(), 2);
    EXPECT_EQ(p.appPane.Lines()[1], "14:05:09.047 - Zařízení neodpovídá");
    const QTextCharFormat info = formatOfLine(p.app, 0), error = formatOfLine(p.app, 1);
    EXPECT_EQ(info.foreground().color(), QColor(Qt::black));
    EXPECT_NE(info.fontWeight(), QFont::Bold);
    EXPECT_EQ(error.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(error.fontWeight(), QFont::Bold);
}

TEST(RichEditLogPane, UnwritableMirrorLeavesThePaneWorking)
{
    kavor::test::TempProgramDir dir;
    // A plain file stands where the path needs a folder, so opening the mirror fails whatever the
    // user's rights are.
    dir.writeFile("blocker", "x");
    Panes p;
    p.log.SetTraceFile(dir.programFile("blocker/comm.log"));
    p.log.CommOn();
    p.log.AddCommText("a");
    p.log.AddCommText("b");
    EXPECT_EQ(p.comPane.LineCount(), 2);
    // Reported once in the message pane.
    EXPECT_EQ(p.appPane.LineCount(), 1);
}

TEST(RichEditLogPane, ClearingOnePaneLeavesTheOther)
{
    Panes p;
    p.log.CommOn();
    p.log.AddMessage("m", TLog::Info);
    p.log.AddCommText("c");
    p.log.ClearComm();
    EXPECT_EQ(p.comPane.LineCount(), 0);
    EXPECT_EQ(p.appPane.LineCount(), 1);
    // The trace stays on after clearing, and the new line starts the pane afresh.
    p.log.AddCommText("d");
    EXPECT_EQ(p.comPane.Lines(), QStringList{"14:05:09.047 - d"});
}

} // namespace

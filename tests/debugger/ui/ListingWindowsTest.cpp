// The listing windows over the fixture listing, offscreen, with Zambor's
// stand-in and the simulated PLC behind it: the window table, folds and
// navigation, the desktop file, breakpoints hit on the PLC, the program
// counter, stepping over a macro, find, bookmarks and the cell colours.
#include "debugger/listing/ShownRows.h"
#include "debugger/ui/Dlg_Find.h"
#include "debugger/ui/Frm_Breakpoints.h"
#include "debugger/ui/Frm_DbgWin.h"
#include "platform/ini/IniFile.h"
#include "tests/debugger/ui/NorvikFixture.h"

#include <QCheckBox>
#include <QToolTip>
#include <QPointer>
#include <QComboBox>
#include <QPushButton>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace norvik {
namespace {

class ListingWindows : public NorvikFixture {
protected:
    void SetUp() override
    {
        StartZambor();
        ASSERT_TRUE(StartNorvik());
        InitVonta3();
        ASSERT_TRUE(Win(0));
    }
    TFrm_DbgWin *Win(int slot) { return W().ListingWindow(slot); }
    int Count() { return int(W().ListingWindows().size()); }
    // The grid row that shows an address.
    int RowOf(TFrm_DbgWin *w, int address)
    {
        for (int r = 1; r < w->CodeView->RowCount(); ++r)
            if (w->CodeText(0, r) == "o" && session->ViewLst().Listing().rows[size_t(w->ModelRow(r))].address == address)
                return r;
        return -1;
    }
    QStringList PlcJournal()
    {
        zambor.send("plcjournal");
        return QString::fromLatin1(zambor.expect("journal=")).split(' ', Qt::SkipEmptyParts);
    }
    QByteArray PlcState()
    {
        zambor.send("plcstate");
        return zambor.expect("plc=");
    }
    void DebugOn()
    {
        A("Menu_DBG_DbgSwitch")->trigger();
        ASSERT_TRUE(Eventually([&] { return A("Menu_DBG_DbgSwitch")->isChecked(); }));
    }
    void Pause()
    {
        A("Menu_DBG_PLC_Pause")->trigger();
        ASSERT_TRUE(Eventually([&] { return A("Menu_DBG_PLC_Pause")->isChecked(); }));
    }
    TCellLook Look(TEmiStringGrid *grid, int col, int row, bool selected = false)
    {
        TGridDrawState state;
        state.selected = selected;
        return grid->CellLook(col, row, state);
    }
};

TEST_F(ListingWindows, AListingOpensInOneMaximisedWindowWithItsValues)
{
    TFrm_DbgWin *w = Win(0);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(w->objectName(), "Frm_DbgWin_1");
    EXPECT_EQ(w->windowTitle(), "Ladící okno č. 1");
    EXPECT_TRUE(w->parentWidget()->isMaximized());
    EXPECT_EQ(w->CodeView->RowCount(), 16);
    EXPECT_EQ(w->Includes->count(), 2);
    EXPECT_TRUE(w->Includes->itemText(0).endsWith("/PLC.AWL"));
    EXPECT_EQ(w->Includes->itemText(1), "defs.inc");
    EXPECT_EQ(w->CodeText(3, 7), "ČERPADLO");
    EXPECT_EQ(w->CodeText(6, 9), "@ZPOZDENI(T1, 25)");
    // The value grid shows the PLC's words once polled; literals as they stand.
    zambor.send("plcword 10 4321");
    zambor.send("plcword 12 8");
    ASSERT_TRUE(Eventually([&] { return w->ValueText(0, 6) == "4321"; }));
    EXPECT_EQ(w->VarView->Cells(0, 6), "4321");
    EXPECT_EQ(w->ValueText(0, 7), "TRUE");
    EXPECT_EQ(w->ValueText(0, 8), "100MS");
    EXPECT_EQ(w->ValueText(0, 10), "F. 0");
    EXPECT_EQ(w->ValueText(0, 11), "25");
    // The view follows the code grid's scrolling and current row.
    w->SetCurrentRow(12);
    EXPECT_EQ(w->VarView->Row(), 12);
    w->VarView->SetRow(5);
    EXPECT_EQ(w->CodeView->Row(), 5);
}

TEST_F(ListingWindows, TheSeventeenthWindowIsRefused)
{
    for (int i = 1; i < 16; ++i)
        A("Menu_Okno_NewWin")->trigger();
    EXPECT_EQ(Count(), 16);
    EXPECT_EQ(Win(15)->windowTitle(), "Ladící okno č. 16");
    boxes.clear();
    A("Menu_Okno_NewWin")->trigger();
    EXPECT_EQ(Count(), 16);
    EXPECT_EQ(boxes, QStringList({"Další okna nejsou bohužel k dispozici.\r\nMaximální počet oken je: 16"}));
    // A closed window is freed by the timer and its slot taken again.
    Win(3)->parentWidget()->close();
    ASSERT_TRUE(Eventually([&] { return !Win(3); }));
    A("Menu_Okno_NewWin")->trigger();
    ASSERT_TRUE(Win(3));
    EXPECT_EQ(Count(), 16);
}

TEST_F(ListingWindows, FoldsModulesAndHistory)
{
    TFrm_DbgWin *w = Win(0);
    w->ShowMACRO_BUTT->click();
    EXPECT_EQ(w->CodeView->RowCount(), 13); // the macro's three rows are left out
    w->ShowINCs_BUTT->click();
    EXPECT_EQ(w->CodeView->RowCount(), 11);
    EXPECT_EQ(w->CodeText(6, 2), "#Include \"defs.inc\"");
    EXPECT_EQ(w->CodeText(6, 3), ";začátek smyčky");
    // A double click on the folded include shows the include's module.
    emit w->CodeView->doubleClicked(w->CodeView->ModelIndex(6, 2));
    EXPECT_EQ(w->SelectedModule(), "defs.inc");
    EXPECT_EQ(w->CodeView->RowCount(), 2);
    EXPECT_TRUE(w->GoBack_Butt->isEnabled());
    EXPECT_FALSE(w->GoForward_Butt->isEnabled());
    w->GoBack_Butt->click();
    EXPECT_EQ(w->ModuleIndex(), 0);
    EXPECT_TRUE(w->GoForward_Butt->isEnabled());
    w->GoForward_Butt->click();
    EXPECT_EQ(w->SelectedModule(), "defs.inc");
}

// Three windows, one maximised, their widths, folds and rows, and the
// active one, are written to the desktop file and come back at the next
// start; keys that are not a plain slot number are passed over.
TEST_F(ListingWindows, TheDesktopFileRoundTrip)
{
    A("Menu_Okno_NewWin")->trigger();
    A("Menu_Okno_NewWin")->trigger();
    ASSERT_EQ(Count(), 3);
    Win(0)->parentWidget()->showNormal();
    Win(1)->parentWidget()->showNormal();
    Win(1)->parentWidget()->setGeometry(20, 30, 500, 300);
    Win(1)->CodeView->setColumnWidth(2, 88);
    Win(1)->ShowMACRO_BUTT->click();
    Win(1)->SetCurrentRow(9);
    Win(2)->SelectModuleIndex(1);
    Win(2)->parentWidget()->showMaximized();
    W().MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(Win(1)->parentWidget()));
    ASSERT_EQ(W().ActiveListingWindow(), Win(1));
    W().close();
    const QString desktop = dir.programFile("Norvik.dsk");
    {
        TIniFile ini(desktop);
        EXPECT_EQ(ini.ReadSection("MDIChild"), QStringList({"0", "1", "2"}));
        EXPECT_EQ(ini.ReadInteger("General", "ActiveMDIWindow", -1), 1);
        // Maximised when it became the active one; its normal bounds are kept.
        EXPECT_EQ(ini.ReadString("MDIChild", "1").split(',').mid(1, 5).join(','), "2,20,30,300,500");
        ini.WriteString("MDIChild", "16", "\"x\"");
        ini.WriteString("MDIChild", "01", "\"x\"");
        ini.WriteString("MDIChild", "x", "\"x\"");
    }
    forms.reset();
    session.reset();
    ASSERT_TRUE(StartNorvik());
    InitVonta3();
    ASSERT_EQ(Count(), 3);
    // One was maximised: the restored windows are (the active one shows so).
    EXPECT_TRUE(Win(1)->parentWidget()->isMaximized());
    EXPECT_EQ(Win(1)->CodeView->columnWidth(2), 88);
    EXPECT_FALSE(Win(1)->ShowMACRO_BUTT->isChecked());
    EXPECT_TRUE(Win(1)->ShowINCs_BUTT->isChecked());
    EXPECT_EQ(Win(1)->CurrentRow(), 9);
    EXPECT_EQ(Win(2)->SelectedModule(), "defs.inc");
    EXPECT_EQ(W().ActiveListingWindow(), Win(1));
}

// Zambor's next init with a listing path, once Norvik has acted on it.
// The same listing unchanged changes nothing; rewritten (within the same
// second) it is read again into the windows there are, each keeping its
// module; another listing's folder brings its own windows.
TEST_F(ListingWindows, TheListingReadAgainOrAnother)
{
    QSignalSpy applied(session.get(), &TNorvikSession::InitApplied);
    const auto init = [&](const QString &listing) {
        const qsizetype before = applied.size();
        Send("send 0 " + listing.toUtf8() + ",-1,0,Kotelna");
        return Eventually([&] { return applied.size() > before; });
    };
    const QString path = dir.programFile("PLC.LST.DBG");
    A("Menu_Okno_NewWin")->trigger();
    const QPointer<TFrm_DbgWin> first = Win(0), second = Win(1);
    first->SelectModuleIndex(1);
    ASSERT_TRUE(first->GoBack_Butt->isEnabled());
    ASSERT_TRUE(init(path));
    EXPECT_EQ(Win(0), first.data());
    EXPECT_TRUE(first->GoBack_Butt->isEnabled()); // not even the history
    EXPECT_EQ(session->ViewLst().Listing().RowCount(), 15);

    QByteArray lines = dir.readFile("PLC.LST.DBG");
    lines.replace("20\tx\t1\tL\t0\tJMP\tStart\r\n", "20\tx\t1\tL\t0\tJMP\tStart\r\n22\tx\t0\tNOP\r\n");
    dir.writeFile("PLC.LST.DBG", lines);
    ASSERT_TRUE(init(path));
    EXPECT_EQ(session->ViewLst().Listing().RowCount(), 16);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Win(0), first.data());
    EXPECT_EQ(Win(1), second.data());
    EXPECT_EQ(first->SelectedModule(), "defs.inc");
    EXPECT_FALSE(first->GoBack_Butt->isEnabled());
    EXPECT_EQ(second->CodeView->RowCount(), 17);
    EXPECT_EQ(second->CodeText(2, 16), "NOP");

    // Another listing: the windows go (their layout kept in the first
    // folder's desktop file), one maximised window shows the new one.
    CopyListing("jiny/PLC");
    ASSERT_TRUE(init(dir.programFile("jiny/PLC.LST.DBG")));
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    ASSERT_EQ(Count(), 1);
    EXPECT_TRUE(Win(0)->parentWidget()->isMaximized());
    EXPECT_EQ(session->ViewLst().Listing().RowCount(), 15);
    EXPECT_EQ(TIniFile(dir.programFile("Norvik.dsk")).ReadSection("MDIChild"), QStringList({"0", "1"}));
}

// A line that cannot be read: the box names it, the rows before it stay.
// Without its symbol table a listing cannot be debugged: the box, and the
// program ends.
TEST_F(ListingWindows, AListingThatCannotBeDebugged)
{
    QSignalSpy applied(session.get(), &TNorvikSession::InitApplied);
    CopyListing("vadny/PLC");
    QByteArray lines = dir.readFile("vadny/PLC.LST.DBG");
    lines.replace("4\tx\t2\tC\t100\tMS", "4\tx\t2\tC\t100"); // the constant's unit missing
    dir.writeFile("vadny/PLC.LST.DBG", lines);
    const QString broken = dir.programFile("vadny/PLC.LST.DBG");
    boxes.clear();
    Send("send 0 " + broken.toUtf8() + ",-1,0,Kotelna");
    ASSERT_TRUE(Eventually([&] { return applied.size() == 1; }));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Při dekódování ladících informací vznikla neočekávaná chyba na řádku: 8\r\n"
                        "Pošlete prosím na adresu " + session->ViewLst().SupportAddress + " soubor:\r\n" + broken +
                            "\r\nDo emailu připište prosím toto číslo řádku. Pomůžete tím vyřešit vzniklý problém."
                            "\r\nDěkuji - autor programu.");
    TFrm_DbgWin *w = Win(0);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CodeView->RowCount(), 16);
    EXPECT_EQ(w->CodeText(2, 7), "AND");
    for (int row = 8; row <= 15; ++row)
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(w->CodeText(col, row), "") << row << "," << col;
    EXPECT_FALSE(ended->size());

    CopyListing("bezmapy/PLC");
    QFile::remove(dir.programFile("bezmapy/PLC.MAP"));
    boxes.clear();
    Send("send 0 " + dir.programFile("bezmapy/PLC.LST.DBG").toUtf8() + ",-1,0,Kotelna");
    ASSERT_TRUE(Eventually([&] { return ended->size() == 1; }));
    EXPECT_EQ(boxes, QStringList({"Soubor: " + dir.programFile("bezmapy/PLC.MAP") +
                                  " nebyl nalezen, zkuste znovu zkompilovat PLC."}));
}

// F5 on a row sets the breakpoint in the device's table (the exact table at
// the PLC); the running PLC stops there and the program counter is shown.
TEST_F(ListingWindows, ABreakpointSetAndHitShowsTheProgramCounter)
{
    TFrm_DbgWin *w = Win(0);
    ASSERT_TRUE(Eventually([&] { return session->Debug().TableAdjusted(); }));
    DebugOn();
    const int row = RowOf(w, 12);
    w->SetCurrentRow(row);
    A("Menu_DBG_AddRemBreak")->trigger();
    EXPECT_EQ(session->Debug().Breakpoints().first(), 12);
    ASSERT_TRUE(Eventually([&] { return PlcJournal().contains("A61018000C01000000000000000000000000000000000000000000"); }));
    EXPECT_EQ(Look(w->CodeView, 0, row).brush.color(), QColor(255, 0, 0));
    A("Menu_DBG_Breaks_Switch")->trigger();
    ASSERT_TRUE(Eventually([&] { return A("Menu_DBG_Breaks_Switch")->isChecked(); }));
    w->SetCurrentRow(1);
    zambor.send("plctick 30");
    zambor.expect("plctick=");
    ASSERT_TRUE(Eventually([&] { return w->LastShownPc() == "12"; }));
    EXPECT_TRUE(A("Menu_DBG_PLC_Pause")->isChecked());
    EXPECT_EQ(w->CurrentRow(), row);
    EXPECT_EQ(Look(w->CodeView, 3, row).brush.color(), QColor(0, 255, 255));
    EXPECT_EQ(Look(w->CodeView, 3, row).font.color, QColor(0, 1, 0));
    // The breakpoint list shows the table; "Zobrazit" shows the address.
    A("Menu_Zobrazit_Breaks")->trigger();
    TFrm_Breakpoints *list = W().BreakpointsWindow();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->BreakPointsView->topLevelItemCount(), 8);
    EXPECT_EQ(list->BreakPointsView->topLevelItem(0)->text(1), "12");
    EXPECT_EQ(list->BreakPointsView->topLevelItem(1)->text(1), "");
    w->SetCurrentRow(1);
    list->BreakPointsView->setCurrentItem(list->BreakPointsView->topLevelItem(0));
    ASSERT_TRUE(list->ShowButton->isEnabled());
    list->ShowButton->click();
    EXPECT_EQ(w->CurrentRow(), row);
    list->hide();
    EXPECT_FALSE(A("Menu_Zobrazit_Breaks")->isChecked());
    // F5 again removes it.
    A("Menu_DBG_AddRemBreak")->trigger();
    EXPECT_EQ(session->Debug().Breakpoints().first(), -1);
}

// A full table: the error box and nothing sent; rows without an
// instruction and a Mobr3 take no breakpoint.
TEST_F(ListingWindows, BreakpointsThatCannotBeSet)
{
    TFrm_DbgWin *w = Win(0);
    ASSERT_TRUE(Eventually([&] { return session->Debug().TableAdjusted() && session->Debug().Pending().IsEmpty(); }));
    session->Debug().SetBreakpoints({0, 2});
    const qsizetype tables = PlcJournal().filter("A610").size();
    boxes.clear();
    w->AddRemBreak(RowOf(w, 4));
    EXPECT_EQ(boxes, QStringList({"Nejsou k dispozici další volné breakpointy!\r\nPro přidání dalšího musíte odebrat "
                                  "některý stávající."}));
    w->AddRemBreak(1); // a comment row
    EXPECT_EQ(session->Debug().Breakpoints(), QList<int>({0, 2}));
    EXPECT_EQ(PlcJournal().filter("A610").size(), tables);
    // Rows without an address never take a breakpoint's or the target's colour.
    session->Debug().SetBreakpoints({-1, 0});
    session->Debug().SetRunToTarget(-1);
    EXPECT_EQ(Look(w->CodeView, 0, 1).brush.color(), w->CodeView->GridColor());
    EXPECT_EQ(Look(w->CodeView, 3, 1).brush.color(), w->CodeView->GridColor());
}

// "Krok přes makro" on the instruction before a macro: the PLC runs to the
// first instruction after the expansion and no PC inside it is shown.
TEST_F(ListingWindows, StepOverAMacroShowsNoPcInside)
{
    TFrm_DbgWin *w = Win(0);
    DebugOn();
    Pause();
    // The PLC steps on its own while it runs.
    zambor.send("plcauto 20");
    zambor.expect("plcauto=");
    session->Debug().QueueRequest(SetProgramCounterRequest(4), true);
    ASSERT_TRUE(Eventually([&] { return w->LastShownPc() == "4"; }));
    QStringList shown;
    A("Menu_DBG_PLC_Step")->trigger();
    ASSERT_TRUE(Eventually([&] {
        if (shown.isEmpty() || shown.last() != w->LastShownPc())
            shown.append(w->LastShownPc());
        return w->LastShownPc() == "12";
    })) << shown.join(',').toStdString();
    EXPECT_FALSE(shown.contains("7"));
    EXPECT_FALSE(shown.contains("10"));
    EXPECT_TRUE(PlcJournal().contains("A60C000C"));
    // "Krok do makra" stops inside it.
    session->Debug().QueueRequest(SetProgramCounterRequest(4), true);
    ASSERT_TRUE(Eventually([&] { return w->LastShownPc() == "4"; }));
    A("Menu_DBG_PLC_StepInto")->trigger();
    ASSERT_TRUE(Eventually([&] { return w->LastShownPc() == "7"; }));
}

// Run to cursor marks its row lime and stops there; set PC moves the PC.
TEST_F(ListingWindows, RunToCursorAndSetPc)
{
    TFrm_DbgWin *w = Win(0);
    DebugOn();
    Pause();
    const int row = RowOf(w, 15);
    w->SetCurrentRow(row);
    A("Menu_DBG_PLC_RunToCursor")->trigger();
    EXPECT_EQ(session->Debug().RunToTarget(), 15);
    EXPECT_EQ(Look(w->CodeView, 0, row).brush.color(), QColor(0, 255, 0));
    ASSERT_TRUE(Eventually([&] { return PlcJournal().contains("A60C000F"); }));
    zambor.send("plctick 30");
    ASSERT_TRUE(Eventually([&] { return w->LastShownPc() == "15"; }));
    EXPECT_EQ(session->Debug().RunToTarget(), -1);
    w->SetCurrentRow(RowOf(w, 2));
    A("Menu_DBG_PLC_Set_PC")->trigger();
    ASSERT_TRUE(Eventually([&] { return w->LastShownPc() == "2"; }));
}

// The find dialog keeps its own Enter and F3 while it has the focus; the
// active window is still found.
TEST_F(ListingWindows, FindFromTheFocusedDialog)
{
    TFrm_DbgWin *w = Win(0);
    A("Menu_Zobrazit_Hledat")->trigger();
    TDlg_Find *find = W().FindDialog();
    ASSERT_TRUE(find->isVisible());
    find->activateWindow();
    find->TextToFind->setFocus();
    ASSERT_EQ(find->LabelsList->count(), 1);
    EXPECT_EQ(find->LabelsList->item(0)->text(), "Start:\t");
    find->Find_DoInstr->setChecked(true);
    find->Find_DoParams->setChecked(false);
    find->Find_DoLabels->setChecked(false);
    find->TextToFind->setEditText("ld");
    QTest::keyClick(find->TextToFind, Qt::Key_Return);
    EXPECT_EQ(w->CurrentRow(), 6);
    QTest::keyClick(find->TextToFind, Qt::Key_F3);
    EXPECT_EQ(w->CurrentRow(), 8); // LDC
    QTest::keyClick(find->TextToFind, Qt::Key_F3);
    EXPECT_EQ(w->CurrentRow(), 11);
    EXPECT_EQ(find->TextToFind->itemText(0), "ld");
    // Czech letters compared without case.
    find->Find_DoParams->setChecked(true);
    find->TextToFind->setEditText("čítač");
    find->FindButton->click();
    EXPECT_EQ(w->CurrentRow(), 14);
    // A double click on a label.
    emit find->LabelsList->itemDoubleClicked(find->LabelsList->item(0));
    EXPECT_EQ(w->CurrentRow(), 5);
    find->CloseButton->click();
    EXPECT_FALSE(A("Menu_Zobrazit_Hledat")->isChecked());
}

// Bookmarks from the keys of a Czech layout (the digits need Shift, the
// unshifted keys give letters) and of an English one.
TEST_F(ListingWindows, BookmarksWhateverTheLayout)
{
    TFrm_DbgWin *w = Win(0);
    w->CodeView->setFocus();
    w->SetCurrentRow(7);
    // Czech: Shift + the "+" key gives 1.
    QTest::keyClick(w->CodeView, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->ValueText(3, 7), "1");
    EXPECT_EQ(Look(w->VarView, 3, 7).brush.color(), QColor(128, 0, 0));
    w->SetCurrentRow(9);
    // English: Shift + "2" gives "@".
    QTest::keyClick(w->CodeView, Qt::Key_At, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->ValueText(3, 9), "2");
    w->SetCurrentRow(2);
    // Czech: Ctrl and the unshifted "+" key go to bookmark 1, "ě" to 2.
    QTest::keyClick(w->CodeView, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(w->CurrentRow(), 7);
    QKeyEvent ecaron(QEvent::KeyPress, 0x011A, Qt::ControlModifier, QStringLiteral("ě"));
    QApplication::sendEvent(w->CodeView, &ecaron);
    EXPECT_EQ(w->CurrentRow(), 9);
    // Setting bookmark 1 elsewhere moves it; setting it again clears it.
    w->SetCurrentRow(12);
    w->SetBookmark(1);
    EXPECT_EQ(w->ValueText(3, 7), "");
    EXPECT_EQ(w->ValueText(3, 12), "1");
    w->SetBookmark(1);
    EXPECT_EQ(w->ValueText(3, 12), "");
}

// Real values with limits stored for a parameter's name, and the hints.
TEST_F(ListingWindows, RealValuesAndHints)
{
    TFrm_DbgWin *w = Win(0);
    ASSERT_TRUE(session->ViewLst().Desktop());
    session->ViewLst().Desktop()->WriteString("RealLimits", "TEPLOTA", "-1,0,100");
    zambor.send("plcword 10 65535");
    ASSERT_TRUE(Eventually([&] { return w->ValueText(0, 6) == "65535"; }));
    EXPECT_EQ(w->ValueHint(0, 6), "TEPLOTA\nR:100");
    EXPECT_EQ(w->CodeHint(3, 6), "65535\nR:100");
    A("Menu_Zobrazit_RealValues")->trigger();
    EXPECT_EQ(w->ValueText(0, 6), "100 ");
    EXPECT_EQ(w->CodeHint(3, 6), "R:100 ");
    EXPECT_EQ(Look(w->VarView, 0, 6).font.color, QColor(128, 0, 0));
    zambor.send("plcword 10 10000");
    ASSERT_TRUE(Eventually([&] { return w->ValueText(0, 6) == "0 "; }));
    // A hint on show follows the value.
    A("Menu_Zobrazit_RealValues")->trigger();
    const QRect cell = w->VarView->visualRect(w->VarView->ModelIndex(0, 6));
    const QPoint global = w->VarView->viewport()->mapToGlobal(cell.center());
    QHelpEvent help(QEvent::ToolTip, cell.center(), global);
    QApplication::sendEvent(w->VarView->viewport(), &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "TEPLOTA\nR:0");
    zambor.send("plcword 10 65535");
    EXPECT_TRUE(Eventually([&] { return QToolTip::text() == "TEPLOTA\nR:100"; })) << QToolTip::text().toStdString();
}

} // namespace
} // namespace norvik

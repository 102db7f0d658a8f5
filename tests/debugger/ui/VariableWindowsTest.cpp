// The watch, stack and converter windows, the add-variable dialog and the
// test page offscreen, with Zambor's stand-in and the simulated PLC behind
// it: values read by the poll, written through the debug protocol and read
// back, the lists kept in the desktop file.
#include "debugger/ui/Dlg_AddNewVarToWatch.h"
#include "debugger/ui/Dlg_SetAnalog.h"
#include "debugger/ui/Dlg_TestPage.h"
#include "debugger/ui/EmiStringGrid.h"
#include "debugger/ui/Frm_Stack.h"
#include "debugger/ui/Frm_Watch.h"
#include "platform/ini/IniFile.h"
#include "shared/widgets/Led.h"
#include "tests/debugger/ui/NorvikFixture.h"
#include "tests/support/ModalAnswer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace norvik {
namespace {

using kavor::test::ModalAnswer;

class VariableWindows : public NorvikFixture {
protected:
    void SetUp() override
    {
        StartZambor();
        ASSERT_TRUE(StartNorvik());
        InitVonta3();
        A("Menu_Zobrazit_ViewWatch")->trigger();
        ASSERT_TRUE(Watch()->isVisible());
    }
    TFrm_Watch *Watch() { return W().WatchWindow(); }
    QString Cell(int col, int row) { return Watch()->WatchView->Cells(col, row); }
    QStringList PlcJournal()
    {
        zambor.send("plcjournal");
        return QString::fromLatin1(zambor.expect("journal=")).split(' ', Qt::SkipEmptyParts);
    }
    bool Sent(const QString &request)
    {
        return Eventually([&] { return PlcJournal().contains(request); });
    }
    int PlcWord(int index)
    {
        zambor.send("plcpeek " + QByteArray::number(index));
        return zambor.expect("word=").toInt();
    }
    TIniFile &Desktop() { return *session->ViewLst().Desktop(); }
    // Focus decides which field drives: the dialog must be the active window.
    void ShowActive(QWidget &w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(Eventually([&] { return QApplication::activeWindow() == &w; }));
    }
};

// A watched word shows the PLC's value; changed in the converter dialog it
// is written with its read-back and the row shows the PLC's new word. A
// watched bit toggles without a dialog.
TEST_F(VariableWindows, AWatchedVariableIsChangedAndReadBack)
{
    zambor.send("plcword 10 4321");
    W().AddToWatch("W10", "TEPLOTA");
    W().AddToWatch("B12.3", QStringLiteral("ČERPADLO"));
    ASSERT_TRUE(Eventually([&] { return Cell(0, 1) == "4321" && Cell(0, 2) == "FALSE"; }));
    EXPECT_EQ(Cell(1, 1), "TEPLOTA");
    EXPECT_EQ(Desktop().ReadSection("WatchWin_Values"), QStringList({"W10", "B12.3"}));

    Watch()->WatchView->SetRow(1);
    QString caption;
    ModalAnswer answer([&](QWidget *w) {
        auto *d = qobject_cast<TDlg_SetAnalog *>(w);
        ASSERT_TRUE(d);
        caption = d->windowTitle();
        EXPECT_EQ(d->Prevodnik->value(), 4321);
        EXPECT_TRUE(d->OtherValues->isVisibleTo(d));
        d->Prevodnik->setValue(777);
        d->XiButton1->click();
    });
    Watch()->ChangeValueExecute();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(caption, "Nastavení proměnné: TEPLOTA");
    ASSERT_TRUE(Sent("A701000A0309A30B000A0001"));
    EXPECT_EQ(PlcWord(10), 777);
    ASSERT_TRUE(Eventually([&] { return Cell(0, 1) == "777"; }));
    EXPECT_TRUE(LogTexts().contains("Požadavek na změnu proměnné: \"TEPLOTA\" z 4321 na 777"));

    Watch()->WatchView->SetRow(2);
    Watch()->ChangeValueExecute();
    ASSERT_TRUE(Sent("A703000C0008A30B000C0001"));
    EXPECT_EQ(PlcWord(12), 8);
    ASSERT_TRUE(Eventually([&] { return Cell(0, 2) == "TRUE"; }));
    // The colours of the value column: TRUE green and bold.
    const TCellLook look = Watch()->WatchView->CellLook(0, 2, {});
    EXPECT_EQ(look.font.color, QColor(0, 128, 0));
    EXPECT_TRUE(look.font.font.bold());
}

// "+" and "-" reorder the rows and the order is written; Delete removes a
// row; a list's rows come back when the list is chosen again.
TEST_F(VariableWindows, RowsAreReorderedRemovedAndKeptPerList)
{
    W().AddToWatch("W10", "TEPLOTA");
    W().AddToWatch("W14", QStringLiteral("VÝSTUP"));
    Watch()->WatchView->SetRow(1);
    Watch()->WatchView->setFocus();
    QTest::keyClick(Watch()->WatchView, Qt::Key_Plus);
    EXPECT_EQ(Watch()->WatchView->Row(), 2);
    EXPECT_EQ(Desktop().ReadSection("WatchWin_Values"), QStringList({"W14", "W10"}));
    QTest::keyClick(Watch()->WatchView, Qt::Key_Plus); // the last row: nothing
    EXPECT_EQ(Desktop().ReadSection("WatchWin_Values"), QStringList({"W14", "W10"}));
    QTest::keyClick(Watch()->WatchView, Qt::Key_Minus);
    EXPECT_EQ(Desktop().ReadSection("WatchWin_Values"), QStringList({"W10", "W14"}));
    EXPECT_EQ(Cell(1, 1), "TEPLOTA");

    // A new list starts with the rows shown.
    auto previousResponder = SetCzDialogResponder([](const CzDialogRequest &r) {
        if (r.kind == CzDialogRequest::Input)
            return CzDialogAnswer{CzMrOk, QStringLiteral("Kotel")};
        return CzDialogAnswer{CzMrYes, {}};
    });
    Watch()->SpeedButton2->click();
    EXPECT_EQ(Watch()->WatchLists->currentText(), "Kotel");
    EXPECT_TRUE(Watch()->SpeedButton1->isEnabled());
    EXPECT_EQ(Desktop().ReadString("WatchWin", "LastListName"), "Kotel");
    Watch()->WatchView->SetRow(1);
    Watch()->RemoveItem->trigger();
    EXPECT_EQ(Desktop().ReadSection("WatchWin_Values_Kotel"), QStringList({"W14"}));
    // Back to the unnamed list: both rows.
    Watch()->WatchLists->setCurrentIndex(0);
    Watch()->WatchListsChange();
    EXPECT_EQ(Watch()->WatchView->RowCount(), 3);
    EXPECT_FALSE(Watch()->SpeedButton1->isEnabled());
    Watch()->WatchLists->setCurrentIndex(1);
    Watch()->WatchListsChange();
    Watch()->SpeedButton1->click();
    EXPECT_EQ(Watch()->WatchLists->count(), 1);
    EXPECT_FALSE(Desktop().SectionExists("WatchWin_Values_Kotel"));
    SetCzDialogResponder(previousResponder);
}

// Dragging a row with the button held moves it past each row it reaches;
// the order is written when the button is released.
TEST_F(VariableWindows, ARowIsDraggedToItsPlace)
{
    W().AddToWatch("W10", "TEPLOTA");
    W().AddToWatch("W14", QStringLiteral("VÝSTUP"));
    W().AddToWatch("D16", QStringLiteral("ČÍTAČ"));
    QWidget *view = Watch()->WatchView->viewport();
    auto centre = [&](int row) { return Watch()->WatchView->visualRect(Watch()->WatchView->ModelIndex(1, row)).center(); };
    QTest::mousePress(view, Qt::LeftButton, {}, centre(1));
    QTest::mouseMove(view, centre(3));
    EXPECT_EQ(Cell(1, 3), "TEPLOTA");
    EXPECT_EQ(Desktop().ReadSection("WatchWin_Values"), QStringList({"W10", "W14", "D16"}));
    QTest::mouseRelease(view, Qt::LeftButton, {}, centre(3));
    EXPECT_EQ(Desktop().ReadSection("WatchWin_Values"), QStringList({"W14", "D16", "W10"}));
    EXPECT_EQ(Watch()->WatchView->Row(), 3);
}

// The add dialog: a refused name keeps it open; an array word as a double
// word is added with its key.
TEST_F(VariableWindows, TheAddDialogChecksBeforeItCloses)
{
    QStringList seen;
    ModalAnswer answer([&](QWidget *w) {
        auto *d = qobject_cast<TDlg_AddNewVarToWatch *>(w);
        ASSERT_TRUE(d);
        d->VarName->setEditText("-X");
        d->AddCloseButton->click();
        seen = boxes;
        EXPECT_TRUE(d->isVisible());
        d->CB_InsertUnDefVar->setChecked(true);
        EXPECT_FALSE(d->VarName->isEnabled());
        EXPECT_TRUE(d->AddressGroup->isEnabled());
        d->Pole->setEditText("mem1");
        d->Slovo->setValue(5);
        d->Typ_DlouheSlovo->setChecked(true);
        EXPECT_TRUE(d->Bit->isHidden());
        d->AddCloseButton->click();
    });
    Watch()->AddItem->trigger();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(seen, QStringList{"Zadaná proměnná neexistuje !"});
    EXPECT_EQ(Cell(1, 1), "MEM1[5] #DWORD");
    EXPECT_EQ(Desktop().ReadString("WatchWin_Values", "D105"), "MEM1[5] #DWORD");
    zambor.send("plcword 105 1");
    zambor.send("plcword 106 2");
    EXPECT_TRUE(Eventually([&] { return Cell(0, 1) == "65538"; }));
}

// The converter keeps raw value, current and real value in step; the field
// with the focus drives, equal limits leave the raw value and are not kept.
TEST_F(VariableWindows, TheConverterFollowsTheFieldWithTheFocus)
{
    TDlg_SetAnalog &d = *forms->SetAnalog();
    d.Setup({"Nastavení proměnné: X", 65535, 13107, true, {true, 0, 6}, true});
    EXPECT_DOUBLE_EQ(d.Proud->value(), 4.0);
    EXPECT_DOUBLE_EQ(d.RealHod->value(), 0.0);
    ShowActive(d);
    d.Proud->setFocus();
    ASSERT_TRUE(d.Proud->hasFocus());
    d.Proud->setValue(10);
    EXPECT_EQ(d.Prevodnik->value(), 32768); // 32767.5 rounded to even
    EXPECT_NEAR(d.RealHod->value(), 2.25, 0.005);
    EXPECT_DOUBLE_EQ(d.Proud->value(), 10.0);
    EXPECT_EQ(d.Proud_Track->value(), 100);
    EXPECT_EQ(d.Prevodnik_Track->value(), 32768);
    // 4..20 mA off: the real value from the same raw value.
    d.Rozsah4_20->click();
    EXPECT_EQ(d.Prevodnik->value(), 32768);
    EXPECT_NEAR(d.RealHod->value(), 3.0, 0.005);
    d.Rozsah4_20->click();
    // The real value drives.
    d.RealHod->setFocus();
    d.RealHod->setValue(6);
    EXPECT_EQ(d.Prevodnik->value(), 65535);
    EXPECT_NEAR(d.Proud->value(), 20.0, 1e-9);
    EXPECT_EQ(d.EnteredLast(), TDlg_SetAnalog::TField::Real);
    // Equal limits: no raw value for the real one, and OK keeps them not.
    d.RealHodMin->setValue(2);
    d.RealHodMax->setValue(2);
    d.RealHod->setFocus();
    d.RealHod->setValue(2);
    EXPECT_EQ(d.Prevodnik->value(), 65535);
    boxes.clear();
    d.XiButton1->click();
    EXPECT_EQ(boxes, QStringList{"Dolní a horní mez hodnoty se nesmí rovnat."});
    EXPECT_TRUE(d.isVisible());
    d.UlozitCheck->setChecked(false);
    d.XiButton1->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // A double word: only the raw field, its track bar over the whole range.
    d.Setup({"Nastavení proměnné: D", 4294967295LL, 4294967295LL, false, {}, false});
    ShowActive(d);
    EXPECT_FALSE(d.OtherValues->isVisible());
    EXPECT_EQ(d.Prevodnik->maximum(), 4294967295.0);
    EXPECT_EQ(d.Prevodnik_Track->value(), 65535);
    EXPECT_TRUE(d.Prevodnik->hasFocus()); // the real field was last, but is hidden
    d.Prevodnik_Track->setFocus();
    d.Prevodnik_Track->setValue(1);
    EXPECT_EQ(d.Choice().raw, 65537);
    d.reject();
}

// The stack window lights one LED per bit of the status's stack byte.
TEST_F(VariableWindows, TheStackWindowFollowsTheStackByte)
{
    A("Menu_Zobrazit_Stack")->trigger();
    TFrm_Stack *stack = W().StackWindow();
    ASSERT_TRUE(stack->isVisible());
    zambor.send("plcstack 129");
    ASSERT_TRUE(Eventually([&] { return stack->Led(7)->IsOn() && stack->Led(0)->IsOn(); }));
    for (int bit = 1; bit < 7; ++bit)
        EXPECT_FALSE(stack->Led(bit)->IsOn()) << bit;
    EXPECT_EQ(stack->Led(7)->objectName(), "PLC_Stack7");
    zambor.send("plcstack 2");
    ASSERT_TRUE(Eventually([&] { return stack->Led(1)->IsOn() && !stack->Led(7)->IsOn(); }));
    stack->close();
    EXPECT_FALSE(A("Menu_Zobrazit_Stack")->isChecked());
}

// The test page sends what its fields say and shows the replies; the
// breakpoint buttons write the table.
TEST_F(VariableWindows, TheTestPageSendsItsFramesAndShowsTheReplies)
{
    TDlg_TestPage &page = *W().TestPage();
    // The poll asks for no words: its replies do not overwrite the A3 answers.
    A("Menu_DBG_EnableView")->trigger();
    ASSERT_FALSE(A("Menu_DBG_EnableView")->isChecked());
    W().findChild<QAction *>("Menu_Zobrazit_TestPage")->trigger();
    ASSERT_TRUE(page.isVisible());
    zambor.send("plcword 10 4660");
    page.A3_Typ->setValue(11);
    page.A3_Idx->setValue(10);
    page.A3_Cnt->setValue(2);
    page.A3_Send->click();
    ASSERT_TRUE(Sent("A30B000A0002"));
    ASSERT_TRUE(Eventually([&] { return page.A3_Answer->text() == "12340000"; }));

    page.A7_Typ->setValue(2);
    page.A7_Addr->setValue(5);
    page.A7_HodnH->setValue(1);
    page.A7_HodnL->setValue(2);
    page.Button17->click();
    ASSERT_TRUE(Sent("A702000500010002"));
    EXPECT_EQ(PlcWord(6), 2);
    ASSERT_TRUE(Eventually([&] { return page.A7_Answer->text() == "A7"; }));

    // Debugging on, then the periodic status lights its LEDs.
    page.Buttons[2]->click();
    ASSERT_TRUE(Sent("A602"));
    page.A6_PeriodCB->setChecked(true);
    ASSERT_TRUE(Eventually([&] { return page.A6_DebugOn->IsOn() && page.A6_PLC_GO->IsOn(); }));
    EXPECT_FALSE(page.A6_PLC_Step->IsOn());
    page.Buttons[10]->click(); // PAUSE
    ASSERT_TRUE(Eventually([&] { return !page.A6_PLC_GO->IsOn() && !page.A6_PLC_PC->text().isEmpty(); }));
    page.A6_PeriodCB->setChecked(false);

    // SET BREAK and RES BREAK write the whole table with that entry changed.
    page.A6_Break_Pos->setValue(1);
    page.A6_Break_Addr->setValue(7);
    page.Buttons[14]->click();
    ASSERT_TRUE(Sent("A61018" "000000" "000701" "000000" "000000" "000000" "000000" "000000" "000000"));
    EXPECT_EQ(session->Debug().Breakpoints().value(1), 7);
    page.Buttons[16]->click();
    ASSERT_TRUE(Eventually([&] { return session->Debug().Breakpoints().value(1) == -1; }));
    boxes.clear();
    page.A6_Break_Pos->setValue(8);
    page.Buttons[14]->click();
    EXPECT_EQ(boxes, QStringList{"Tabulka breakpointů PLC nemá pozici 8 (má 8 pozic)."});

    // A custom text that is no hex sends nothing; the queue goes on.
    page.Custom_Snd->setText("0A1");
    page.Button15->click();
    page.Custom_Snd->setText("A30B000C0001");
    page.Button15->click();
    ASSERT_TRUE(Sent("A30B000C0001"));
    ASSERT_TRUE(Eventually([&] { return page.A3_Answer->text() == "0000"; }));
    EXPECT_FALSE(PlcJournal().contains("0A1"));

    // Periodic reads: every reply sends the next request after the pause.
    page.A3_Period->setValue(10);
    page.CheckBox1->setChecked(true);
    ASSERT_TRUE(Eventually([&] { return PlcJournal().count("A30B000A0002") >= 3; }));
    page.CheckBox1->setChecked(false);
    page.close();
}

// The watch window's place, visibility and lists are kept in the desktop
// file and come back with the next listing of the folder.
TEST_F(VariableWindows, TheWatchWindowIsKeptInTheDesktopFile)
{
    W().AddToWatch("W10", "TEPLOTA");
    auto previousResponder = SetCzDialogResponder([](const CzDialogRequest &) {
        return CzDialogAnswer{CzMrOk, QStringLiteral("Kotel")};
    });
    Watch()->NewListClick();
    SetCzDialogResponder(previousResponder);
    W().AddToWatch("W14", QStringLiteral("VÝSTUP"));
    Watch()->setGeometry(40, 50, 300, 200);
    session->ViewLst().SaveDesktop();
    EXPECT_EQ(Desktop().ReadString("WatchWin", "Visible"), "1");
    EXPECT_EQ(Desktop().ReadInteger("WatchWin", "Width", 0), 300);
    Watch()->hide();
    EXPECT_FALSE(A("Menu_Zobrazit_ViewWatch")->isChecked());
    session->ViewLst().SaveDesktop();

    // Another listing of the same folder: its desktop file is this one.
    CopyListing("B");
    Send("send 0 " + dir.programFile("B.LST.DBG").toUtf8() + ",-1,0,Kotelna");
    ASSERT_TRUE(Eventually([&] { return session->LoadedPath().endsWith("B.LST.DBG"); }));
    EXPECT_FALSE(Watch()->isVisible());
    EXPECT_EQ(Watch()->WatchLists->count(), 2);
    EXPECT_EQ(Watch()->WatchLists->currentText(), "Kotel");
    EXPECT_EQ(Cell(1, 1), "TEPLOTA");
    EXPECT_EQ(Cell(1, 2), QStringLiteral("VÝSTUP"));
}

} // namespace
} // namespace norvik

// The custom area dialogs as the main window's Ctrl+Alt+W shows them, in
// the running main window against the simulated QOX01 and Vonta3: the area
// chosen by number or by name, a read and a write through the buttons, the
// dialog closed when the device goes away.
#include "outside/common/SRecord.h"
#include "tests/manager/ui/service/qox01/WindowsOnSim.h"
#include "tests/support/ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

using namespace kavor::test;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Qox01Dialog : public WindowsOnSim<sim::Qox01Device> {};

TEST_F(Qox01Dialog, ChoosesTheAreaByNumberAndReadsIt)
{
    EXPECT_EQ(qoxCustom->LAB_AreaName->text(), "KALIBRACE");
    device.areas[200] = "two hundred";
    const QString out = File("a200.dat");
    script->files = {out};
    ModalAnswer answer([&](QWidget *w) {
        EXPECT_EQ(w, qoxCustom.get());
        // It opens in the area number, ready for typing.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(QApplication::focusWidget(), qoxCustom->SpinEdit1);
        qoxCustom->SpinEdit1->setValue(200);
        EXPECT_EQ(qoxCustom->LAB_AreaName->text(), "NEZNÁMÝ TYP DAT");
        qoxCustom->Butt_Read->click();
        qoxCustom->Butt_Close->click();
    });
    s->w->Action("CustomWriteRead")->trigger();
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(answer.seenTitle(), "Práce s oblastmi v zařízení QOX01");
    EXPECT_EQ(readFile(out), "two hundred");
    EXPECT_FALSE(qoxCustom->isVisible());
    // The area chosen stays for the next opening.
    EXPECT_EQ(qoxCustom->SpinEdit1->value(), 200);
}

TEST_F(Qox01Dialog, ClosesWhenTheDeviceIsLost)
{
    ModalAnswer answer([&](QWidget *) { device.faults().lost = true; });
    s->w->Action("CustomWriteRead")->trigger(); // returns once the dialog has closed
    EXPECT_FALSE(qoxCustom->isVisible());
    EXPECT_FALSE(Devices().Qox01().IsPresent());
    // Without a device nothing opens.
    s->w->Action("CustomWriteRead")->trigger();
    EXPECT_FALSE(qoxCustom->isVisible());
}

class Vonta3Dialog : public WindowsOnSim<sim::Vonta3Device> {};

TEST_F(Vonta3Dialog, ChoosesTheAreaByNameAndWritesItsNumber)
{
    QComboBox *list = vonta3Custom->Oblast;
    ASSERT_EQ(list->count(), 13);
    EXPECT_EQ(list->currentText(), "EEPROM");
    EXPECT_EQ(list->itemText(9), "PLC");
    EXPECT_EQ(list->maxVisibleItems(), 16);
    const QString in = File("values.s19");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("S00600004844521B\r\nS107000001020304EE\r\nS9030000FC\r\n");
    f.close();
    script->files = {in};
    script->answers = {CzMrYes};
    ModalAnswer answer([&](QWidget *w) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(QApplication::focusWidget(), list);
        list->setCurrentIndex(list->findText("Hodnoty VAO, VBO, CI"));
        vonta3Custom->Butt_Write->click();
        vonta3Custom->reject();
    });
    s->w->Action("CustomWriteRead")->trigger();
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(answer.seenTitle(), "Práce s oblastmi v zařízení Vonta03");
    EXPECT_EQ(device.areas.value(16), QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_EQ(script->boxes, QStringList{Vonta3CustomWriteQuestion(in)});
    EXPECT_EQ(vonta3Custom->ChosenArea(), 16);
}

} // namespace

// The module calibration window in the running program against the
// simulated Vonta3 and its SPI modules: the jumper J3 and module checks of
// the opening, the reading of a module's constants, a written offset that
// lands in the module, and the output currents of a VONAO.
#include "tests/manager/ui/service/vonta3/ServiceFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

using namespace kavor::test;

// Compared whole with the text of the box, so the wording and the accents must match exactly.
const QString kJ3 = QStringLiteral("Pro kalibraci modulů musí být na Vonta03 zasunuta propojka J3.");
const QString kNoModule = QStringLiteral("Nebyl detekován žádný modul VONAI nebo VONAO. Není co kalibrovat.");

class ModuleCalibWindow : public ServiceWindows {
protected:
    // Finds a whole command, not a part of one, at or after from; -1 if there is none.
    int IndexOf(const QByteArray &command, int from = 0) const { return int(vonta.Commands().indexOf(command, from)); }
    QString Cell(QTreeWidget *list, int row, int column) const { return list->topLevelItem(row)->text(column); }
};

// The boxes are collected over both openings, so the second comparison still begins with the J3
// box of the first.
TEST_F(ModuleCalibWindow, WithoutJumperJ3OrWithoutAModuleTheWindowClosesAfterItsBox)
{
    vonta.jumperJ3 = false;
    s->w->ShowVonta3ModuleCalibration();
    EXPECT_FALSE(modules->isVisible());
    EXPECT_TRUE(Executed("S"));
    EXPECT_EQ(boxes, QStringList{kJ3});
    vonta.jumperJ3 = true;
    s->w->ShowVonta3ModuleCalibration();
    // The state is the character '1', not the number 1.
    EXPECT_EQ(modules->J3State(), '1');
    EXPECT_EQ(boxes, (QStringList{kJ3, kNoModule}));
    // With a module present, this command comes before the outputs are set; its absence shows that
    // the opening stopped ahead of that.
    EXPECT_FALSE(Executed(QByteArray(1, '\x1D'))) << "nothing was touched";
}

// A device that never answers the jumper query is given up by the channel;
// the opening ends with it and shows nothing.
TEST_F(ModuleCalibWindow, ANeverAnsweredJumperQueryEndsTheOpening)
{
    vonta.withholdJ3 = true;
    s->w->ShowVonta3ModuleCalibration();
    EXPECT_FALSE(modules->isVisible());
    EXPECT_FALSE(Devices().Vonta3().IsPresent());
    EXPECT_FALSE(boxes.contains(kJ3));
    // Zero is the state without an answer, distinct from the character a reply would leave.
    EXPECT_EQ(modules->J3State(), 0);
}

// Puts an input module in position 3 with different constants in each channel, offsets 10 to 17
// and scales 4000 to 3993, so that a mix-up of channels would show.
class InputModule : public ModuleCalibWindow {
protected:
    void BeforeStart() override
    {
        vonta.SetModule(3, 0x33);
        for (int k = 0; k < 8; ++k) {
            vonta.modules[3].offset[k] = 10 + k;
            vonta.modules[3].scale[k] = 4000 - k;
        }
    }
};

TEST_F(InputModule, ReadsTheConstantsThenAWrittenOffsetLandsInTheModule)
{
    // Checked before the window is opened: the list is filled while the device is being
    // identified.
    ASSERT_TRUE(Eventually([this] { return modules->CBX_SPIList->count() == 1; })) << "the list of the device change's 'X'";
    EXPECT_EQ(modules->CBX_SPIList->itemText(0), "3 - VONAI");
    WhileShown(modules.get(), [this] {
        // The opening reads the constants step by step; the command log is complete for the
        // comparison below once the reading is over.
        ASSERT_TRUE(Eventually([this] { return modules->Calibration().Active() && !modules->Calibration().Reading(); }))
            << boxes.join('\n').toStdString();
        EXPECT_TRUE(modules->AI_Panel->isVisible());
        EXPECT_FALSE(modules->AO_Panel->isVisible());
        EXPECT_TRUE(NextQuery().endsWith(QByteArray("Z\x03", 2))) << "the module's data is asked for";
        // The Vonta3's outputs as sources, then offsets, scales, measuring.
        const int supply = IndexOf(QByteArray(1, '\x1D'));
        // The length is given because these are raw bytes: the command code, then the value with
        // its high byte first, 0x0CCD = 3277 here and 0xF999 = 63897 for the next output.
        const int ao0 = IndexOf(QByteArray("\x19\x0C\xCD", 3));
        const int ao1 = IndexOf(QByteArray("\x1A\xF9\x99", 3));
        const int offsets = IndexOf(QByteArray("Y\x03", 2));
        const int scales = IndexOf(QByteArray("Y\x01", 2));
        // The explicit length matters here: without it the string would end at the zero byte and
        // leave a bare "Y".
        const int measuring = IndexOf(QByteArray("Y\x00", 2));
        // A missing command has index -1. The first is checked against zero and the rest must rise
        // from it, so the chain also proves that all six were sent.
        EXPECT_TRUE(supply >= 0 && supply < ao0 && ao0 < ao1 && ao1 < offsets && offsets < scales && scales < measuring)
            << supply << " " << ao0 << " " << ao1 << " " << offsets << " " << scales << " " << measuring;
        EXPECT_EQ(vonta.moduleMode, 0x00);
        ASSERT_TRUE(Eventually([this] { return boxes.size() == 2; }));
        EXPECT_TRUE(boxes[0].startsWith("Odpojte propojku na modulu: \"3 - VONAI\"\r\n"));
        EXPECT_TRUE(boxes[1].startsWith("Zastrčte propojku do modulu: \"3 - VONAI\"\r\n"));
        // Channel 7 was prepared with 10 + 7 = 17 and 4000 - 7 = 3993.
        EXPECT_EQ(Cell(modules->AI_List, 7, 2), "17");
        EXPECT_EQ(Cell(modules->AI_List, 7, 3), "3993");
        EXPECT_FALSE(modules->AI_Offset->isEnabled()) << "no row chosen yet";

        // 1 mA on input 2: its row goes to the offset calibration and is chosen.
        vonta.modules[3].current[2] = 205;
        // No one clicks the row: the window chooses it by the current it measures, and this in
        // turn enables the offset edit.
        ASSERT_TRUE(Eventually([this] { return modules->AI_List->currentItem() == modules->AI_List->topLevelItem(2); }));
        EXPECT_EQ(Cell(modules->AI_List, 2, 1), "1,00");
        EXPECT_EQ(Cell(modules->AI_List, 2, 4), "Kalibrace OFFSETU, postupujte dle instrukcí ...");
        EXPECT_EQ(Cell(modules->AI_List, 0, 4), "Kalibrováno.");
        EXPECT_TRUE(modules->AI_LabelHintOffset->isVisible());
        ASSERT_TRUE(modules->AI_Offset->isEnabled());
        // The edit starts from the module's own value, 10 + 2 = 12.
        EXPECT_EQ(modules->AI_Offset->value(), 12);
        modules->AI_Offset->setValue(42);
        // The opening has already sent "Y" with a zero byte, so the search below starts behind the
        // commands sent so far.
        const int before = int(vonta.Commands().size());
        modules->AI_Butt_WriteOffset->click();
        ASSERT_TRUE(Eventually([this] { return vonta.modules[3].offset[2] == 42; }));
        // Channel 1 must still have 10 + 1 = 11 and 4000 - 1 = 3999: writing one offset must not
        // disturb its neighbours.
        EXPECT_EQ(vonta.modules[3].offset[1], 11) << "the other channels keep theirs";
        EXPECT_EQ(vonta.modules[3].scale[1], 3999);
        ASSERT_TRUE(Eventually([&] { return IndexOf(QByteArray("Y\x00", 2), before) >= 0; }))
            << "the module's offsets confirm the write and it measures again";
        EXPECT_EQ(Cell(modules->AI_List, 2, 2), "42");
    });
    s->w->ShowVonta3ModuleCalibration();
    EXPECT_FALSE(modules->isVisible());
    // The whole query is compared, so a leftover module code at its end would fail.
    EXPECT_EQ(NextQuery(), QByteArray("seg")) << "no module codes once it is closed";
}

TEST_F(InputModule, CancellingTheJumperWarningClosesWithoutTouchingTheModule)
{
    // Answers the first box, the one asking for the jumper to be removed. The second box must then
    // not appear, hence the count of one.
    answers = {CzMrCancel};
    s->w->ShowVonta3ModuleCalibration();
    EXPECT_FALSE(modules->isVisible());
    EXPECT_EQ(boxes.size(), 1);
    // This command begins the reading of the offsets, so the cancelled opening has not even read
    // the module.
    EXPECT_FALSE(Executed(QByteArray("Y\x03", 2)));
    EXPECT_EQ(vonta.modules[3].writes, 0);
}

// An output module in position 5; with it the window shows the output panel.
class OutputModule : public ModuleCalibWindow {
protected:
    void BeforeStart() override { vonta.SetModule(5, 0x43); }
};

TEST_F(OutputModule, TwentyMilliampOnTheChosenOutput)
{
    WhileShown(modules.get(), [this] {
        ASSERT_TRUE(Eventually([this] { return modules->Calibration().Active() && !modules->Calibration().Reading(); }));
        EXPECT_TRUE(modules->AO_Panel->isVisible());
        // The current buttons act on the chosen row, so the row comes first.
        modules->AO_List->setCurrentItem(modules->AO_List->topLevelItem(2));
        modules->AO_Currents[5]->click(); // "20 mA"
        // The table shows the new current at once, while the module receives it later as 4095,
        // hence the wait below.
        EXPECT_EQ(Cell(modules->AO_List, 2, 1), "20,00");
        EXPECT_EQ(Cell(modules->AO_List, 0, 1), "0,00");
        ASSERT_TRUE(Eventually([this] { return vonta.modules[5].current[2] == 4095; }));
        // The outputs that were not chosen stay without current.
        EXPECT_EQ(vonta.modules[5].current[0], 0);
        // The high current leads to the calibration of the scale, where 1 mA on an input led to
        // that of the offset.
        ASSERT_TRUE(Eventually([this] { return Cell(modules->AO_List, 2, 4) == "Kalibrace MĚŘÍTKA, postupujte dle instrukcí ..."; }));
        EXPECT_TRUE(modules->AO_Scale->isEnabled());
        EXPECT_EQ(modules->AO_Scale->value(), 4095);
    });
    s->w->ShowVonta3ModuleCalibration();
}

} // namespace

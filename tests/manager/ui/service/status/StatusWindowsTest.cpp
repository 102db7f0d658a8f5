// The Vonta3 status window's lamps as the decoder switches them (two-colour
// lamps, plain red ones, the unused ones, the GSM lamp that follows St4_1),
// its GSM page and covering panel, and the comparison window's rows.
#include "manager/ui/service/status/Frm_DifferencesPrjDvc.h"
#include "manager/ui/service/status/Frm_Vonta03_Status.h"

#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The exact shade the lamps report: LedColor() is compared for equality, so a slightly different
// green would fail.
const QColor green(0, 170, 0);

// The cases run in order on one window, so a lamp keeps its state from one row to the next:
// StatLED_St2_128 is first green for off, then red for on.
TEST(Vonta03Status, LampsByKind)
{
    TFrm_Vonta03_Status w;
    EXPECT_EQ(w.windowTitle(), "Vonta03 - Stav zařízení ");
    // lit is whether the lamp shines, which differs from on: a two-colour lamp shines when off as
    // well, and an unused one stays dark when switched on.
    struct Case {
        const char *lamp;
        bool on;
        bool lit;
        QColor colour;
    };
    const Case cases[] = {
        {"StatLED_St2_128", false, true, green}, // two pictures: green while off
        {"StatLED_St2_128", true, true, Qt::red},
        {"StatLED_St4_32", true, true, Qt::red},
        {"StatLED_St1_4", false, false, Qt::red}, // a plain red lamp: dark while off
        {"StatLED_St1_4", true, true, Qt::red},
        {"StatLED_St1_128", true, false, Qt::blue}, // N/A: never switched
        {"StatLED_St4_16", true, false, Qt::blue},
    };
    for (const Case &c : cases) {
        w.SetLed(c.lamp, c.on);
        EXPECT_EQ(w.LedLit(c.lamp), c.lit) << c.lamp << " " << c.on;
        EXPECT_EQ(w.LedColor(c.lamp), c.colour) << c.lamp << " " << c.on;
    }
    // The table has just switched this lamp on, so the unused lamp refuses the state itself and
    // not merely the picture.
    EXPECT_FALSE(w.LedState("StatLED_St1_128"));
    // The GSM configuration lamp follows St4's lamp of bit value 1.
    EXPECT_FALSE(w.LedState("StatLED_GSM_CFG"));
    // The GSM lamp is never set directly here. It takes over both the state and the two colours:
    // red for on, green for off.
    w.SetLed("StatLED_St4_1", true);
    EXPECT_TRUE(w.LedState("StatLED_GSM_CFG"));
    EXPECT_EQ(w.LedColor("StatLED_GSM_CFG"), QColor(Qt::red));
    w.SetLed("StatLED_St4_1", false);
    EXPECT_EQ(w.LedColor("StatLED_GSM_CFG"), green);
    // An unknown name changes nothing.
    w.SetLed("StatLED_St5_1", true);
    // Asking for the state of an unknown lamp is allowed too and gives false.
    EXPECT_FALSE(w.LedState("StatLED_St5_1"));
}

TEST(Vonta03Status, GsmPageAndCoveringPanel)
{
    TFrm_Vonta03_Status w;
    // Given a size and shown, so that the layout has placed the pages before the panel's geometry
    // is compared with theirs.
    w.resize(500, 300);
    w.show();
    // The index is looked up once: hiding a tab keeps its place, so it stays valid through both
    // calls of SetGsmPageVisible().
    const int gsm = w.PageControl->indexOf(w.TAB_GSM);
    EXPECT_EQ(w.PageControl->tabText(gsm), "Stav GSM modulu");
    EXPECT_EQ(w.LAB_GSM_Stat->text(), "Neznámý status ...");
    w.SetGsmPageVisible(false);
    EXPECT_FALSE(w.PageControl->isTabVisible(gsm));
    w.SetGsmPageVisible(true);
    EXPECT_TRUE(w.PageControl->isTabVisible(gsm));

    TVonta3GsmStatus s;
    s.signal = 17;
    s.signalText = "-79 dBm";
    s.connected = true;
    s.pinOk = true;
    s.ring = true;
    s.registration = "Registrován";
    s.sendDelay = "12 sec";
    s.operatorName = "O2 - CZ";
    s.lastInNumber = "+420777123456";
    s.lastInTime = "10:00";
    w.ShowGsmStatus(s);
    EXPECT_EQ(w.PB_GSM_Signal->value(), 17);
    EXPECT_EQ(w.LAB_GSM_Signal->text(), "-79 dBm");
    EXPECT_EQ(w.LAB_GSM_Operator->text(), "O2 - CZ");
    EXPECT_EQ(w.LAB_GSM_SEND_DLY->text(), "12 sec");
    EXPECT_EQ(w.LAB_GSM_LastIn_Number->text(), "+420777123456");
    EXPECT_TRUE(w.LedState("StatLED_GSM_CON"));
    EXPECT_TRUE(w.LedState("StatLED_GSM_RING"));
    EXPECT_EQ(w.LedColor("StatLED_GSM_RING"), QColor(Qt::yellow));
    // The registration text reads "Registrován", yet the lamp stays off: the text alone does not
    // light it.
    EXPECT_FALSE(w.LedState("StatLED_GSM_REGISTERED"));
    // signal still holds 17 here, so the bar at its minimum shows that noSignal takes precedence
    // over the number.
    s.noSignal = true;
    s.signalText = "Žádný sig.";
    w.ShowGsmStatus(s);
    EXPECT_EQ(w.PB_GSM_Signal->value(), w.PB_GSM_Signal->minimum());

    EXPECT_FALSE(w.NotConnectedShown());
    w.SetNotConnected(true, "Komunikační port je zavřen.");
    EXPECT_TRUE(w.NotConnectedShown());
    EXPECT_EQ(w.Panel_VontaNotConnected->text(), "Komunikační port je zavřen.");
    // The equal geometry is what makes the panel hide the tabs and their contents while nothing is
    // connected.
    EXPECT_EQ(w.Panel_VontaNotConnected->geometry(), w.PageControl->geometry()) << "it covers both pages";
    w.SetNotConnected(false, {});
    EXPECT_FALSE(w.NotConnectedShown());
}

TEST(DifferencesPrjDvc, RowsWithTheirImages)
{
    TFrm_DifferencesPrjDvc w;
    EXPECT_EQ(w.windowTitle(), "Rozdíly projektu a připojeného zařízení");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // Two rows first, then one: a Fill() that appended would leave three rows and fail the count
    // below.
    w.Fill({{"Název", "A", "A", false}, {"Jádro", "2.00", "2.10", true}});
    w.Fill({{"Název", "A", "B", true}});
    ASSERT_EQ(w.DifferencesList->topLevelItemCount(), 1) << "the list is cleared first";
    EXPECT_EQ(w.DifferencesList->topLevelItem(0)->text(2), "B");
    // The flag that ends a row is kept as a number in the first column's user data: true becomes
    // 1.
    EXPECT_EQ(w.DifferencesList->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(w.DifferencesList->headerItem()->text(2), "Připojené zařízení");
}

} // namespace

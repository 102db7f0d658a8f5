// The backed-up data of a QOX01 project against the simulated QOX01 on a
// pseudo-terminal: area 5 written and read back equal.
#include "manager/ui/views/bckdata/MDI_BckData.h"
#include "tests/manager/ui/views/node/Qox01Window.h"

#include <QAction>
#include <QStandardItemModel>

namespace {

using namespace kavor::test;
using zambor::TMDI_BckData;
using zambor::TNodeViewKind;

class Qox01BckData : public Qox01Window {};

TEST_F(Qox01BckData, WrittenAndReadBackEqual)
{
    auto *view = Show<TMDI_BckData>("Zálohováná data", TNodeViewKind::BckData);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->ContentList->rowCount(), 1);
    ASSERT_TRUE(view->Zapsat->isEnabled()) << LogText().toStdString();
    const QString data = File("ZalohovanaData/ZalData_5.DAT");
    Answer("Opravdu si přejete zapsat vybraná ZÁLOHOVANÁ DATA do QOX01 - ", CzMrYes);
    view->Zapsat->trigger();
    EXPECT_EQ(qox.areas.value(5), Bytes(data)) << LogText().toStdString();

    qox.areas[5] = QByteArray("nova zaloha ").repeated(20);
    Answer("Přejete si přepsat aktuální ZÁLOHOVANÁ DATA", CzMrYes);
    EXPECT_TRUE(view->VycistSoubor(true)) << LogText().toStdString();
    EXPECT_EQ(Bytes(data), qox.areas[5]);

    // A damaged read keeps the data file and fails the read.
    qox.areas[5] = "jina";
    qox.corruptNextRead = true;
    Answer("Přejete si přepsat aktuální ZÁLOHOVANÁ DATA", CzMrYes);
    EXPECT_FALSE(view->VycistSoubor(true));
    EXPECT_EQ(Bytes(data), QByteArray("nova zaloha ").repeated(20));
    EXPECT_TRUE(rules.isEmpty()) << boxes.join('\n').toStdString();
}

} // namespace

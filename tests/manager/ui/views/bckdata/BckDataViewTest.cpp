// The backed-up data view end to end against the simulated Vonta3 on a
// pseudo-terminal: the content of fixture .BDT files (unknown areas,
// missing data files, names leaving the folder), the checked areas written
// and compared in the device, a refused area failing the write without
// stopping it, reads that keep unchecked areas out and add the kernel's new
// ones, erasing, and the outside editor.
#include "manager/ui/views/bckdata/MDI_BckData.h"
#include "outside/editors/ByteEditor.h"
#include "platform/text/Cp1250.h"
#include "tests/manager/ui/views/node/Vonta3Window.h"
#include "tests/support/Eventually.h"
#include "tests/support/ModalAnswer.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

using namespace kavor::test;
using zambor::TMDI_BckData;
using zambor::TNodeViewKind;

class BckDataView : public Vonta3Window {
protected:
    void SetUp() override
    {
        Vonta3Window::SetUp();
        if (HasFatalFailure())
            return;
        view = Show<TMDI_BckData>("Zálohováná data", TNodeViewKind::BckData);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(Front(), "TMDI_BckData");
        ASSERT_TRUE(view->Zapsat->isEnabled()) << LogText().toStdString();
        vonta.areas[13] = "puvodni 13";
        vonta.areas[16] = "puvodni 16";
        vonta.ClearCommands();
    }
    QString Bdt() const { return File("ZalohovanaData/ZalData.BDT"); }
    QString Data(int area) const { return File(QStringLiteral("ZalohovanaData/ZalData_%1.S19").arg(area)); }
    void WriteBdt(const QString &text)
    {
        dir.writeFile("P/Kotelna/ZalohovanaData/ZalData.BDT", platform::cp1250::encode(text));
        view->Archive_LVSelectItem();
    }
    // The rows as "area caption [x]".
    QStringList Rows() const
    {
        QStringList out;
        for (int r = 0; r < view->ContentList->rowCount(); ++r) {
            const QStandardItem *item = view->ContentList->item(r, 0);
            out << QStringLiteral("%1 %2 %3")
                       .arg(item->data(TMDI_BckData::AreaRole).toInt())
                       .arg(item->text(), item->checkState() == Qt::Checked ? "[x]" : "[ ]");
        }
        return out;
    }
    void Uncheck(const QString &caption)
    {
        const auto found = view->ContentList->findItems(caption);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        found[0]->setCheckState(Qt::Unchecked);
    }

    TMDI_BckData *view = nullptr;
};

TEST_F(BckDataView, TheContentOfTheBdt)
{
    EXPECT_EQ(Rows(), (QStringList{"13 Uživatelská data [x]", "16 Hodnoty [x]"}));
    EXPECT_EQ(view->ContentList->item(0, 0)->data(TMDI_BckData::PathRole).toString(), Data(13));
    EXPECT_TRUE(view->Editovat->isEnabled());

    // An unchecked row stays unchecked through a rebuild (here the device change's).
    Uncheck("Hodnoty");
    s->w->RerunNodeSelectionHandlers();
    EXPECT_EQ(Rows(), (QStringList{"13 Uživatelská data [x]", "16 Hodnoty [ ]"}));

    // A missing data file loses its key; a key that is no area number and a
    // name that leaves the folder are left out, kept and told once.
    dir.writeFile("P/Kotelna/x.S19", "S0030000FC\r\n");
    WriteS19(File("ZalohovanaData/ZalData_20.S19"), "archiv");
    WriteBdt("[Files]\r\n13=\"ZalData_13.S19,\"Uživatelská data\"\"\r\n17=\"ZalData_17.S19,Chybí\"\r\n"
             "20=\"zaldata_20.s19\"\r\nabc=\"ZalData_13.S19,Jiná\"\r\n12=\"..\\x.S19,Mimo\"\r\n14=\"../x.S19,Mimo\"\r\n");
    EXPECT_EQ(Rows(), (QStringList{"13 Uživatelská data [x]", "20 Neznámá... [x]"}));
    const TIniFile bdt(Bdt());
    EXPECT_EQ(bdt.ReadSection("Files"), (QStringList{"13", "20", "abc", "12", "14"}));
    // The boxes come after the list is built, not inside the selection's handler.
    EXPECT_TRUE(boxes.filter("položka se nezobrazí").isEmpty());
    EXPECT_TRUE(Eventually([&] { return boxes.filter("položka se nezobrazí").size() == 3; }))
        << boxes.join('\n').toStdString();
    view->Archive_LVSelectItem();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(boxes.filter("položka se nezobrazí").size(), 3);
}

// Only the checked areas go into the device, after the question; unchecking
// every row makes the write succeed without writing.
TEST_F(BckDataView, WritesTheCheckedAreas)
{
    Uncheck("Hodnoty");
    Answer("Opravdu si přejete zapsat vybraná ZÁLOHOVANÁ DATA do VONTA03 - Stanice SIM ?\r\n\r\nUživatelská data\r\n",
           CzMrYes);
    view->Zapsat->trigger();
    EXPECT_EQ(vonta.areas[13], FileData(Data(13))) << LogText().toStdString();
    EXPECT_EQ(vonta.areas[16], "puvodni 16");
    EXPECT_TRUE(rules.isEmpty()) << boxes.join('\n').toStdString();

    Uncheck("Uživatelská data");
    vonta.ClearCommands();
    EXPECT_TRUE(view->ZapisSoubor(true));
    EXPECT_EQ(WriteOpens(13) + WriteOpens(16), 0);

    // Without the question every area is written.
    const int asked = int(boxes.size());
    EXPECT_TRUE(view->ZapisSoubor(false));
    EXPECT_EQ(boxes.size(), asked);
    EXPECT_EQ(vonta.areas[16], FileData(Data(16)));
    EXPECT_EQ(Rows(), (QStringList{"13 Uživatelská data [x]", "16 Hodnoty [x]"}));
}

// A refused area fails the write, and the areas after it are still written;
// an area the kernel does not keep as backed-up data is never written.
TEST_F(BckDataView, EveryAreaCountsAndOnlyTheKernelsAreas)
{
    vonta.refusedAreas = {13};
    EXPECT_FALSE(view->ZapisSoubor(false));
    EXPECT_EQ(vonta.areas[13], "puvodni 13");
    EXPECT_EQ(vonta.areas[16], FileData(Data(16)));
    vonta.refusedAreas.clear();

    WriteS19(File("ZalohovanaData/ZalData_2.S19"), "nebezpecne jadro");
    WriteBdt("[Files]\r\n2=\"ZalData_2.S19,Jádro?\"\r\n13=\"ZalData_13.S19,\"Uživatelská data\"\"\r\n");
    vonta.areas[2] = "jadro";
    EXPECT_FALSE(view->ZapisSoubor(false));
    EXPECT_EQ(vonta.areas[2], "jadro");
    EXPECT_EQ(vonta.areas[13], FileData(Data(13)));
    EXPECT_TRUE(LogText().contains("Oblast 2 (\"Jádro?\") není zálohovanou oblastí JÁDRA verze: 2.10, nebude zapsána."));

    // Nor erased.
    Answer("Opravdu si přejete vymazat vybraná ZÁLOHOVANÁ DATA v VONTA03 - Stanice SIM ?", CzMrYes);
    view->Vymazat->trigger();
    EXPECT_EQ(vonta.areas[2], "jadro");
    EXPECT_TRUE(vonta.areas[13].isEmpty());
    EXPECT_TRUE(LogText().contains("nebude vymazána."));
}

// A read takes the kernel's areas but the unchecked one: into the part's
// .BDT (its other keys stay), and into a new .BDT that becomes the part's
// file and holds only what was read.
TEST_F(BckDataView, ReadsTheKernelsAreas)
{
    vonta.areas[13] = "nova data 13";
    vonta.areas[16] = "nova data 16";
    vonta.areas[20] = "nova data 20";
    for (int area : {13, 16, 20})
        vonta.areaBase[area] = 0;
    const QByteArray old16 = FileData(Data(16));
    Uncheck("Hodnoty");
    Answer("Přejete si přepsat aktuální ZÁLOHOVANÁ DATA:\r\n\r\nUživatelská data\r\n\r\nuložená na PC vyčtenými daty z "
           "Vonta03 ?",
           CzMrYes);
    ASSERT_TRUE(view->VycistSoubor(true)) << LogText().toStdString();
    EXPECT_TRUE(rules.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(FileData(Data(13)), "nova data 13");
    EXPECT_EQ(FileData(Data(20)), "nova data 20");
    EXPECT_EQ(FileData(Data(16)), old16);
    EXPECT_EQ(TIniFile(Bdt()).ReadString("Files", "20"), "ZalData_20.S19,Archiv");
    EXPECT_EQ(TIniFile(Bdt()).ReadString("Files", "13"), "ZalData_13.S19,\"Uživatelská data\"");
    EXPECT_EQ(Rows(), (QStringList{"13 Uživatelská data [x]", "16 Hodnoty [ ]", "20 Archiv [x]"}));

    // Into another file: the new .BDT has only the read areas and is the part's file now.
    Answer("Přejete si přepsat aktuální ZÁLOHOVANÁ DATA", CzMrNo);
    fileAnswers << File("ZalohovanaData/Nova.BDT");
    ASSERT_TRUE(view->VycistSoubor(true));
    EXPECT_EQ(TIniFile(File("ZalohovanaData/Nova.BDT")).ReadSection("Files"), (QStringList{"13", "20"}));
    EXPECT_EQ(FileData(File("ZalohovanaData/Nova_20.S19")), "nova data 20");
    EXPECT_EQ(project->BckData().FileName(), "Nova.BDT");
    EXPECT_FALSE(TIniFile(File("ZalohovanaData/Nova.BDT")).SectionExists("TEMP"));
    EXPECT_EQ(Rows(), (QStringList{"13 Uživatelská data [x]", "20 Archiv [x]"}));

    // A refused area fails the read; the others are read.
    vonta.refusedAreas = {13};
    vonta.areas[20] = "jeste novejsi 20";
    Answer("Přejete si přepsat aktuální ZÁLOHOVANÁ DATA", CzMrYes);
    EXPECT_FALSE(view->VycistSoubor(true));
    EXPECT_EQ(FileData(File("ZalohovanaData/Nova_20.S19")), "jeste novejsi 20");
}

TEST_F(BckDataView, TheEditorChangesTheAreasFile)
{
    const qint64 before = QFileInfo(Bdt()).lastModified().toMSecsSinceEpoch();
    QFile bdt(Bdt());
    ASSERT_TRUE(bdt.open(QIODevice::ReadWrite));
    ASSERT_TRUE(bdt.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    bdt.close();
    view->Content_LV->setCurrentIndex(view->ContentList->index(1, 0));
    ModalAnswer answer([](QWidget *w) {
        auto *d = qobject_cast<TByteEditDialog *>(w);
        ASSERT_NE(d, nullptr);
        d->model()->setByte(0, 'H');
        d->okButton()->click();
    });
    view->Editovat->trigger();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(FileData(Data(16)).left(8), "Hodnoty ");
    // The .BDT's time is its version: renewed.
    EXPECT_GE(QFileInfo(Bdt()).lastModified().toMSecsSinceEpoch(), before);
}

} // namespace

// The backed-up data view's rules as tables: the content of a .BDT with its
// checks, the areas of a kernel's section and the plan of a read.
#include "manager/ui/logic/BckDataRules.h"

#include <QSet>
#include <ostream>
#include <gtest/gtest.h>

namespace zambor {
// Readable rows and plans in failure messages.
inline void PrintTo(const TBdtRow &r, std::ostream *os)
{
    *os << r.area << " \"" << r.caption.toStdString() << "\" " << r.file.toStdString() << (r.checked ? " [x]" : " [ ]");
}
inline void PrintTo(const TBdtReadItem &r, std::ostream *os)
{
    *os << r.area << " " << r.dataFile.toStdString() << " " << r.filesValue.toStdString();
}
inline void PrintTo(const TBdtArea &a, std::ostream *os) { *os << a.area << " " << a.value.toStdString(); }
} // namespace zambor

namespace {

using namespace zambor;

TEST(BckData, ContentOfTheFilesSection)
{
    // The data files that exist in the .BDT's folder (found without case).
    const QSet<QString> present = {"zal_13.s19", "ZAL_16.S19", "ZAL_20.S19", "ZAL_21.S19", "x.s19"};
    const auto locate = [&](const QString &name) {
        for (const QString &p : present)
            if (p.compare(name, Qt::CaseInsensitive) == 0)
                return "/p/Zal/" + p;
        return QString();
    };
    const QList<TBdtEntry> files = {
        // As the comma text writes it: an item with a blank in quotes.
        {"13", "ZAL_13.S19,\"Uživatelská data\",x"},
        {"16", "ZAL_16.S19,\"Hodnoty, archiv\""},
        {"17", "ZAL_17.S19,Chybí"},     // missing data file: the key goes
        {"20", "ZAL_20.S19"},           // no description
        {"21", "ZAL_21.S19,Zrušená"},   // unchecked before
        {"abc", "x.s19,Není číslo"},    // no area: left out, kept
        {"300", "x.s19,Mimo bajt"},
        {"0", "x.s19,Nula"},
        {"12", "..\\x.s19,Uteče"},      // escapes the folder: left out, kept
        {"14", "../x.s19,Uteče"},
        {"15", "C:x.s19,Disk"},
        {"18", ",Bez souboru"},
    };
    const TBdtContent c = BdtContent(files, "/p/Zal/ZalData.BDT", locate, {"Zrušená", "Jiná"});
    const QList<TBdtRow> rows = {
        {13, "Uživatelská data", "/p/Zal/zal_13.s19", true},
        {16, "Hodnoty, archiv", "/p/Zal/ZAL_16.S19", true},
        {20, "Neznámá...", "/p/Zal/ZAL_20.S19", true},
        {21, "Zrušená", "/p/Zal/ZAL_21.S19", false},
    };
    EXPECT_EQ(c.rows, rows);
    EXPECT_EQ(c.keysToDelete, QStringList{"17"});
    ASSERT_EQ(c.problems.size(), 7) << c.problems.join('\n').toStdString();
    EXPECT_EQ(c.problems[0],
              "Zálohovaná data \"/p/Zal/ZalData.BDT\": \"abc\" není číslo oblasti (1 až 255), položka se nezobrazí.");
    EXPECT_TRUE(c.problems[3].contains("soubor \"..\\x.s19\" oblasti 12 neleží v adresáři")) << c.problems[3].toStdString();
}

TEST(BckData, PlainFileNames)
{
    for (const char *good : {"ZAL_13.S19", "a b.dat", "Zálohy.S19", "..x"})
        EXPECT_TRUE(IsPlainFileName(QString::fromUtf8(good))) << good;
    for (const char *bad : {"", ".", "..", "a/b", "a\\b", "c:x", "a\tb"})
        EXPECT_FALSE(IsPlainFileName(QString::fromUtf8(bad))) << bad;
}

TEST(BckData, AreasOfTheKernelsSection)
{
    const QList<TBdtEntry> section = {
        {"CFG_DataVersion", "2"}, {"BDT_13", "_13.S19,Uživatelská data"}, {"bdt_16", "_16.S19,Hodnoty"},
        {"BDT_16", "_16b.S19,Podruhé"}, {"BDT_x", "_x.S19,Jiné"}, {"XBDT_17", "_17.S19"}, {"BDT_", "_.S19"},
        {"BDT_256", "_256.S19"}, {"BDT_5", "_5.S19"},
    };
    EXPECT_EQ(BdtAreasOfSection(section), (QList<TBdtArea>{{13, "_13.S19,Uživatelská data"}, {16, "_16.S19,Hodnoty"},
                                                           {5, "_5.S19"}}));
}

TEST(BckData, ReadPlan)
{
    const QList<TBdtArea> areas = {{13, "_13.S19,\"Uživatelská data\",32"}, {16, "_16.S19,Hodnoty"},
                                   {5, "/../../x,Uteče"}, {7, ""}};
    QStringList problems;
    // Area 16 is unchecked in the list; 13 is read, 5 and 7 give no file.
    const QList<TBdtReadItem> plan = BdtReadPlan(areas, {16, 99}, "/p/Zal/Nove.data.BDT", &problems);
    const QList<TBdtReadItem> expected = {
        {13, "/p/Zal/Nove.data_13.S19", "\"Nove.data_13.S19,\"Uživatelská data\",32\""},
    };
    EXPECT_EQ(plan, expected);
    EXPECT_EQ(problems.size(), 2);
    EXPECT_EQ(BdtReadPlan(areas.mid(0, 2), {}, "/p/Z.BDT").size(), 2);
}

TEST(BckData, Questions)
{
    EXPECT_EQ(BdtWriteQuestion("VONTA03", "Kotelna", {"Uživatelská data", "Hodnoty"}),
              "Opravdu si přejete zapsat vybraná ZÁLOHOVANÁ DATA do VONTA03 - Kotelna ?\r\n\r\n"
              "Uživatelská data\r\nHodnoty\r\n");
    EXPECT_EQ(BdtEraseQuestion("QOX01", "Q", {"A"}),
              "Opravdu si přejete vymazat vybraná ZÁLOHOVANÁ DATA v QOX01 - Q ?\r\n\r\nA\r\n");
    EXPECT_EQ(BdtReadQuestionWord({"A", "B"}), "ZÁLOHOVANÁ DATA:\r\n\r\nA\r\nB\r\n\r\nuložená");
    EXPECT_EQ(BdtProgressText(1, 3), "1/3 ");
}

} // namespace

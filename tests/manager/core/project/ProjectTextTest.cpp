// Archive names and their display form, version lookup.
#include "ProjectFixture.h"

#include "manager/core/project/ArchiveNames.h"
#include "manager/core/project/KernelVersions.h"

#include <QDir>

using kavor::test::ProjectFixture;

// Each row is converted in both directions. The dates have no seconds, because a name holds only
// minutes and could not give them back.
TEST(ArchiveNames, ConversionsTable)
{
    struct Case {
        QDateTime date;
        QString name;
        QString display;
    } cases[] = {
        {QDateTime(QDate(2004, 2, 3), QTime(9, 5)), "2004_02_03-09_05", "03.02.04 - 09:05:00"},
        {QDateTime(QDate(2004, 5, 10), QTime(11, 3)), "2004_05_10-11_03", "10.05.04 - 11:03:00"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59)), "1999_12_31-23_59", "31.12.99 - 23:59:00"},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "2026_01_01-00_00", "01.01.26 - 00:00:00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DateTimeToArchiveName(c.date), c.name);
        EXPECT_EQ(ArchiveNameToDateTime(c.name), c.date);
        EXPECT_EQ(ArchiveNameToDisplay(c.name), c.display);
        EXPECT_EQ(ArchiveDisplayToName(c.display), c.name);
        // Also checks the display form without its dash: "03.02.04 - 09:05:00" becomes "03.02.04
        // 09:05:00" and must lead to the same name.
        QString noDash = c.display;
        noDash.remove(" -");
        EXPECT_EQ(ArchiveDisplayToName(noDash), c.name);
    }
    // Seconds are cut: the name is that of the minute.
    EXPECT_EQ(DateTimeToArchiveName(QDateTime(QDate(2004, 2, 3), QTime(9, 5, 59))), "2004_02_03-09_05");
    // The entry for the current state is not a date and passes through both conversions unchanged.
    EXPECT_EQ(ArchiveNameToDisplay(ArchiveCurrentName), ArchiveCurrentName);
    EXPECT_EQ(ArchiveDisplayToName(ArchiveCurrentName), ArchiveCurrentName);
}

TEST(ArchiveNames, MalformedNamesAndTexts)
{
    // One digit too few, one too many, wrong separators, then month 13, 30 February, hour 24 and a
    // letter in the year. Matching the pattern is not enough; date and time must exist.
    for (const char *bad : {"", "2004_02_03-09_0", "2004_02_03-09_055", "2004-02-03-09_05", "2004_13_03-09_05",
                            "2004_02_30-09_05", "2004_02_03-24_00", "20x4_02_03-09_05", "<Aktuální>", "NeniArchiv"})
        EXPECT_FALSE(IsArchiveName(QString::fromUtf8(bad))) << bad;
    EXPECT_THROW(ArchiveNameToDateTime(u"2004_02_30-09_05"), EConvertError);
    for (const char *bad : {"", "03.02", "32.01.04 - 10:00:00", "03.02.04 - 25:00:00", "3/2/04 10:00"})
        EXPECT_THROW(ArchiveDisplayToDateTime(QString::fromUtf8(bad)), EConvertError) << bad;
}

TEST(ArchiveNames, TwoDigitYearsFallWithinFiftyYears)
{
    // Relative to today: 04 and 99 hold until 2049.
    EXPECT_EQ(prjfiles::ParseVersionDateText(u"03.02.04 - 09:05:00")->date().year(), 2004);
    EXPECT_EQ(prjfiles::ParseVersionDateText(u"31.12.99 - 23:59:00")->date().year(), 1999);
    const int now = QDate::currentDate().year();
    // Steps of 7 give fifteen years from 00 to 98, on both sides of the point where the century
    // changes.
    for (int yy = 0; yy < 100; yy += 7) {
        const auto d = prjfiles::ParseVersionDateText(QString::asprintf("01.01.%02d 00:00:00", yy));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->date().year() % 100, yy);
        // The window covers exactly 100 years, lower end included and upper end not, so each pair
        // of digits has one answer. In 2026 it runs from 1976 to 2075: 75 means 2075 and 76 means
        // 1976.
        EXPECT_GE(d->date().year(), now - 50);
        EXPECT_LT(d->date().year(), now + 50);
    }
    // A year with four digits is taken as written, and both the dash and the seconds may be
    // missing.
    EXPECT_EQ(prjfiles::ParseVersionDateText(u"03.02.2004 09:05")->date().year(), 2004);
}

TEST(KernelVersions, FindSection)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("KrnlVersions.INI");
    {
        TIniFile ini(file);
        // The sections mix a fallback, a word that is no version and a version written with a
        // comma.
        for (const char *s : {"Starsi", "1.90", "2.00", "poznamka", "2.10", "2,20"})
            ASSERT_TRUE(ini.WriteString(s, "System", "x"));
    }
    const TIniFile list(file);
    struct Case {
        const char *version;
        const char *section;
    } cases[] = {{"2.05", "2.00"}, {"2.10", "2.10"}, {"2.1", "2.10"},   {"1.00", "Starsi"}, {"9.99", "2,20"},
                 {"2,15", "2.10"}, {"x", "Starsi"},  {"", "Starsi"},    {"1.90", "1.90"},   {"2.00.1", "Starsi"}};
    // The highest section not above the wanted version wins: 2.05 lies between 2.00 and 2.10 and
    // gets 2.00. A comma counts as a decimal point, and the section comes back spelled as in the
    // file, so 9.99 gives "2,20". Versions below all sections or unreadable, such as 2.00.1, give
    // "Starsi".
    for (const Case &c : cases)
        EXPECT_EQ(FindKernelVersionSection(c.version, list), QString::fromUtf8(c.section)) << c.version;
    EXPECT_EQ(FindBootVersionSection("2.05", list), "2.00");
    // "Starsi" is returned even when there is no file that could contain such a section.
    EXPECT_EQ(FindKernelVersionSection("2.05", TIniFile(dir.filePath("missing.INI"))), "Starsi");
}

class PartPaths : public ProjectFixture {};

TEST_F(PartPaths, ResolveTable)
{
    // Names on disk in another case than stored (a project made on Windows).
    QDir().mkpath(path("P/JADRO/2004_05_10-11_03"));
    // The file exists only in the archive folder. The rows without an archive therefore take the
    // folder's spelling from disk, JADRO, but keep the stored spelling of the file name.
    writeFile("P/JADRO/2004_05_10-11_03/jadro.s19", "x");
    QDir().mkpath(path("Spolecne/PLC"));
    const QString p = path("P");
    // Roots with a drive letter or a server name have no counterpart here and give no path at all,
    // not one below the project's folder.
    struct Case {
        QString root, file, archive;
        QString expected; // below the temporary folder; empty = no path
    } cases[] = {
        {"Jadro\\", "Jadro.S19", "", "P/JADRO/Jadro.S19"},
        {"Jadro\\", "Jadro.S19", "2004_05_10-11_03", "P/JADRO/2004_05_10-11_03/jadro.s19"},
        {"Jadro", "Jadro.S19", "", "P/JADRO/Jadro.S19"},
        {"", "Jadro.S19", "", "P/Jadro.S19"},
        {"", "", "", "P"},
        {"", "Jadro.S19", "2004_05_10-11_03", "P/2004_05_10-11_03/Jadro.S19"},
        {"..\\spolecne\\plc\\", "Stanice.HEX", "", "Spolecne/PLC/Stanice.HEX"},
        {".\\", "Stanice.HEX", "", "P/Stanice.HEX"},
        {"D:\\Projekty\\Jadro\\", "Jadro.S19", "", ""},
        {"\\\\server\\share\\", "Jadro.S19", "", ""},
    };
    for (const Case &c : cases) {
        const QString got = TProjectNode::ResolvePartPath(p, c.root, c.file, c.archive);
        EXPECT_EQ(got, c.expected.isEmpty() ? QString() : path(c.expected))
            << c.root.toStdString() << " + " << c.archive.toStdString() << " + " << c.file.toStdString();
    }
    EXPECT_EQ(TProjectNode::ResolveRootDir(p, "jadro\\"), path("P/JADRO") + '/');
    // An empty root gives no folder here, whereas ResolvePartPath() above falls back to the
    // project's folder for it.
    EXPECT_EQ(TProjectNode::ResolveRootDir(p, ""), QString());
    EXPECT_EQ(TProjectNode::ResolveRootDir(p, "C:\\Jadro\\"), QString());
}

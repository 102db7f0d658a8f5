// Archives of the parts and the project's archive list, in temporary folders.
#include "ProjectFixture.h"

#include "manager/core/project/ArchiveNames.h"
#include "platform/commatext/CommaText.h"

#include <QDir>
#include <QFileInfo>

using kavor::test::ProjectFixture;

namespace {

// The 40 seconds are there to be dropped: archive names end at the minute, so this becomes
// "2004_02_03-09_05" and is shown as "03.02.04 - 09:05:00".
const QDateTime At0905(QDate(2004, 2, 3), QTime(9, 5, 40));

// A cell without an item gives "-", so that a missing cell cannot pass for one with empty text.
QStringList rowTexts(const QStandardItemModel &list, int row)
{
    QStringList out;
    for (int c = 0; c < list.columnCount(); ++c)
        out.append(list.item(row, c) ? list.item(row, c)->text() : QStringLiteral("-"));
    return out;
}

QStringList headerTexts(const QStandardItemModel &list)
{
    QStringList out;
    for (int c = 0; c < list.columnCount(); ++c)
        out.append(list.horizontalHeaderItem(c)->text());
    return out;
}

} // namespace

// One project "S" whose kernel and configuration files exist, whose backed-up data has a folder
// but no file, and which has no PLC section. The archive tests build on these differences: the
// first two parts need archives, the others give "Není" in the project's rows.
class Archives : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        writeKernel("S/Jadro/Jadro.S19", "2.10");
        writeFile("S/Jadro/Poznamky.txt", "poznámky");
        // The empty subfolder lies beside the kernel to show that an archive takes files only; the
        // first test lists the archive folder and must not find it.
        QDir().mkpath(path("S/Jadro/Podslozka"));
        writeCfg("S/Konfigurace/Konfigurace.S19", false);
        QDir().mkpath(path("S/ZalohovanaData"));
        writeText("S/s.PR3", QString::fromUtf16(u"[General]\r\nProjectName=S\r\nDeviceType=0\r\n"
                             u"[Jádro]\r\nFileName=Jadro.S19\r\nRootPath=Jadro\\\r\n"
                             u"[Konfigurace]\r\nFileName=Konfigurace.S19\r\nRootPath=Konfigurace\\\r\n"
                             u"[Zálohováná data]\r\nFileName=ZalData.BDT\r\nRootPath=ZalohovanaData\\\r\n"));
        // The base SetUp and the part files have to come first, because the project gets the log
        // and the tree as pointers and reads the project file just written.
        project_ = std::make_unique<TProject>(path("S/s.PR3"), log_.get(), &tree_, nullptr, true, context());
        // Archive entries carry the version the part last read. Without this step the expected
        // "2.10" would rest on a refresh done elsewhere.
        project_->Jadro().RefreshVersion();
    }
    void TearDown() override
    {
        // The project points to log_ and tree_ of the base class, so it goes first, while the
        // dialog responder is still installed.
        project_.reset();
        ProjectFixture::TearDown();
    }
    TProjectNode &jadro() { return project_->Jadro(); }
    std::unique_ptr<TProject> project_;
};

TEST_F(Archives, CreateCopiesTheFilesAndWritesTheEntry)
{
    // The comma, the quotes and the Czech letters make the comment a hard case for the comma text
    // of the entry; it has to come back unchanged from SplitCommaText.
    const QString comment = "Před výměnou, čerpadla \"P1\"";
    {
        QFile notes(path("S/Jadro/Poznamky.txt"));
        ASSERT_TRUE(notes.open(QIODevice::ReadWrite));
        // The source is set two days before the archive time, so a copy stamped with the time of
        // copying would be noticed. Setting a file time needs an open file, hence the ReadWrite
        // above.
        ASSERT_TRUE(notes.setFileTime(QDateTime(QDate(2004, 2, 1), QTime(8, 0)), QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(jadro().CreateArchive(QString(), comment, At0905), 0);
    EXPECT_EQ(QDir(path("S/Jadro/2004_02_03-09_05")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"Jadro.S19", "Poznamky.txt"}));
    EXPECT_EQ(readFile("S/Jadro/2004_02_03-09_05/Jadro.S19"), readFile("S/Jadro/Jadro.S19"));
    // The copies keep their files' times, as the kernel view compares them.
    EXPECT_EQ(QFileInfo(path("S/Jadro/2004_02_03-09_05/Poznamky.txt")).lastModified(),
              QDateTime(QDate(2004, 2, 1), QTime(8, 0)));
    // The entry's key is the name of the archive folder, and its value holds the version and then
    // the comment.
    const QString raw = project_->ProjectFile().ReadString("Jádro_ARC", "2004_02_03-09_05");
    EXPECT_EQ(platform::SplitCommaText(raw), (QStringList{"2.10", comment}));
    EXPECT_TRUE(log().contains("Archív \"Jádro\" byl úspěšně vytvořen k datu: 03.02.2004 09:05:00")) << log().toStdString();

    QStandardItemModel list;
    jadro().FillArchiveList(&list);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(rowTexts(list, 0), (QStringList{"03.02.04 - 09:05:00", "2.10", comment}));
    // The row shows a readable date but keeps the folder name in its data, so the entry can be
    // found without parsing the shown text.
    EXPECT_EQ(list.item(0)->data(ArchiveKeyRole).toString(), "2004_02_03-09_05");
    EXPECT_EQ(list.item(0)->data(ImageIndexRole).toInt(), 16);
    // The live state closes the list as a row of its own, with the current version and, as no
    // comment was stored for it, an empty last cell.
    EXPECT_EQ(rowTexts(list, 1), (QStringList{"<Aktuální>", "2.10", ""}));
    EXPECT_EQ(list.item(1)->data(ImageIndexRole).toInt(), 17);

    // Selecting the archive makes it the part's file.
    jadro().SelectArchive("03.02.04 - 09:05:00");
    // GetFileName follows the selected archive, while GetCurrentFileName stays with the live file
    // whatever is selected.
    EXPECT_EQ(jadro().GetFileName(), path("S/Jadro/2004_02_03-09_05/Jadro.S19"));
    EXPECT_EQ(jadro().GetCurrentFileName(), path("S/Jadro/Jadro.S19"));
    EXPECT_EQ(jadro().GetArchiveDisplayName(), "03.02.04 - 09:05:00");
    jadro().SelectArchive("<Aktuální>");
    EXPECT_EQ(jadro().GetFileName(), path("S/Jadro/Jadro.S19"));
    // Text that is neither the current marker nor a date in the shown form is refused with an
    // exception.
    EXPECT_THROW(jadro().SelectArchive("včera"), EConvertError);
}

TEST_F(Archives, ASecondArchiveInTheSameMinuteAsksFirst)
{
    ASSERT_EQ(jadro().CreateArchive(QString(), "první", At0905), 0);
    // The live kernel now differs from the archived one in both bytes and version, so the checks
    // below can tell whether the archive was replaced.
    writeKernel("S/Jadro/Jadro.S19", "2.20");
    jadro().RefreshVersion();
    const QByteArray first = readFile("S/Jadro/2004_02_03-09_05/Jadro.S19");

    answer({CzMrNo});
    // Ten seconds later is 9:05:50, still the same minute and so the same folder name. "No"
    // returns 253 and leaves both the files and the entry of the first archive.
    EXPECT_EQ(jadro().CreateArchive(QString(), "druhý", At0905.addSecs(10)), 253);
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_TRUE(asked_[0].contains("již existuje")) << asked_[0].toStdString();
    EXPECT_EQ(readFile("S/Jadro/2004_02_03-09_05/Jadro.S19"), first);
    EXPECT_EQ(platform::SplitCommaText(project_->ProjectFile().ReadString("Jádro_ARC", "2004_02_03-09_05")),
              (QStringList{"2.10", "první"}));

    answer({CzMrYes});
    EXPECT_EQ(jadro().CreateArchive(QString(), "druhý", At0905.addSecs(10)), 0);
    EXPECT_EQ(readFile("S/Jadro/2004_02_03-09_05/Jadro.S19"), readFile("S/Jadro/Jadro.S19"));
    // After "Yes" the section still has a single key: the old entry is overwritten and no second
    // one is added.
    EXPECT_EQ(project_->ProjectFile().ReadSection("Jádro_ARC"), QStringList{"2004_02_03-09_05"});
    EXPECT_EQ(platform::SplitCommaText(project_->ProjectFile().ReadString("Jádro_ARC", "2004_02_03-09_05")),
              (QStringList{"2.20", "druhý"}));
}

TEST_F(Archives, FailuresGive254Or255AndNoEntry)
{
    // 254: the archive folder cannot be made (a file stands in its place).
    writeFile("S/Jadro/2004_02_03-09_05", "překážka");
    // The obstacle is a plain file with the very name of the archive folder, so the call stops
    // before it copies anything.
    EXPECT_EQ(jadro().CreateArchive(QString(), "x", At0905), 254);
    EXPECT_TRUE(errorBoxes_.join('\n').contains("chyba při vytváření adresáře")) << log().toStdString();
    // With the obstacle gone, the next case gets past making the folder and reaches the copying.
    QFile::remove(path("S/Jadro/2004_02_03-09_05"));

    // 255: the second file cannot be written (a folder stands in its place).
    QDir().mkpath(path("S/Jadro/2004_02_03-09_05/Poznamky.txt"));
    errorBoxes_.clear();
    EXPECT_EQ(jadro().CreateArchive(QString(), "x", At0905), 255);
    EXPECT_TRUE(errorBoxes_.join('\n').contains("chyba při kopírování souboru")) << log().toStdString();
    EXPECT_TRUE(QFileInfo(path("S/Jadro/2004_02_03-09_05/Jadro.S19")).isFile()); // copied so far stays
    // The entry depends on the whole copy: although the kernel was copied, no entry points to the
    // incomplete archive.
    EXPECT_FALSE(project_->ProjectFile().ValueExists("Jádro_ARC", "2004_02_03-09_05"));

    // An empty or foreign root path never archives another folder.
    for (const QString &root : {QString(), QStringLiteral("D:\\Projekty\\PLC\\")}) {
        errorBoxes_.clear();
        project_->ProjectFile().WriteString("PLC", "RootPath", root);
        // The project is opened anew so that it takes the root path just written instead of the
        // one held by project_.
        TProject again(path("S/s.PR3"), log_.get(), &tree_, nullptr, false, context());
        EXPECT_EQ(again.PLC().CreateArchive(QString(), "x", At0905), 254);
        EXPECT_EQ(errorBoxes_.size(), 1);
        // With an empty root the archive folder would land directly in the project folder S, which
        // is where this looks for it.
        EXPECT_FALSE(QFileInfo::exists(path("S/2004_02_03-09_05")));
        EXPECT_FALSE(again.ProjectFile().SectionExists("PLC_ARC"));
    }
}

TEST_F(Archives, DeleteRemovesTheEntryAndOnRequestTheFiles)
{
    // One day later gives a second archive name, "2004_02_04-09_05", so the two ways of deleting
    // can be tried on separate archives.
    const QDateTime later = At0905.addDays(1);
    ASSERT_EQ(jadro().CreateArchive(QString(), "a", At0905), 0);
    ASSERT_EQ(jadro().CreateArchive(QString(), "b", later), 0);
    // With false only the entry goes and the archived files stay on disk; with true, below, the
    // folder goes as well.
    EXPECT_EQ(jadro().DeleteArchive(false, At0905), 0);
    EXPECT_TRUE(QFileInfo(path("S/Jadro/2004_02_03-09_05/Jadro.S19")).isFile());
    EXPECT_EQ(jadro().ArchiveNames(), QStringList{"2004_02_04-09_05"});
    EXPECT_EQ(jadro().DeleteArchive(true, later), 0);
    EXPECT_FALSE(QFileInfo::exists(path("S/Jadro/2004_02_04-09_05")));
    EXPECT_TRUE(jadro().ArchiveNames().isEmpty());
    EXPECT_TRUE(log().contains("byl úspěšně odstraněn"));
    // A folder that is more than the archive (a subfolder) stays, and so does the entry.
    ASSERT_EQ(jadro().CreateArchive(QString(), "c", later), 0);
    QDir().mkpath(path("S/Jadro/2004_02_04-09_05/vnořená"));
    EXPECT_EQ(jadro().DeleteArchive(true, later), 254);
    EXPECT_EQ(jadro().ArchiveNames(), QStringList{"2004_02_04-09_05"});
}

TEST_F(Archives, CommentsChangeOnlyTheirItem)
{
    ASSERT_EQ(jadro().CreateArchive(QString(), "původní", At0905), 0);
    // An INI value has to fit on one line, so the line break in the comment is stored as a single
    // space.
    jadro().SetArchiveComment("03.02.04 - 09:05:00", "nový, \"lepší\"\r\nřádek");
    EXPECT_EQ(platform::SplitCommaText(project_->ProjectFile().ReadString("Jádro_ARC", "2004_02_03-09_05")),
              (QStringList{"2.10", "nový, \"lepší\" řádek"}));
    jadro().SetArchiveCommentByName("<Aktuální>", "živá");
    // The current state has no fixed version to record, so its entry is the bare comment, without
    // the version item that dated archives carry.
    EXPECT_EQ(project_->ProjectFile().ReadString("Jádro_ARC", "<Aktuální>"), "živá");
    EXPECT_TRUE(log().contains("Komentář pro archív \"Jádro\" z data 03.02.04 - 09:05:00 byl změněn."));
    // An entry of one item keeps its version; a missing entry is not made.
    project_->ProjectFile().WriteString("Jádro_ARC", "2004_01_01-00_00", "1.00");
    jadro().SetArchiveCommentByName("2004_01_01-00_00", "k");
    EXPECT_EQ(platform::SplitCommaText(project_->ProjectFile().ReadString("Jádro_ARC", "2004_01_01-00_00")),
              (QStringList{"1.00", "k"}));
    jadro().SetArchiveCommentByName("2001_01_01-00_00", "k");
    // A dated key that is not in the section stays absent; setting a comment must not invent an
    // archive that has no files.
    EXPECT_FALSE(project_->ProjectFile().ValueExists("Jádro_ARC", "2001_01_01-00_00"));
    EXPECT_EQ(errorBoxes_.size(), 1);
    // The text has the right shape, but there is no day 32, so the conversion throws.
    EXPECT_THROW(jadro().SetArchiveComment("32.01.04 - 10:00:00", "x"), EConvertError);
}

TEST_F(Archives, ProjectRowAsksForAMissingFirstArchive)
{
    answer({CzMrNo});
    // The first "No" ends the whole operation: a single answer is queued, the row is not added and
    // no project entry is written.
    EXPECT_FALSE(project_->AddArchiveListRow("řádek", At0905));
    EXPECT_TRUE(asked_.value(0).startsWith("Pro část \"Jádro\" nebyl zatím vytvořen žádný archív !\r\n"));
    EXPECT_TRUE(errorBoxes_.contains("Archivace byla ukončena uživatelem !"));
    EXPECT_FALSE(project_->ProjectFile().SectionExists("ListOfArchives"));

    // Yes for the kernel, then for the configuration.
    answer({CzMrYes, CzMrYes});
    ASSERT_TRUE(project_->AddArchiveListRow("řádek, \"dva\"", At0905));
    // One question from the refused attempt and two from this one. The PLC and the backed-up data,
    // which have nothing to archive, raise no question.
    EXPECT_EQ(asked_.size(), 3);
    EXPECT_EQ(jadro().ArchiveNames(), QStringList{"2004_02_03-09_05"});
    // Vonta3 columns: kernel, configuration, GSM, PLC, backed-up data; no PLC folder and no GSM part.
    EXPECT_EQ(platform::SplitCommaText(project_->ProjectFile().ReadString("ListOfArchives", "2004_02_03-09_05")),
              (QStringList{"2.10", "", "Není", "Není", "Není", "řádek, \"dva\""}));

    QStandardItemModel list;
    // The entry of the current state is a plain comment, not a list of items, and fills only the
    // last column of its row.
    project_->ProjectFile().WriteString("ListOfArchives", "<Aktuální>", "teď");
    // This key is no date, so it must not become a row: three entries are in the section and two
    // rows are expected.
    project_->ProjectFile().WriteString("ListOfArchives", "NeniDatum", "\"x,y\"");
    project_->FillArchiveListView(&list);
    EXPECT_EQ(headerTexts(list), (QStringList{"Datum", "Jádro", "Konfigurace", "GSM", "PLC", "Zálohováná data", "Poznámka"}));
    // Part columns carry a fixed width, while the comment column is marked to take its width
    // automatically.
    EXPECT_EQ(list.horizontalHeaderItem(5)->data(ColumnWidthRole).toInt(), 121);
    EXPECT_TRUE(list.horizontalHeaderItem(6)->data(AutoWidthRole).toBool());
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(rowTexts(list, 0), (QStringList{"03.02.04 - 09:05:00", "2.10", "", "Není", "Není", "Není", "řádek, \"dva\""}));
    EXPECT_EQ(rowTexts(list, 1).first(), "<Aktuální>");
    EXPECT_EQ(rowTexts(list, 1).last(), "teď");
    EXPECT_EQ(rowTexts(list, 1).at(3), "Není"); // no GSM part
    // The data file named in the project was never written, so reading the version again still has
    // to give "Není".
    project_->BckData().RefreshVersion();
    project_->RefreshArchiveListCurrent(&list);
    EXPECT_EQ(rowTexts(list, 1).at(5), "Není");
    EXPECT_EQ(rowTexts(list, 1).at(1), "2.10");
}

TEST_F(Archives, ProjectRowsHaveOneItemPerColumnOfTheirFamily)
{
    // The date is the key of an entry and not one of its items, so items is one less than the
    // number of headers: four headers for Mobr3, three items.
    struct Case {
        int type;
        QStringList headers;
        int items;
    } cases[] = {
        {dtMobr3, {"Datum", "Jádro", "PLC", "Poznámka"}, 3},
        {dtQOX01, {"Datum", "Jádro", "Konfigurace", "Zálohováná data", "Poznámka"}, 4},
    };
    for (const Case &c : cases) {
        // The same project is switched from family to family, so archives made in the first pass
        // are still there in the second.
        project_->SetDeviceType(c.type);
        answer({CzMrYes});
        if (c.type == dtQOX01)
            answer({CzMrYes});
        // Adding the device type as days gives each pass its own entry name, so one family's row
        // cannot overwrite the other's.
        const QDateTime when = At0905.addDays(c.type);
        ASSERT_TRUE(project_->AddArchiveListRow("k", when));
        const QStringList items =
            platform::SplitCommaText(project_->ProjectFile().ReadString("ListOfArchives", DateTimeToArchiveName(when)));
        EXPECT_EQ(items.size(), c.items) << items.join('|').toStdString();
        QStandardItemModel list;
        project_->FillArchiveListView(&list);
        EXPECT_EQ(headerTexts(list), c.headers);
        EXPECT_EQ(list.item(list.rowCount() - 1)->text(), "<Aktuální>");
        // The queued answers are an upper limit: a part archived in an earlier pass need not be
        // asked about again. Unused ones are dropped here because TearDown fails on leftovers.
        answers_.clear();
    }
}

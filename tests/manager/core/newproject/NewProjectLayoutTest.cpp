// New projects laid out from a small "Data" folder: the kernels on offer,
// the files of each family, a missing template, a second layout into the same
// place, the PLC compiler's project text, the names a project may take.
#include "manager/core/newproject/NewProjectLayout.h"
#include "manager/core/project/Project.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1250.h"
#include "tests/manager/core/newproject/data/NewProjectData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// Lays out projects in a temporary folder and compares the files byte for byte with the templates
// that WriteNewProjectData puts there. request() describes a project, LayOutNewProject() turns it
// into files and a result with paths, errors and missing templates, and SetUpNewProject() later
// carries that result into a TProject. The layout does not write the .PR3 file itself. The helpers
// path, read and write take names relative to the temporary root. PrintTo gives readable failure
// texts and stands in the global namespace because GoogleTest looks it up in the namespace of its
// argument, QString.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

using kavor::test::NewProjectTemplateBytes;

namespace {

class NewProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        kavor::test::WriteNewProjectData(data());
        QDir().mkpath(path("Projekty"));
    }
    // The hook is not part of the fixture and would outlive it. Removing it here also covers a
    // test that an ASSERT ended early.
    void TearDown() override { prjfiles::SetCopyFaultHook({}); }
    QString path(const QString &relative) const { return dir_.filePath(relative); }
    QString data() const { return path("Data"); }
    // An absent file reads as "<missing>", so it cannot be taken for an empty one; the check of
    // the empty ZalData.BDT relies on this.
    QByteArray read(const QString &relative) const
    {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Makes the folders on the way and replaces old content. It returns nothing because
    // ASSERT_TRUE can only be used in a void function, and a failure there leaves this helper, not
    // the calling test.
    void write(const QString &relative, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Folder and file names differ, so a mix-up of the two shows in the paths, and the folder
    // carries a Czech letter. ReplaceExisting is left as it is by default.
    TNewProjectRequest request(int type, const QString &version) const
    {
        TNewProjectRequest r;
        r.DataDir = data();
        r.DeviceType = type;
        r.KernelVersion = version;
        r.ParentFolder = path("Projekty");
        r.FolderName = QStringLiteral("Stanice-Dolní");
        r.FileName = QStringLiteral("Stanice");
        return r;
    }
    // Files below the project folder, sorted, '/' separated.
    QStringList files(const QString &folder) const
    {
        QStringList out;
        const QDir base(folder);
        // Held in a std::function because the lambda calls itself and needs a name it can capture.
        std::function<void(const QString &)> walk = [&](const QString &f) {
            for (const QFileInfo &e : QDir(f).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
                if (e.isDir())
                    walk(e.absoluteFilePath());
                else
                    out.append(base.relativeFilePath(e.absoluteFilePath()));
            }
        };
        walk(folder);
        // The walk sorts within each folder only; this puts the full relative paths in one order,
        // the one the expected lists use.
        out.sort();
        return out;
    }
    QTemporaryDir dir_;
};

TEST_F(NewProject, KernelVersionsAreWholeAndSortedByVersion)
{
    // Versions are compared by number, part by part: 10.05 comes after 2.10, where a plain text
    // sort would put it first.
    EXPECT_EQ(NewProjectKernelVersions(data(), dtVonta3), (QStringList{"2.00", "2.05", "2.10", "10.05"}));
    EXPECT_EQ(NewProjectKernelVersions(data(), dtMobr3), (QStringList{"1.02", "1.20"}));
    EXPECT_EQ(NewProjectKernelVersions(data(), dtQOX01), (QStringList{"3.01"}));
    // A missing data folder and an unknown device type give an empty list.
    EXPECT_TRUE(NewProjectKernelVersions(path("nowhere"), dtVonta3).isEmpty());
    EXPECT_TRUE(NewProjectKernelVersions(data(), 3).isEmpty());
}

TEST_F(NewProject, EachFamilyGetsItsFilesFromItsTemplates)
{
    struct Case {
        int type;
        const char *version;
        QStringList files;                                  // below the project folder
        QList<std::pair<const char *, const char *>> from;  // project file <- template
        // Which of the configuration, PLC and backup paths in the result must be filled; a family
        // without such a part leaves its path empty.
        bool cfg, plc, bck;
        const char *kernel;
    };
    const QString pr = "Projekty/Stanice-Dolní/";
    const Case cases[] = {
        {dtVonta3,
         "2.10",
         {"Jadro/Jadro.S19", "Konfigurace/Konfigurace.S19", "PLC/Stanice.AWL", "PLC/Stanice.HEX", "PLC/Stanice.LST",
          "PLC/Stanice.PPR", "PLC/Stanice.SYM", "ZalohovanaData/ZalData.BDT"},
         {{"Jadro/Jadro.S19", "Jadro_2_10.S19"},
          {"Konfigurace/Konfigurace.S19", "Cfg_3_4.S19"},
          {"PLC/Stanice.AWL", "PLC_Vonta3.awl"},
          {"PLC/Stanice.SYM", "PLC_Vonta3.sym"},
          {"PLC/Stanice.HEX", "PLC_Vonta3.hex"},
          {"PLC/Stanice.LST", "PLC_Vonta3.LST"}},
         true, true, true, "Jadro/Jadro.S19"},
        // A lower-case template found without case; its section is 2.00.
        {dtVonta3,
         "2.05",
         {"Jadro/Jadro.S19", "Konfigurace/Konfigurace.S19", "PLC/Stanice.AWL", "PLC/Stanice.HEX", "PLC/Stanice.LST",
          "PLC/Stanice.PPR", "PLC/Stanice.SYM", "ZalohovanaData/ZalData.BDT"},
         {{"Jadro/Jadro.S19", "jadro_2_05.s19"}, {"Konfigurace/Konfigurace.S19", "Cfg_1_2.S19"}},
         true, true, true, "Jadro/Jadro.S19"},
        {dtMobr3,
         "1.20",
         {"Jadro/Jadro.HEX", "PLC/Stanice.AWL", "PLC/Stanice.BIN", "PLC/Stanice.LST", "PLC/Stanice.PPR",
          "PLC/Stanice.SYM"},
         {{"Jadro/Jadro.HEX", "Jadro_1_20.HEX"}, {"PLC/Stanice.BIN", "PLC_Mobr3.BIN"}},
         false, true, false, "Jadro/Jadro.HEX"},
        {dtQOX01,
         "3.01",
         {"Jadro/Jadro.S19", "Konfigurace/Konfigurace.DAT", "ZalohovanaData/ZalData.BDT"},
         {{"Jadro/Jadro.S19", "Jadro_3_01.S19"}, {"Konfigurace/Konfigurace.DAT", "Cfg_7.DAT"}},
         true, false, true, "Jadro/Jadro.S19"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        // Each case starts from nothing. The parent folder goes as well, so the layout has to make
        // it again.
        QDir(path("Projekty")).removeRecursively();
        const TNewProjectResult r = LayOutNewProject(request(c.type, c.version));
        EXPECT_TRUE(r.Complete()) << r.Errors.join(u'\n').toStdString() << r.MissingTemplates.join(u'\n').toStdString();
        EXPECT_EQ(files(path(pr)), c.files);
        // The list need not name every file; the rows for 2.05 and 1.20 check just the templates
        // chosen by version and a few others.
        for (const auto &[target, templ] : c.from)
            EXPECT_EQ(read(pr + target), NewProjectTemplateBytes(templ)) << target;
        EXPECT_EQ(r.ProjectFile, path(pr + "Stanice.PR3"));
        EXPECT_EQ(r.ProjectFolder, path("Projekty/Stanice-Dolní"));
        EXPECT_EQ(r.KernelFile, path(pr + c.kernel));
        EXPECT_EQ(r.CfgFile.isEmpty(), !c.cfg);
        EXPECT_EQ(r.PlcFile.isEmpty(), !c.plc);
        EXPECT_EQ(r.BckDataFile.isEmpty(), !c.bck);
        if (c.plc) {
            EXPECT_EQ(r.PlcFile, path(pr + (c.type == dtMobr3 ? "PLC/Stanice.BIN" : "PLC/Stanice.HEX")));
        }
        if (c.bck) {
            // An empty array means that the file exists with no content, as a missing one would
            // read "<missing>".
            EXPECT_EQ(read(pr + "ZalohovanaData/ZalData.BDT"), QByteArray());
        }
        EXPECT_FALSE(QFileInfo::exists(r.ProjectFile)); // the caller writes it
    }
}

TEST_F(NewProject, AMissingTemplateLeavesOnlyItsFileOutAndIsReported)
{
    ASSERT_TRUE(QFile::remove(path("Data/VONTA3/Cfg_3_4.S19")));
    ASSERT_TRUE(QFile::remove(path("Data/VONTA3/PLC_Template/PLC_Vonta3.sym")));
    const TNewProjectResult r = LayOutNewProject(request(dtVonta3, "2.10"));
    // A missing template is no error: Ok() stays true, and only Complete() tells that something
    // was left out.
    EXPECT_TRUE(r.Ok());
    EXPECT_FALSE(r.Complete());
    ASSERT_EQ(r.MissingTemplates.size(), 2);
    EXPECT_TRUE(r.MissingTemplates[0].endsWith("Cfg_3_4.S19"));
    EXPECT_TRUE(r.MissingTemplates[1].endsWith("PLC_Vonta3.sym"));
    EXPECT_EQ(files(r.ProjectFolder), (QStringList{"Jadro/Jadro.S19", "PLC/Stanice.AWL", "PLC/Stanice.HEX",
                                                   "PLC/Stanice.LST", "PLC/Stanice.PPR", "ZalohovanaData/ZalData.BDT"}));
    EXPECT_FALSE(r.CfgFile.isEmpty()); // the part still points where its file belongs

    // No kernel offered at all: no template, the version section falls back.
    const TNewProjectResult none = LayOutNewProject(request(dtVonta3, QString()));
    // The version goes into the template name with its dot as an underscore: 2.10 gives
    // Jadro_2_10.S19, and an empty one gives Jadro_.S19. The second missing template is the .sym
    // file removed above.
    EXPECT_EQ(none.MissingTemplates.size(), 2);
    EXPECT_TRUE(none.MissingTemplates[0].endsWith("Jadro_.S19"));
    // The configuration falls back to Cfg_1_1.S19. It is written although the folder was already
    // laid out, because no project file stands there yet.
    EXPECT_EQ(read("Projekty/Stanice-Dolní/Konfigurace/Konfigurace.S19"), NewProjectTemplateBytes("Cfg_1_1.S19"));
}

TEST_F(NewProject, AFailedCopyIsAnError)
{
    // The hook is asked with the target path, and false makes that copy fail. Here it fails for
    // the configuration file only, so exactly one error is expected.
    prjfiles::SetCopyFaultHook([](const QString &target) { return !target.endsWith("Konfigurace.S19"); });
    const TNewProjectResult r = LayOutNewProject(request(dtVonta3, "2.10"));
    EXPECT_FALSE(r.Ok());
    ASSERT_EQ(r.Errors.size(), 1);
    EXPECT_TRUE(r.Errors[0].contains("Konfigurace.S19"));

    // A folder that cannot be made (a file stands in its way).
    prjfiles::SetCopyFaultHook({});
    QDir(path("Projekty")).removeRecursively();
    // write() makes the project folder and puts a plain file where the kernel's folder belongs.
    write("Projekty/Stanice-Dolní/Jadro", "not a folder");
    const TNewProjectResult blocked = LayOutNewProject(request(dtVonta3, "2.10"));
    EXPECT_FALSE(blocked.Ok());
    EXPECT_TRUE(blocked.Errors.join(u'\n').contains("Jadro"));
}

TEST_F(NewProject, ASecondLayoutKeepsPlcSourcesAndDataAndNeedsConsentToReplace)
{
    TNewProjectRequest r = request(dtVonta3, "2.00");
    ASSERT_TRUE(LayOutNewProject(r).Complete());
    const QString pr = "Projekty/Stanice-Dolní/";
    write(pr + "PLC/stanice.awl", "edited source"); // made on Windows: other case
    // Leaves only the lower-case name. The next layout has to see it as the same source and must
    // not put a fresh Stanice.AWL beside it.
    QFile::remove(path(pr + "PLC/Stanice.AWL"));
    write(pr + "PLC/Stanice.SYM", "edited symbols");
    write(pr + "ZalohovanaData/ZalData.BDT", "station data");
    write(pr + "Jadro/Jadro.S19", "old kernel");
    write(pr + "Stanice.PR3", "[General]\r\nProjectName=Stará\r\n");
    write(pr + "Stanice.MDB", "old lists");

    r.KernelVersion = "10.05";
    // Without ReplaceExisting the layout stops before it touches anything: both the old kernel and
    // the old lists are still there.
    const TNewProjectResult refused = LayOutNewProject(r);
    EXPECT_FALSE(refused.Ok());
    EXPECT_TRUE(NewProjectExists(r));
    EXPECT_EQ(read(pr + "Jadro/Jadro.S19"), "old kernel");
    EXPECT_EQ(read(pr + "Stanice.MDB"), "old lists");

    r.ReplaceExisting = true;
    // With consent, the files fall into three groups: PLC sources and station data are kept,
    // kernel and configuration are replaced by those for 10.05, and the old .PR3 and .MDB are
    // removed.
    const TNewProjectResult again = LayOutNewProject(r);
    EXPECT_TRUE(again.Complete()) << again.Errors.join(u'\n').toStdString();
    EXPECT_EQ(read(pr + "PLC/stanice.awl"), "edited source");
    EXPECT_FALSE(QFileInfo::exists(path(pr + "PLC/Stanice.AWL")));
    EXPECT_EQ(read(pr + "PLC/Stanice.SYM"), "edited symbols");
    EXPECT_EQ(read(pr + "ZalohovanaData/ZalData.BDT"), "station data");
    EXPECT_EQ(read(pr + "Jadro/Jadro.S19"), NewProjectTemplateBytes("Jadro_10_05.S19"));
    EXPECT_EQ(read(pr + "Konfigurace/Konfigurace.S19"), NewProjectTemplateBytes("Cfg_5_6.S19"));
    EXPECT_FALSE(QFileInfo::exists(path(pr + "Stanice.PR3")));
    EXPECT_FALSE(QFileInfo::exists(path(pr + "Stanice.MDB")));
}

TEST_F(NewProject, ThePlcProjectNamesTheProjectFileByteForByte)
{
    ASSERT_TRUE(LayOutNewProject(request(dtVonta3, "2.10")).Complete());
    // The template's name is replaced wherever it occurs, in the title and in the file names, and
    // the rest keeps its line ends and its code page.
    const QByteArray expected = platform::cp1250::encode(
        QStringLiteral("[Projekt]\r\nNázev=Šablona Stanice – žluťoučký kůň\r\n"
                       "Zdroj=Stanice.awl\r\nSymboly=Stanice.SYM\r\nVýstup=Stanice.hex\r\n"));
    EXPECT_EQ(read("Projekty/Stanice-Dolní/PLC/Stanice.PPR"), expected);

    QByteArray out;
    // The name is found without regard to case and also inside a longer word: "PLC_vonta3c"
    // becomes "Čerpadloc".
    EXPECT_TRUE(RewritePlcProjectText("a plc_VONTA3 b PLC_vonta3c\r\n", "PLC_Vonta3", QStringLiteral("Čerpadlo"), out));
    EXPECT_EQ(out, platform::cp1250::encode(u"a Čerpadlo b Čerpadloc\r\n"));
    // Letters of code page 1250 around the name stay byte for byte.
    const QByteArray raw("\x8a\x9e\xe8 plc_vonta3\xf8\x81\r\n");
    EXPECT_TRUE(RewritePlcProjectText(raw, "PLC_Vonta3", "X", out));
    EXPECT_EQ(out, QByteArray("\x8a\x9e\xe8 X\xf8\x81\r\n"));
    // A name that code page 1250 cannot hold is refused, since the PLC project text could not
    // carry it.
    EXPECT_FALSE(RewritePlcProjectText(raw, "PLC_Vonta3", QStringLiteral("名前"), out));
}

TEST_F(NewProject, NamesAreOnePathComponent)
{
    // Spaces and Czech letters inside a name are allowed. Refused are blank names, dots alone,
    // path separators, a tab, a dot or space at the end, and the characters ":" and "?".
    const std::pair<const char *, bool> cases[] = {
        {"Stanice", true}, {"Příliš žluťoučký kůň", true}, {"A-1_(nová)", true}, {"", false},
        {"   ", false},     {".", false},                    {"..", false},        {"../jinam", false},
        {"a/b", false},     {"a\\b", false},                 {"tab\there", false}, {"konec.", false},
        {"konec ", false},  {"a:b", false},                  {"a?b", false},
    };
    // The function returns the text of the problem, so an empty string means the name is accepted.
    for (const auto &[name, ok] : cases)
        EXPECT_EQ(NewProjectNameProblem(QString::fromUtf8(name)).isEmpty(), ok) << name;
    EXPECT_FALSE(NewProjectNameProblem(QStringLiteral("名前")).isEmpty());

    TNewProjectRequest r = request(dtVonta3, "2.10");
    // The layout checks the name itself and does not rely on the caller. Without that, this one
    // would lead out of Projekty to a folder beside it.
    r.FolderName = "../Jinam";
    const TNewProjectResult refused = LayOutNewProject(r);
    EXPECT_FALSE(refused.Ok());
    EXPECT_FALSE(QFileInfo::exists(path("Jinam")));
    EXPECT_TRUE(files(path("Projekty")).isEmpty());
}

TEST_F(NewProject, TheProjectTakesTheResult)
{
    const QList<int> types{dtVonta3, dtMobr3, dtQOX01};
    for (int type : types) {
        QDir(path("Projekty")).removeRecursively();
        // The list is sorted by version, so last() is the newest kernel on offer for the family.
        const TNewProjectResult r = LayOutNewProject(request(type, NewProjectKernelVersions(data(), type).last()));
        ASSERT_TRUE(r.Complete());
        TProjectContext context;
        context.DataDir = data();
        context.OpenDatabase = false;
        {
            TProject p(r.ProjectFile, nullptr, nullptr, nullptr, true, context);
            SetUpNewProject(p, r, QStringLiteral("Dolní stanice"), type);
            EXPECT_EQ(p.Jadro().GetFileName(), r.KernelFile);
            if (!r.PlcFile.isEmpty()) {
                EXPECT_EQ(p.PLC().GetCurrentFileName(), r.PlcFile);
            }
        }
        const TIniFile ini(r.ProjectFile);
        EXPECT_EQ(ini.ReadString("General", "ProjectName"), "Dolní stanice");
        EXPECT_EQ(ini.ReadInteger("General", "DeviceType", -1), type);
        // Folders are stored relative to the project, with a closing backslash, although the paths
        // in the result are absolute and use "/".
        EXPECT_EQ(ini.ReadString("Jádro", "RootPath"), "Jadro\\");
        EXPECT_EQ(ini.ReadString("Jádro", "FileName"), type == dtMobr3 ? "Jadro.HEX" : "Jadro.S19");
        // A part that the family does not have is stored empty: QOX01 has no PLC file, and Mobr3
        // has no folder for backup data.
        EXPECT_EQ(ini.ReadString("PLC", "FileName"), type == dtQOX01 ? "" : (type == dtMobr3 ? "Stanice.BIN" : "Stanice.HEX"));
        EXPECT_EQ(ini.ReadString("Zálohováná data", "RootPath"), type == dtMobr3 ? "" : "ZalohovanaData\\");
    }
}

TEST_F(NewProject, ACreateRequestPresetsTheWizard)
{
    write("Temp/CreateNewProject.def",
          platform::cp1250::encode(u"[General]\r\nProjectName=Čerpací stanice\r\nProjectPath=/srv/x\r\nDeviceType=2\r\n"));
    const TCreateProjectRequest r = ReadCreateProjectRequest(path("Temp/CreateNewProject.def"));
    EXPECT_EQ(r.ProjectName, "Čerpací stanice");
    EXPECT_EQ(r.ProjectPath, "/srv/x");
    EXPECT_EQ(r.DeviceType, 2);
    write("Temp/bad.def", "[General]\r\nDeviceType=7\r\n");
    // 7 is no device family and reads as 0, where the 2 above was taken as it stands.
    EXPECT_EQ(ReadCreateProjectRequest(path("Temp/bad.def")).DeviceType, 0);
}

} // namespace

// Zambor's upkeep of the outside programs in a temporary program folder with
// its own registry: the COM server's registration by file age (a recording
// registrar), the text editor's components and highlighter merged into
// fixture settings, the folder command; the kernel converter and the
// updater as real child processes (stand-in scripts that record their
// arguments).
#include "manager/core/log/Log.h"
#include "manager/core/log/LogPane.h"
#include "manager/core/startup/StartupRegistry.h"
#include "manager/ui/logic/OutsideRules.h"
#include "manager/ui/outside/KernelConversion.h"
#include "manager/ui/outside/OutsidePrograms.h"
#include "manager/ui/outside/Updater.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/DesktopEntries.h"
#include "platform/registry/Registry.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/manager/core/vonta3transfer/SRecordText.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempProgramDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <gtest/gtest.h>
#include <memory>

// googletest finds PrintTo through the argument's namespace, and QString lives in the global one,
// so these overloads must stay outside the anonymous namespace below. The quotes make an empty
// string visible in a failure.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList &list, std::ostream *os) { *os << list.join(" | ").toStdString(); }

namespace {

using namespace zambor;
namespace texts = zambor::outsidetexts;
using kavor::test::Eventually;

// The marker stands for a key that cannot be opened, not for an absent value under an existing
// key. An empty name asks for the key's default value.
QString regValue(RootKey root, const QString &key, const QString &name)
{
    TRegistry reg(root);
    return reg.OpenKeyReadOnly(key) ? reg.ReadString(name) : QStringLiteral("<missing>");
}

// A failed ASSERT_TRUE leaves only this helper, and the calling test carries on with the value
// unset.
void setRegValue(RootKey root, const QString &key, const QString &name, const QString &value)
{
    TRegistry reg(root);
    ASSERT_TRUE(reg.OpenKey(key, true));
    ASSERT_TRUE(reg.WriteString(name, value));
}

// A program folder with its settings, a log whose lines (without the time)
// are kept, error boxes and file dialogs answered from the test.
class Outside : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock keeps the time in front of each log line constant, and the empty error box
        // keeps a logged error from opening a window.
        log.SetClock([] { return QTime(12, 0, 0); });
        log.SetErrorBox([](const QString &) {});
        // Queued answers are used first, front to back. Without one, a box that has OK, or that
        // has no No button, gets OK, and the others get No. A Yes/No question is therefore
        // declined unless the test has queued a Yes.
        previousBoxes_ = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes << r.text;
            if (!boxAnswers.isEmpty())
                return CzDialogAnswer{boxAnswers.takeFirst(), {}};
            return CzDialogAnswer{(r.buttons & CzBtnOk) || !(r.buttons & CzBtnNo) ? CzMrOk : CzMrNo, {}};
        });
        // With nothing queued the empty name stands for a cancelled dialog.
        previousFiles_ = SetCzFileDialogResponder([this](const CzFileDialogRequest &r) {
            fileDialogs << r;
            return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        });
    }
    void TearDown() override
    {
        // Both responders capture this fixture. Left installed, they would be called on a
        // destroyed object by the next dialog.
        SetCzFileDialogResponder(previousFiles_);
        SetCzDialogResponder(previousBoxes_);
    }

    // Ends in a slash, unlike programDir(), so that a file name can be appended directly.
    QString program() const { return dir.programDir() + '/'; }
    QString root(const QString &relative) const { return dir.root() + '/' + relative; }
    // Creates the parent folders and replaces old content. Without a valid time the file keeps the
    // moment of writing as its age.
    void write(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
        // The bytes must reach the file before its time is set; a later write at closing would
        // move the modification time again.
        f.flush();
        if (modified.isValid())
            ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    // The marker tells a file that cannot be opened from one that is empty.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void script(const QString &path, const QByteArray &body)
    {
        write(path, "#!/bin/sh\n" + body);
        // The script is started as a program of its own, which needs the execute permission that a
        // plain write does not give.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The log's lines without their time, and emptied.
    QStringList takeLog()
    {
        QStringList lines;
        // Cuts at the first separator only: "time - A - B" becomes "A - B", so a message with a
        // dash of its own stays whole.
        for (const QString &l : messages.Lines())
            lines << l.section(QStringLiteral(" - "), 1);
        // Emptying the pane lets each step of a test compare just the lines it caused.
        messages.Clear();
        return lines;
    }
    // Opened on first use and then shared by all objects of one test. Several tests read or reset
    // the same file through a TIniFile of their own, so they depend on values passing through the
    // disk in both directions.
    TIniFile &settings()
    {
        if (!settings_)
            settings_ = std::make_unique<TIniFile>(dir.programFile("Zambor.INI"));
        return *settings_;
    }
    // A new object on each call plays a new start of the program, while the settings and the log
    // carry over from the one before.
    std::unique_ptr<TOutsidePrograms> outside()
    {
        return std::make_unique<TOutsidePrograms>(dir.programDir(), settings(), log);
    }

    kavor::test::TempProgramDir dir;
    // The panes are declared before the log because it takes their addresses; they are built
    // earlier and destroyed later than it is.
    TMemoryLogPane messages, trace;
    TLog log{&messages, &trace};
    // The text of each box in the order shown, whether its answer was queued or the default.
    QStringList boxes;
    QList<int> boxAnswers;
    QList<CzFileDialogRequest> fileDialogs;
    QStringList fileAnswers;

private:
    std::unique_ptr<TIniFile> settings_;
    CzDialogResponder previousBoxes_;
    CzFileDialogResponder previousFiles_;
};

// ---- COM server ----------------------------------------------------------------

TEST_F(Outside, ServerIsRegisteredOnlyWhenItsFileChanged)
{
    const QString server = dir.programFile("libMobrPlc.so");
    // The even second matters. Packed file times count in steps of two seconds, so 58 and 59 both
    // fall into step 29, and the row one second later must count as unchanged.
    const QDateTime first(QDate(2004, 5, 10), QTime(11, 3, 58));
    write(server, "v1", first);
    QStringList calls;
    bool refuse = false;
    // Each run is a separate program start. The registrar notes "-" for a removal and "+" for a
    // registration.
    auto run = [&] {
        auto o = outside();
        o->SetRegistrar([&](const QString &file, bool unregister, QString *why) {
            calls << (unregister ? "-" : "+") + QFileInfo(file).fileName();
            // Only the registration is refused; the removal before it still succeeds. The reason
            // given here must come back at the end of the log line.
            if (refuse && !unregister) {
                *why = "odmítnuto";
                return false;
            }
            return true;
        });
        const bool ok = o->RegisterComServer();
        return ok;
    };
    // The steps build on each other and cannot be reordered. After the refusal the stored age is
    // still that of the first file, so the following step, which leaves the file alone, finds a
    // difference and registers again.
    struct Step {
        const char *what;
        QDateTime modified; // invalid: the file stays as it is
        bool refuse;
        QStringList calls;
        bool ok;
        qint32 storedAge;
        QStringList log;
    } steps[] = {
        {"first start", {}, false, {"-libMobrPlc.so", "+libMobrPlc.so"}, true, PackedFileAge(first),
         {texts::RegistrationStarted, texts::RegistrationDone}},
        {"unchanged", {}, false, {}, true, PackedFileAge(first), {}},
        {"one second later, the same 2-second step", first.addSecs(1), false, {}, true, PackedFileAge(first), {}},
        {"a newer file that the registrar refuses", first.addDays(1), true, {"-libMobrPlc.so", "+libMobrPlc.so"},
         false, PackedFileAge(first),
         {texts::RegistrationStarted,
          QString("Registrace modulu pro kompilaci PLC \"%1\" se nezdařila: odmítnuto").arg(server)}},
        {"tried again at the next start", {}, false, {"-libMobrPlc.so", "+libMobrPlc.so"}, true,
         PackedFileAge(first.addDays(1)), {texts::RegistrationStarted, texts::RegistrationDone}},
        {"an older file counts as changed too", first.addDays(-30), false, {"-libMobrPlc.so", "+libMobrPlc.so"}, true,
         PackedFileAge(first.addDays(-30)), {texts::RegistrationStarted, texts::RegistrationDone}},
    };
    for (const Step &s : steps) {
        // The later rewrites all carry the same bytes, so between them the file's time is the only
        // thing that can trigger a registration.
        if (s.modified.isValid())
            write(server, "v2", s.modified);
        refuse = s.refuse;
        calls.clear();
        EXPECT_EQ(run(), s.ok) << s.what;
        EXPECT_EQ(calls, s.calls) << s.what;
        // A fresh TIniFile reads what was really stored, not what the shared settings object may
        // hold in memory.
        EXPECT_EQ(TIniFile(dir.programFile("Zambor.INI")).ReadInteger("Versions", "LastAgeOfMobrPlcDll", 0), s.storedAge)
            << s.what;
        EXPECT_EQ(takeLog(), s.log) << s.what;
    }
    // A refused registration is reported in the log alone; no step may open a box.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(Outside, MissingServerFileGivesTheBoxAndRegistersNothing)
{
    auto o = outside();
    const QString missing = dir.programFile("libMobrPlc.so");
    o->SetServerFile(missing);
    int calls = 0;
    // Counts the call and still reports success, so an unwanted call shows up in the counter.
    o->SetRegistrar([&](const QString &, bool, QString *) { return ++calls, true; });
    EXPECT_FALSE(o->RegisterComServer());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(boxes, QStringList{texts::MissingServerFile(missing)});
    EXPECT_EQ(TIniFile(dir.programFile("Zambor.INI")).ReadInteger("Versions", "LastAgeOfMobrPlcDll", 0), 0);
}

// The system's registrar runs "RegSvr32" beside the server, once to remove
// and once to add, and a non-zero exit is a failure.
TEST_F(Outside, RegSvr32RunsBesideTheServer)
{
    write(dir.programFile("libMobrPlc.so"), "so");
    // Appending keeps both calls in one file, each with its working folder and arguments. The exit
    // code comes from the environment, which the child inherits, and is 0 when the variable is not
    // set.
    script(dir.programFile("RegSvr32"), "echo \"$(pwd)|$*\" >> regsvr.args\nexit ${REGSVR_EXIT:-0}\n");
    auto o = outside();
    EXPECT_TRUE(o->RegisterComServer());
    // The removal with /u comes first, then the registration, both in the program folder and with
    // the full path of the server.
    EXPECT_EQ(QString::fromUtf8(read(dir.programFile("regsvr.args"))),
              dir.programDir() + "|" + program() + "libMobrPlc.so /u /s\n" + dir.programDir() + "|" + program()
                  + "libMobrPlc.so /s\n");
    qputenv("REGSVR_EXIT", "5");
    // Without a changed time the second start would skip the registrar and return true, and the
    // exit code would never be tried.
    write(dir.programFile("libMobrPlc.so"), "so2", QDateTime::currentDateTime().addDays(1));
    EXPECT_FALSE(outside()->RegisterComServer());
    // The variable belongs to the whole test process and would make later runs of the script fail
    // too.
    qunsetenv("REGSVR_EXIT");
    const QStringList lines = takeLog();
    // The lines of both starts are in this list; last() may not be called on an empty one.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith("skončil s kódem 5")) << lines.last().toStdString();
}

// ---- Folder command ---------------------------------------------------------------

TEST_F(Outside, FolderCommandInTheRegistryAndOnTheDesktop)
{
    // The blank in the path is there to show that the program is quoted in both commands.
    const QString exe = "/opt/my apps/Zambor";
    QString why;
    ASSERT_TRUE(outside()->RegisterFolderCommand(exe, &why)) << why.toStdString();
    EXPECT_EQ(regValue(RootKey::HKEY_CLASSES_ROOT, "Directory\\Shell\\Zambor-PrjManager", ""),
              "Zambor - Zobrazit v seznamu objektů");
    // In the registry the folder is joined to the prefix inside one quoted argument.
    EXPECT_EQ(regValue(RootKey::HKEY_CLASSES_ROOT, "Directory\\Shell\\Zambor-PrjManager\\Command", ""),
              "\"/opt/my apps/Zambor\" \"FindDirInPrjManager-%1\"");
    const QByteArray entry = read(platform::desktop::DesktopFilePath("Zambor-PrjManager"));
    // In the desktop entry %f stands alone, because a field code may not be used inside a quoted
    // argument. The program thus gets the prefix and the folder as two arguments here.
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/my apps/Zambor\" FindDirInPrjManager- %f\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("inode/directory")) << entry.toStdString();
}

// ---- Text editor ------------------------------------------------------------------

TEST_F(Outside, EditorFolderAndItsQvtEntry)
{
    QDir().mkpath(root("M/PSPad"));
    // The user's setting wins over the machine's, and a quoted path to the program is reduced to
    // its folder. An empty user setting falls back to the machine's folder, which gets the missing
    // slash. With both empty the result is empty.
    const struct {
        QString user, machine, folder;
    } cases[] = {
        {"\"/opt/PSPad/PSPad.exe\"", root("other/"), "/opt/PSPad/"},
        {"", root("M/PSPad"), root("M/PSPad/")},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        // Both values are written in every round, so nothing remains from the case before.
        setRegValue(RootKey::HKEY_CURRENT_USER, "SOFTWARE\\PSPad", "PSPadPath", c.user);
        setRegValue(RootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\PSPad", "PSPadPath", c.machine);
        EXPECT_EQ(TOutsidePrograms::FindEditorFolder(), c.folder) << c.user.toStdString() << "|" << c.machine.toStdString();
    }

    const QString editor = root("PSPad/");
    const QString key = QString::fromLatin1(kQvtApplicationsKey);
    EXPECT_FALSE(outside()->WriteEditorQvtEntry(editor, "https://www.kavor.cz")) << "no PSPad.exe";
    // The marker shows that the refused call did not even create the key.
    EXPECT_EQ(regValue(RootKey::HKEY_LOCAL_MACHINE, key, "PSPad editor"), "<missing>");
    write(editor + "PSPad.exe", "exe");
    // The base address ends in a slash here, and the expected entry must not contain a doubled
    // one.
    EXPECT_TRUE(outside()->WriteEditorQvtEntry(editor, "https://www.kavor.cz/"));
    EXPECT_EQ(regValue(RootKey::HKEY_LOCAL_MACHINE, key, "PSPad editor"),
              editor + "|https://www.kavor.cz/software/QVTDefFiles/PSPad.QVT");
    // An entry that is there stays as it is.
    setRegValue(RootKey::HKEY_LOCAL_MACHINE, key, "PSPad editor", "own");
    // False means that nothing was written, for an existing entry just as for a missing editor.
    EXPECT_FALSE(outside()->WriteEditorQvtEntry(editor, "https://www.kavor.cz"));
    EXPECT_EQ(regValue(RootKey::HKEY_LOCAL_MACHINE, key, "PSPad editor"), "own");
}

class EditorComponents : public Outside {
protected:
    void SetUp() override
    {
        // This override hides the base version, which has to be called for the responders and the
        // clock to be in place.
        Outside::SetUp();
        const QString c = dir.programFile("PSPad_Components/");
        // Only this file gets a fixed time, because its age stands for the whole set and is what
        // the settings remember.
        write(c + "PSPad_Components.dll", "set 1", setTime);
        write(c + "Context/VERBA.DEF", "def 1");
        write(c + "Syntax/VERBA.INI", "ini 1");
        write(c + "compiler.exe", "compiler 1");
        write(c + "ConsolePLCCompiler.exe", "console 1");
        // The merge splits this file: its [General] part goes into the numbered section of the
        // chosen slot, while [VERBA] is taken over under its own name.
        write(c + "PSPad.ini", "[General]\r\nHighlighterName=VERBA\r\nExtensions=*.PLC\r\n"
                               "[VERBA]\r\nColor1=255\r\nKeywords=IF THEN\r\n");
        write(c + "MobrPlc.dll", "a copy that does not belong here");
        // The user's editor: VERBA already in slot 1, a highlighter of its own in 2.
        write(editor + "PSPad.exe", "exe");
        // On a file system that tells letter case apart, this name differs from the set's
        // compiler.exe and would be missed by a plain copy.
        write(editor + "COMPILER.EXE", "old compiler");
        // Slot 2 is listed before slot 1 and [Highlighters] knows only the former, so the merge
        // has to find VERBA by its value and add the missing General1.
        write(editor + "PSPad.ini", "[Config]\r\nUserHighLighterName2=Pascal\r\nUserHighLighterName1=VERBA\r\n"
                                    "[Highlighters]\r\nGeneral2=1\r\n"
                                    "[General 2]\r\nHighlighterName=Pascal\r\n"
                                    "[General 1]\r\nHighlighterName=VERBA\r\nExtensions=*.TXT\r\nOwn=keep\r\n");
    }
    // Zero means that no set has been installed successfully yet.
    qint32 storedAge() { return TIniFile(dir.programFile("Zambor.INI")).ReadInteger("Versions", "LastAgeOfPSPad_Components", 0); }

    const QDateTime setTime{QDate(2020, 2, 3), QTime(4, 5, 6)};
    const QString editor = root("PSPad/");
};

TEST_F(EditorComponents, CopiedAndMergedIntoTheSlotThatHoldsTheHighlighter)
{
    // The stray server copy has to go before the update, which takes its files from the same
    // folder.
    outside()->RemoveServerFromComponents();
    EXPECT_FALSE(QFileInfo::exists(dir.programFile("PSPad_Components/MobrPlc.dll")));
    ASSERT_TRUE(outside()->UpdateEditorComponents(editor));
    EXPECT_EQ(takeLog(), (QStringList{texts::ComponentsStarted, texts::ComponentsDone}));
    EXPECT_EQ(read(editor + "Context/VERBA.DEF"), "def 1");
    EXPECT_EQ(read(editor + "Syntax/VERBA.INI"), "ini 1");
    EXPECT_EQ(read(editor + "ConsolePLCCompiler.exe"), "console 1");
    // The compiler of another letter case is the one overwritten.
    EXPECT_EQ(read(editor + "COMPILER.EXE"), "compiler 1");
    // QDir matches name filters without regard to case by default, so a second file in the other
    // spelling would be listed here as well.
    EXPECT_EQ(QDir(editor).entryList({"compiler.exe"}, QDir::Files), QStringList{"COMPILER.EXE"});
    // Slot 1 again; the user's own highlighter and keys stay.
    EXPECT_EQ(QString::fromUtf8(read(editor + "PSPad.ini")),
              "[Config]\r\nUserHighLighterName2=Pascal\r\nUserHighLighterName1=VERBA\r\n"
              "[Highlighters]\r\nGeneral2=1\r\nGeneral1=1\r\n"
              "[General 2]\r\nHighlighterName=Pascal\r\n"
              "[General 1]\r\nHighlighterName=VERBA\r\nExtensions=*.PLC\r\nOwn=keep\r\n"
              "\r\n[VERBA]\r\nColor1=255\r\nKeywords=IF THEN\r\n");
    EXPECT_EQ(storedAge(), PackedFileAge(setTime));

    // Unchanged: nothing is copied again.
    write(editor + "Syntax/VERBA.INI", "edited by the user");
    // True also covers the case where there was nothing to do.
    EXPECT_TRUE(outside()->UpdateEditorComponents(editor));
    EXPECT_TRUE(takeLog().isEmpty());
    EXPECT_EQ(read(editor + "Syntax/VERBA.INI"), "edited by the user");
    // A new set is installed once.
    write(dir.programFile("PSPad_Components/PSPad_Components.dll"), "set 2", setTime.addDays(1));
    EXPECT_TRUE(outside()->UpdateEditorComponents(editor));
    EXPECT_EQ(read(editor + "Syntax/VERBA.INI"), "ini 1");
    EXPECT_EQ(takeLog(), (QStringList{texts::ComponentsStarted, texts::ComponentsDone}));
}

TEST_F(EditorComponents, EmptySlotsAndAFullEditor)
{
    // The slots are the names ending in 2, in 1 and in nothing. An empty file gets VERBA in slot
    // 2. Where the name without a number already holds it, that slot is used again, with General
    // and [General] to match. Three other names leave no room, marked by the null pointer.
    const struct {
        const char *config;
        const char *merged; // the [Config] and [Highlighters] lines written, or the refusal
    } cases[] = {
        {"", "[Config]\r\nUserHighLighterName2=VERBA\r\n\r\n[Highlighters]\r\nGeneral2=1\r\n\r\n[General 2]\r\n"},
        {"[Config]\r\nUserHighLighterName=VERBA\r\n",
         "[Config]\r\nUserHighLighterName=VERBA\r\n\r\n[Highlighters]\r\nGeneral=1\r\n\r\n[General]\r\n"},
        {"[Config]\r\nUserHighLighterName2=A\r\nUserHighLighterName1=B\r\nUserHighLighterName=C\r\n", nullptr},
    };
    for (const auto &c : cases) {
        write(editor + "PSPad.ini", c.config);
        // A successful case stores the age of the set, and the next case would then be skipped as
        // unchanged.
        TIniFile(dir.programFile("Zambor.INI")).WriteInteger("Versions", "LastAgeOfPSPad_Components", 0);
        const bool ok = outside()->UpdateEditorComponents(editor);
        const QString written = QString::fromUtf8(read(editor + "PSPad.ini"));
        if (c.merged) {
            EXPECT_TRUE(ok) << c.config;
            // Only the beginning is compared; the keys of the slot and the [VERBA] section follow
            // it.
            EXPECT_TRUE(written.startsWith(c.merged)) << written.toStdString();
            EXPECT_EQ(storedAge(), PackedFileAge(setTime));
        } else {
            // Every slot holds a highlighter of the user's: none is overwritten,
            // and the age stays for the next start.
            EXPECT_FALSE(ok);
            EXPECT_EQ(written, c.config);
            EXPECT_EQ(storedAge(), 0);
            EXPECT_EQ(takeLog().last(),
                      "V souboru \"" + editor + "PSPad.ini\" není volné místo pro zvýrazňovač syntaxe VERBA.");
        }
        takeLog();
    }
}

TEST_F(EditorComponents, AFailedCopyIsTriedAgainAtTheNextStart)
{
    // "Context" is a file: the definition cannot be written below it.
    write(editor + "Context", "in the way");
    // The start line is logged before the copying, so a failed attempt leaves it without the
    // closing line.
    EXPECT_FALSE(outside()->UpdateEditorComponents(editor));
    const QStringList failed = takeLog();
    EXPECT_EQ(failed.first(), texts::ComponentsStarted);
    EXPECT_FALSE(failed.contains(texts::ComponentsDone));
    EXPECT_TRUE(failed.join('\n').contains(editor + "Context")) << failed.join('\n').toStdString();
    EXPECT_EQ(storedAge(), 0);
    // Clearing the way is the only change. The age still stored as 0 is what makes the next call
    // copy the set again.
    QFile::remove(editor + "Context");
    EXPECT_TRUE(outside()->UpdateEditorComponents(editor));
    EXPECT_EQ(read(editor + "Context/VERBA.DEF"), "def 1");
    EXPECT_EQ(storedAge(), PackedFileAge(setTime));
}

TEST_F(EditorComponents, WithoutTheEditorTheLineComesAtEveryStart)
{
    QFile::remove(editor + "PSPad.exe");
    for (int start = 0; start < 2; ++start) {
        EXPECT_FALSE(outside()->UpdateEditorComponents(editor));
        EXPECT_EQ(takeLog(), QStringList{texts::MissingEditor(editor)}) << start;
        EXPECT_EQ(storedAge(), 0);
    }
    // The missing editor is noticed before anything is copied, so the old compiler is untouched.
    EXPECT_EQ(read(editor + "COMPILER.EXE"), "old compiler");
}

// ---- Kernel conversion ---------------------------------------------------------------

// "Convert2Abs" records its arguments (one a line) and does what conv.mode
// says: "copy" puts conv.out where its second argument names, "fail" does
// that and exits 1, "none" writes nothing, "hang" never ends.
class Conversion : public Outside {
protected:
    void SetUp() override
    {
        Outside::SetUp();
        // The script finds its files through its own path, whatever the working folder is. The
        // mode "none" matches no branch and ends with 0 without output. For "hang", exec replaces
        // the shell with sleep, so stopping the child leaves no second process behind.
        script(dir.programFile("Convert2Abs"),
               "here=$(dirname \"$0\")\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$here/conv.args\"\n"
               "mode=$(cat \"$here/conv.mode\")\n"
               "case $mode in\n"
               "  copy) cp \"$here/conv.out\" \"$2\" ;;\n"
               "  fail) cp \"$here/conv.out\" \"$2\"; exit 1 ;;\n"
               "  hang) exec sleep 60 ;;\n"
               "esac\n"
               "exit 0\n");
        // Blanks, an apostrophe and double quotes in one path would be split or lost if the
        // arguments were joined into a command line and parsed again.
        kernel = root("Kernel dir/it's \"quoted\"/_Main.S19");
        write(kernel, "S00600004844521B\r\n");
        QDir().mkpath(dir.programFile("Temp"));
        QDir().mkpath(dir.programFile("Data/VONTA3"));
    }
    // The version goes into the first record of the output, and the conversion takes the target's
    // name from there: 2.10 gives Jadro_2_10.S19.
    void mode(const QByteArray &m, const QString &version = "2.10")
    {
        write(dir.programFile("conv.mode"), m);
        write(dir.programFile("conv.out"), kavor::test::recordLine({0, 0, "KRNL;" + version.toLatin1() + ";15.03.2012"})
                                               + "\r\n" + kavor::test::recordLine({1, 0x100, "abs"}) + "\r\nS9030000FC\r\n");
    }
    TKernelConversion conversion()
    {
        TKernelConversion c;
        c.programFolder = program();
        c.tempFolder = dir.programFile("Temp/");
        c.dataFolder = dir.programFile("Data/");
        c.compiledKernel = kernel;
        c.log = &log;
        // Far below the 60 seconds of the hanging script, so that case ends by the deadline after
        // about two seconds.
        c.converterTimeoutMs = 2000;
        return c;
    }
    // Skipping empty parts removes the one after the last line break, but it would also hide an
    // empty argument.
    QStringList args() const { return QString::fromUtf8(read(dir.programFile("conv.args"))).split('\n', Qt::SkipEmptyParts); }

    QString kernel;
};

TEST_F(Conversion, IntoTheKernelStoreWithTheArgumentsAsAList)
{
    // The second round finds the file stored by the first, so the overwrite question appears only
    // then. Two answers are queued each time, and the one left over from the first round is
    // replaced by the new assignment.
    for (int big : {CzMrYes, CzMrNo}) {
        mode("copy");
        fileAnswers = {kernel};
        boxAnswers = {big, CzMrYes};
        const QString target = dir.programFile("Data/VONTA3/Jadro_2_10.S19");
        // Has to be asked before Run(), which creates the file.
        const bool existed = QFileInfo::exists(target);
        const QString temp = dir.programFile("Temp/$AbsKrnl$.tmp");
        EXPECT_EQ(conversion().Run(), target);
        // The quotes and blanks of the chosen name stay inside its argument.
        EXPECT_EQ(args(), (QStringList{kernel, temp, big == CzMrYes ? "HIGH" : "LOW"}));
        EXPECT_EQ(read(target), read(dir.programFile("conv.out")));
        // The intermediate file is gone once the kernel is in the store.
        EXPECT_FALSE(QFileInfo::exists(temp));
        QStringList expectedBoxes{texts::BigMemoryQuestion};
        if (existed)
            expectedBoxes << texts::OverwriteQuestion(target, kernel);
        EXPECT_EQ(boxes, expectedBoxes);
        EXPECT_EQ(takeLog(), (QStringList{texts::ConversionStarted(kernel), texts::ConversionDone(kernel, target)}));
        // The boxes are compared round by round, while the file dialogs add up for the checks
        // after the loop.
        boxes.clear();
    }
    ASSERT_EQ(fileDialogs.size(), 2);
    EXPECT_EQ(fileDialogs[0].title, "Zvolte soubor, který si přejete konvertovat na ABS");
    EXPECT_EQ(fileDialogs[0].filter, "Soubory jader (_Main.S19);;Všechny soubory S19 (*.S19)");
    EXPECT_EQ(fileDialogs[0].defaultExtension, "S19");
    EXPECT_EQ(fileDialogs[0].folder, QFileInfo(kernel).absolutePath());
    EXPECT_EQ(fileDialogs[0].fileName, "_Main.S19");
}

TEST_F(Conversion, FailuresLeaveTheStoreAlone)
{
    const QString temp = dir.programFile("Temp/$AbsKrnl$.tmp");
    // In "fail" the output is complete, so the exit code alone must stop the conversion. In the
    // last three cases the converter succeeds, but the version read from its output cannot become
    // part of a file name.
    const struct {
        const char *what;
        QByteArray mode;
        QString version;
    } cases[] = {
        {"converter exits 1", "fail", "2.10"},
        {"no output", "none", "2.10"},
        {"runs past its deadline", "hang", "2.10"},
        {"a version that climbs out of the store", "copy", "../../x"},
        {"a version with a folder", "copy", "2.10/x"},
        {"no version", "copy", ""},
    };
    for (const auto &c : cases) {
        mode(c.mode, c.version);
        fileAnswers = {kernel};
        // One answer is enough, as these cases end before the overwrite question.
        boxAnswers = {CzMrYes};
        EXPECT_EQ(conversion().Run(), "") << c.what;
        EXPECT_EQ(takeLog(), (QStringList{texts::ConversionStarted(kernel), texts::ConversionFailed(kernel, temp)}))
            << c.what;
        // Looks at three levels, the store, the folder above it and the root of the test, since a
        // version with ".." could place the file outside the store.
        EXPECT_EQ(QDir(dir.programFile("Data/VONTA3")).entryList(QDir::Files), QStringList{}) << c.what;
        EXPECT_EQ(QDir(dir.programFile("Data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"VONTA3"})
            << c.what;
        EXPECT_FALSE(QFileInfo::exists(root("x"))) << c.what;
    }
}

TEST_F(Conversion, StopsBeforeTheConverter)
{
    // No setting: no dialog at all.
    TKernelConversion off = conversion();
    // An empty setting switches the conversion off before the user is asked anything.
    off.compiledKernel.clear();
    EXPECT_EQ(off.Run(), "");
    EXPECT_TRUE(fileDialogs.isEmpty());
    // The dialog cancelled.
    EXPECT_EQ(conversion().Run(), "");
    EXPECT_EQ(fileDialogs.size(), 1);
    // No converter.
    QFile::remove(dir.programFile("Convert2Abs"));
    fileAnswers = {kernel};
    EXPECT_EQ(conversion().Run(), "");
    // Exactly one line also proves that the two earlier stops logged nothing. It names the
    // converter with .exe, though the script in the folder has no suffix.
    EXPECT_EQ(takeLog(), QStringList{texts::MissingConverter(program() + "Convert2Abs.exe")});
    EXPECT_TRUE(boxes.isEmpty());
    // The script writes this file on every run, so its absence means that it was not started once
    // in this test.
    EXPECT_FALSE(QFileInfo::exists(dir.programFile("conv.args")));
}

TEST_F(Conversion, AnExistingKernelIsKeptWhenTheOverwriteIsDeclined)
{
    const QString target = dir.programFile("Data/VONTA3/Jadro_2_10.S19");
    write(target, "the stored kernel");
    mode("copy");
    fileAnswers = {kernel};
    // Yes answers the memory question and No the overwrite. The converter has already run by then,
    // and its result is dropped.
    boxAnswers = {CzMrYes, CzMrNo};
    EXPECT_EQ(conversion().Run(), "");
    EXPECT_EQ(read(target), "the stored kernel");
    EXPECT_EQ(boxes, (QStringList{texts::BigMemoryQuestion, texts::OverwriteQuestion(target, kernel)}));
}

// ---- Updater --------------------------------------------------------------------

TEST_F(Outside, UpdaterStartsWithTheProgramsNameOnly)
{
    // Nothing is registered yet, so there is no path to start; the next attempt has a path but no
    // file behind it.
    EXPECT_FALSE(StartQvt()) << "not registered";
    const QString qvt = root("QVT dir/QVT");
    setRegValue(RootKey::HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Kavor\\QVT", "PathToExe", qvt);
    EXPECT_EQ(QvtProgramFile(), qvt);
    EXPECT_FALSE(StartQvt()) << "registered, but not there";
    // The arguments are written under another name and then renamed, so the waiting test cannot
    // read a half-written file.
    script(qvt, "here=$(dirname \"$0\")\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$here/qvt.tmp\"\n"
                "mv \"$here/qvt.tmp\" \"$here/qvt.args\"\n");
    QString why;
    ASSERT_TRUE(StartQvt(&why)) << why.toStdString();
    // StartQvt returns once the program is started and does not wait for its work, so the result
    // has to be polled for.
    ASSERT_TRUE(Eventually([&] { return QFileInfo::exists(root("QVT dir/qvt.args")); }));
    // The whole content is compared, which rules out a second argument.
    EXPECT_EQ(read(root("QVT dir/qvt.args")), "Zambor\n");
}

} // namespace

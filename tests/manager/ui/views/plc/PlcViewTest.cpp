// The PLC view end to end: the main window on the simulated Vonta3 over a
// pseudo-terminal writes, reads and erases the PLC (device memory compared
// with the files), stops and starts it, and starts the debugger, a stand-in
// program in the program folder that plays it over the real debugger link
// (debugger_peer) and records what it gets.
#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "manager/ui/views/plc/MDI_PLC.h"
#include "outside/common/ZamborCommon.h"
#include "outside/mobrplc/MobrPlcRegistration.h"
#include "shared/debuglink/DebugLink.h"
#include "platform/commatext/CommaText.h"
#include "platform/messages/WindowMessages.h"
#include "shared/util/Facts.h"
#include "tests/manager/core/vonta3transfer/SRecordText.h"
#include "tests/manager/ui/views/node/ViewWindow.h"
#include "tests/sim/PtyPort.h"
#include "tests/sim/mobr3/Mobr3PeerThread.h"
#include "tests/sim/Vonta3Device.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <sys/types.h>

namespace {

using kavor::test::Eventually;
using zambor::TMDI_PLC;

const QByteArray Stop("V\0\0", 3);
const QByteArray Start("V\0 ", 3);

class PlcView : public kavor::test::ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        ASSERT_TRUE(pty.IsValid());
        dir.writeFile("Zambor.INI", "[Comm]\r\nTypZarizeni=0\r\nTypKomunikace=0\r\nPort=" + pty.SlavePath().toUtf8()
                                        + "\r\nCB_OpenCommAfterStartup=1\r\n[General]\r\nDebuggerStartTimeout=10000\r\n");
        records = kavor::test::records(1, 0x0100, kavor::test::pattern(600, 7));
        WriteProject({"P/Kotelna/Kotelna.PR3", "Kotelna", 0, kavor::test::s19Text(records), "LISTING", {}});
        dir.writeFile("P/Kotelna/PLC/Stanice.PPR", "[Project]\r\n");
        const QString group = WriteGroup("P/Skupina.GR3", "Skupina", {"Kotelna\\Kotelna.PR3"});
        WriteStandIn();
        Open();
        ASSERT_TRUE(Eventually([&] { return s->session->Devices().Vonta3().IsPresent(); }))
            << s->log().join('\n').toStdString();
        ASSERT_TRUE(Eventually([&] { return !s->session->Devices().IdentifyingDevice(); }));
        s->w->OpenProjectGroup(group);
        project = Group()->GetProject(0);
        Select(PartNode(project, "PLC"));
        plc = Tree().PlcView();
        ASSERT_EQ(Front(), "TMDI_PLC");
        ASSERT_TRUE(plc->Zapsat->isEnabled()) << s->log().join('\n').toStdString();
    }
    void TearDown() override
    {
        // The stand-ins end with their marker gone; then the window closes.
        QFile::remove(dir.programFile("norvik.alive"));
        EXPECT_TRUE(Eventually([&] { return Lines("norvik.ended").size() == Lines("norvik.args").size(); }, 15000));
        ViewWindow::TearDown();
    }

    // "Norvik" in the program folder: records its arguments, then plays the
    // debugger (registering every 100 ms, taking the commands of
    // norvik.cmd) until norvik.alive goes; with norvik.silent it never
    // registers.
    void WriteStandIn()
    {
        const QByteArray script = "#!/bin/sh\n"
                                  "here=$(dirname \"$0\")\n"
                                  "echo \"$*\" >> \"$here/norvik.args\"\n"
                                  "if [ -e \"$here/norvik.silent\" ]; then\n"
                                  "  while [ -e \"$here/norvik.alive\" ]; do sleep 0.05; done\n"
                                  "else\n"
                                  "  { echo 'autoregister 100'\n"
                                  "    while [ -e \"$here/norvik.alive\" ]; do\n"
                                  "      if [ -e \"$here/norvik.cmd\" ]; then cat \"$here/norvik.cmd\"; rm -f \"$here/norvik.cmd\"; fi\n"
                                  "      sleep 0.05\n"
                                  "    done\n"
                                  "    echo quit; } | \"" DEBUGGER_PEER "\" norvik >> \"$here/norvik.out\" 2>&1\n"
                                  "fi\n"
                                  "echo ended >> \"$here/norvik.ended\"\n";
        dir.writeFile("Norvik", script);
        QFile::setPermissions(dir.programFile("Norvik"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dir.writeFile("norvik.alive", "");
    }
    // Tells the running stand-in a line of debugger_peer's commands.
    void Tell(const QByteArray &line)
    {
        dir.writeFile("norvik.cmd.tmp", line + "\n");
        QFile::rename(dir.programFile("norvik.cmd.tmp"), dir.programFile("norvik.cmd"));
    }
    QStringList Lines(const QString &file) const
    {
        QFile f(dir.programFile(file));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // What the stand-in received, in order: every message, and those but the
    // device state, which the device's status records also send.
    QStringList Messages() const { return Lines("norvik.out").filter(QRegularExpression("^recv=")); }
    QStringList Received() const { return Lines("norvik.out").filter(QRegularExpression("^recv=[013]:")); }
    QString Copy() const { return dir.programFile("P/Kotelna/PLC/Stanice.LST.DBG"); }
    QString Init(const QString &listing) const
    {
        return "recv=0:" + DebuggerInitText(listing, true, 0, "Kotelna");
    }
    QList<QByteArray> PlcCommands() const
    {
        QList<QByteArray> out;
        for (const QByteArray &c : vonta.Commands())
            if (c == Stop || c == Start)
                out << c;
        return out;
    }

    sim::Vonta3Device vonta;
    sim::PtyPort pty{&vonta};
    QList<kavor::test::Rec> records;
    TProject *project = nullptr;
    TMDI_PLC *plc = nullptr;
};

// The actions follow the device as it goes and comes.
TEST_F(PlcView, TheActionsFollowTheDevice)
{
    EXPECT_TRUE(plc->Vycist->isEnabled());
    EXPECT_TRUE(plc->Vymazat->isEnabled());
    EXPECT_TRUE(plc->LaditPLC->isEnabled());
    s->w->Action("Menu_Nastaveni_PripojitOdpojit")->trigger();
    ASSERT_TRUE(Eventually([&] { return !s->session->Devices().Vonta3().IsPresent(); }));
    EXPECT_FALSE(plc->Zapsat->isEnabled());
    EXPECT_FALSE(plc->Vycist->isEnabled());
    EXPECT_FALSE(plc->Vymazat->isEnabled());
    EXPECT_FALSE(plc->LaditPLC->isEnabled());
    EXPECT_TRUE(plc->Editovat->isEnabled());
    EXPECT_TRUE(plc->MakeArchive->isEnabled());
    s->w->Action("Menu_Nastaveni_PripojitOdpojit")->trigger();
    ASSERT_TRUE(Eventually([&] { return plc->Zapsat->isEnabled(); })) << s->log().join('\n').toStdString();
    EXPECT_TRUE(plc->Vymazat->isEnabled());
}

// A write with restart stops the running PLC and starts it again; the
// device's memory holds the file, its information block the write.
TEST_F(PlcView, WriteWithRestartPutsTheFileIntoTheDevice)
{
    const QString fileDate = plc->SelectedRowText(1);
    ASSERT_FALSE(fileDate.isEmpty());
    vonta.ClearCommands();
    Answer("Přejete si PLC zapsat \"za letu\"", CzMrNo);
    Answer("Opravdu si přejete zapsat PLC do Vonta03 ?", CzMrYes);
    plc->ZapsatPLC_Butt->click();

    EXPECT_EQ(vonta.areas[4], kavor::test::imageOf(records).bytes) << s->log().join('\n').toStdString();
    EXPECT_EQ(vonta.areaBase[4], 0x0100u);
    EXPECT_EQ(PlcCommands(), (QList<QByteArray>{Stop, Start}));
    EXPECT_TRUE(vonta.plcRunning);
    const QByteArray block = vonta.InfoBlock();
    EXPECT_EQ(Vonta3InfoBlock::ReadText(block, 145, 21), fileDate);
    EXPECT_EQ(Vonta3InfoBlock::ReadText(block, 237, 10), ComputerNameText().left(10));
    // The debugger's copy of the listing, made by the write.
    EXPECT_TRUE(project->ListingCopied());
    QFile copy(Copy());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "LISTING");

    // The question: the device's name is not the project's.
    const QStringList asked = boxes.filter("Opravdu si přejete zapsat");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Opravdu si přejete zapsat PLC do Vonta03 ?\r\n\r\nStávající verze v Vonta03 - \""))
        << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("\r\nZapisovaná verze z projektu: \"Kotelna\":\r\n    " + fileDate + ", "));
    EXPECT_TRUE(asked[0].endsWith("UPOZORNĚNÍ:\r\n    Název projektu a připojeného zařízení není stejný !!\r\n"));
}

// On the fly the PLC is only started; a declined question writes nothing.
TEST_F(PlcView, OnTheFlyAndDeclined)
{
    vonta.areas[4] = "puvodni";
    vonta.ClearCommands();
    Answer("Přejete si PLC zapsat \"za letu\"", CzMrCancel);
    plc->Zapsat->trigger();
    Answer("Přejete si PLC zapsat \"za letu\"", CzMrYes);
    Answer("Opravdu si přejete zapsat PLC (za letu) do Vonta03 ?", CzMrNo);
    plc->Zapsat->trigger();
    EXPECT_EQ(vonta.areas[4], "puvodni");
    EXPECT_TRUE(PlcCommands().isEmpty());
    EXPECT_FALSE(project->ListingCopied());

    Answer("Přejete si PLC zapsat \"za letu\"", CzMrYes);
    Answer("Opravdu si přejete zapsat PLC (za letu) do Vonta03 ?", CzMrYes);
    plc->Zapsat->trigger();
    EXPECT_EQ(vonta.areas[4], kavor::test::imageOf(records).bytes);
    EXPECT_EQ(PlcCommands(), (QList<QByteArray>{Start}));
    EXPECT_TRUE(rules.isEmpty());
}

// An archive row writes the archived file; the device named as the project
// gets no warning.
TEST_F(PlcView, AnArchivedFileIsWrittenToo)
{
    const auto archived = kavor::test::records(1, 0, "archivovany PLC");
    dir.writeFile("P/Kotelna/PLC/2004_05_10-11_03/Stanice.HEX", kavor::test::s19Text(archived));
    TIniFile(project->FileName())
        .WriteString("PLC_ARC", "2004_05_10-11_03", "\"" + platform::JoinCommaText({"10.05.04 - 11:00:00", "x"}) + "\"");
    vonta.SetInfoText(50, 32, "Kotelna");
    ASSERT_TRUE(s->session->Devices().Vonta3().Informations().Load());
    // The next selection loads the list again.
    Tree().ClearLoadedProject();
    Select(PartNode(project, "Jádro"));
    Select(PartNode(project, "PLC"));
    plc->SelectArchiveRow("2004_05_10-11_03");
    EXPECT_TRUE(plc->Zapsat->isEnabled());
    EXPECT_TRUE(plc->EditComment->isEnabled());
    EXPECT_FALSE(plc->Vycist->isEnabled());
    EXPECT_FALSE(plc->MakeArchive->isEnabled());
    Answer("Přejete si PLC zapsat \"za letu\"", CzMrYes);
    Answer("Opravdu si přejete zapsat PLC (za letu)", CzMrYes);
    plc->Zapsat->trigger();
    EXPECT_EQ(vonta.areas[4], kavor::test::imageOf(archived).bytes);
    const QStringList asked = boxes.filter("Opravdu si přejete zapsat");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("- \"Kotelna\":")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("\"Kotelna\":\r\n    10.05.04 - 11:00:00, "));
    EXPECT_FALSE(asked[0].contains("UPOZORNĚNÍ"));
    EXPECT_EQ(Vonta3InfoBlock::ReadText(vonta.InfoBlock(), 145, 21), "10.05.04 - 11:00:00");
}

// A read: into the part's own file (Yes), into another one that leaves the
// part's file as it is (No), and into a new file when the part's is missing.
TEST_F(PlcView, ReadsIntoTheChosenTarget)
{
    vonta.areas[4] = kavor::test::pattern(300, 11);
    vonta.areaBase[4] = 0;
    auto data = [](const QString &file) {
        QByteArray bytes;
        EXPECT_TRUE(TryGetDataFromS19File(file, bytes)) << file.toStdString();
        return bytes;
    };
    const QString own = dir.programFile("P/Kotelna/PLC/Stanice.HEX");

    Answer("Přejete si přepsat aktuální PLC na PC vyčtenými daty z Vonta03 ?", CzMrNo);
    fileAnswers << dir.programFile("P/jinam.HEX");
    ASSERT_TRUE(plc->VycistSoubor(true)) << s->log().join('\n').toStdString();
    EXPECT_EQ(fileDialogs.last().title, "Zadejte soubor, do kterého se má vyčíst PLC.");
    EXPECT_EQ(fileDialogs.last().kind, CzFileDialogRequest::Save);
    EXPECT_EQ(fileDialogs.last().defaultExtension, "HEX");
    EXPECT_EQ(fileDialogs.last().folder, dir.programFile("P/Kotelna/PLC"));
    EXPECT_EQ(data(dir.programFile("P/jinam.HEX")), vonta.areas[4]);
    EXPECT_EQ(project->PLC().FileName(), "Stanice.HEX");
    EXPECT_NE(data(own), vonta.areas[4]);

    Answer("Přejete si přepsat aktuální PLC", CzMrYes);
    plc->Vycist->trigger();
    EXPECT_EQ(data(own), vonta.areas[4]);

    QFile::remove(own);
    fileAnswers << dir.programFile("P/Kotelna/PLC/Novy.HEX");
    ASSERT_TRUE(plc->VycistSoubor(false));
    EXPECT_EQ(fileDialogs.last().title, "PLC v projektu neexistuje, zadejte nový soubor");
    EXPECT_EQ(fileDialogs.last().folder, project->ProjectFolder());
    EXPECT_EQ(project->PLC().FileName(), "Novy.HEX");
    EXPECT_EQ(plc->FileName->text(), dir.programFile("P/Kotelna/PLC/Novy.HEX"));
    EXPECT_EQ(data(dir.programFile("P/Kotelna/PLC/Novy.HEX")), vonta.areas[4]);

    // Storno reads nothing.
    const int dialogs = int(fileDialogs.size());
    Answer("Přejete si přepsat aktuální PLC", CzMrCancel);
    EXPECT_FALSE(plc->VycistSoubor(true));
    EXPECT_EQ(fileDialogs.size(), dialogs);
}

TEST_F(PlcView, EraseAsksWithTheDevicesName)
{
    vonta.areas[4] = "PLC";
    Answer("Opravdu si přejete vymazat PLC z VONTA03 - ", CzMrNo);
    plc->Vymazat->trigger();
    EXPECT_EQ(vonta.areas[4], "PLC");
    Answer("Opravdu si přejete vymazat PLC z VONTA03 - ", CzMrYes);
    plc->Vymazat->trigger();
    EXPECT_TRUE(vonta.areas[4].isEmpty());
    EXPECT_EQ(boxes.last(), "Opravdu si přejete vymazat PLC z VONTA03 - "
                                + s->session->Devices().Vonta3().Informations().DeviceName + " ?");
}

// The debugger is started once with its argument and hears the device's
// state, the listing and the bring-to-front; later starts only tell it again,
// until it has gone without a word.
TEST_F(PlcView, DebuggerStartsOnceAndHearsTheLink)
{
    ASSERT_TRUE(plc->LaditPLC->isEnabled()) << s->log().join('\n').toStdString();
    plc->LaditPLC->trigger();
    EXPECT_EQ(Lines("norvik.args"), (QStringList{"MrOrvald"}));
    EXPECT_TRUE(s->session->Debugger().IsDebuggerRegistered()) << boxes.join('\n').toStdString();
    const QStringList first = {Init(Copy()), "recv=3:"};
    ASSERT_TRUE(Eventually([&] { return Received().size() >= 2; }));
    EXPECT_EQ(Received(), first);
    // The device's state comes just before the listing.
    const QStringList all = Messages();
    ASSERT_GT(all.indexOf(Init(Copy())), 0);
    EXPECT_EQ(all[all.indexOf(Init(Copy())) - 1], "recv=2:-1");
    EXPECT_TRUE(project->ListingCopied());

    // A newer listing is not copied again while the project is open.
    dir.writeFile("P/Kotelna/PLC/Stanice.LST", "NOVY");
    plc->LaditPLC->trigger();
    ASSERT_TRUE(Eventually([&] { return Received().size() >= 4; }));
    EXPECT_EQ(Received().mid(2), first);
    EXPECT_EQ(Lines("norvik.args").size(), 1);
    QFile copy(Copy());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "LISTING");

    // A write tells the registered debugger twice: keep the listing, then the new copy.
    Answer("Přejete si PLC zapsat \"za letu\"", CzMrYes);
    Answer("Opravdu si přejete zapsat", CzMrYes);
    plc->Zapsat->trigger();
    ASSERT_TRUE(Eventually([&] { return Received().size() >= 6; }));
    EXPECT_EQ(Received().mid(4), (QStringList{Init(""), Init(Copy())}));

    // The debugger dies without unregistering: the next start runs it anew.
    Tell("die");
    ASSERT_TRUE(Eventually([&] { return Lines("norvik.out").filter("window=").size() == 1 && !QFile::exists(dir.programFile("norvik.cmd")); }));
    QFile::remove(dir.programFile("norvik.out"));
    const platform::WindowHandle dead = s->session->Debugger().DebuggerHandle();
    ASSERT_TRUE(Eventually([&] { return !platform::IsWindow(dead); }));
    EXPECT_TRUE(s->session->Debugger().IsDebuggerRegistered());
    plc->LaditPLC->trigger();
    EXPECT_NE(s->session->Debugger().DebuggerHandle(), dead);
    EXPECT_EQ(Lines("norvik.args").size(), 2);
    ASSERT_TRUE(Eventually([&] { return Received().size() >= 2; }));
    EXPECT_EQ(Received(), first);
    EXPECT_TRUE(boxes.filter("ladění").isEmpty()) << boxes.join('\n').toStdString();
}

// The debugger's request to write the PLC: the project's PLC node is
// selected, the write runs with its questions, then debugging starts again.
TEST_F(PlcView, TheDebuggersWriteRequest)
{
    plc->LaditPLC->trigger();
    ASSERT_TRUE(Eventually([&] { return Received().size() >= 2; }));
    Select(Group()->GroupNode());
    ASSERT_EQ(Front(), "TMDI_ProjectGroupInfo");
    vonta.areas[4].clear();
    Answer("Přejete si PLC zapsat \"za letu\"", CzMrNo);
    Answer("Opravdu si přejete zapsat PLC do Vonta03 ?", CzMrYes);
    Tell("writeplc kotelna");
    ASSERT_TRUE(Eventually([&] { return Received().size() >= 6; })) << Received().join('\n').toStdString();
    EXPECT_EQ(Front(), "TMDI_PLC");
    EXPECT_EQ(s->w->ProjectGroup_TreeView->currentIndex(), project->PLC().TreeNode()->index());
    EXPECT_EQ(vonta.areas[4], kavor::test::imageOf(records).bytes);
    // The write's two listings, then the debugging's listing and the bring-to-front.
    EXPECT_EQ(Received().mid(2), (QStringList{Init(""), Init(Copy()), Init(Copy()), "recv=3:"}));

    // A project that is not open: the error, then debugging with the view as it is.
    Tell("writeplc Jinde");
    ASSERT_TRUE(Eventually([&] { return Received().size() >= 8; }));
    EXPECT_TRUE(s->log().join('\n').contains("Projekt: Jinde není otevřen, zápis PLC nemůže být zahájen!"));
    EXPECT_TRUE(rules.isEmpty());
}

// The debugger program itself: started from the program folder, it
// registers, and it goes when told to close.
TEST_F(PlcView, TheDebuggerProgramRegistersAndCloses)
{
    // The program keeps the process the view starts and tells its id.
    dir.writeFile("Norvik", "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/norvik.pid\"\nexec \"" KAVOR_BIN_ROOT_DIR
                            "/Norvik\" \"$@\"\n");
    plc->LaditPLC->trigger();
    EXPECT_TRUE(s->session->Debugger().IsDebuggerRegistered()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(boxes.filter("ladění").isEmpty()) << boxes.join('\n').toStdString();
    const pid_t pid = pid_t(Lines("norvik.pid").value(0).toInt());
    ASSERT_GT(pid, 0);
    s->session->Debugger().NotifyDebuggerClose();
    EXPECT_TRUE(Eventually([&] { return !s->session->Debugger().IsDebuggerRegistered(); }, 15000));
    // It has ended before its folder goes.
    EXPECT_TRUE(Eventually([&] { return ::kill(pid, 0) != 0; }, 15000));
}

// A debugger that never registers ends the wait with a message and hears
// nothing; a second start meanwhile is refused.
TEST_F(PlcView, ASilentDebuggerEndsTheWait)
{
    s->session->Settings().WriteInteger("General", "DebuggerStartTimeout", 800);
    dir.writeFile("norvik.silent", "");
    QTimer::singleShot(100, plc, [this] { plc->LaditPLC->trigger(); });
    plc->LaditPLC->trigger();
    EXPECT_EQ(Lines("norvik.args"), (QStringList{"MrOrvald"}));
    EXPECT_FALSE(s->session->Debugger().IsDebuggerRegistered());
    EXPECT_EQ(boxes.filter("ladění").last(),
              "Program ladění PLC \"" + dir.programFile("Norvik") + "\" se do 1 s nepřihlásil, ladění nebylo spuštěno.");
    EXPECT_TRUE(s->log().join('\n').contains("Program ladění PLC se již spouští."));
    EXPECT_FALSE(plc->StartingDebugger());
}

// Without the listing nothing starts; without the program the message names it.
TEST_F(PlcView, MissingListingOrProgram)
{
    QFile::remove(dir.programFile("P/Kotelna/PLC/Stanice.LST"));
    plc->LaditPLC->trigger();
    EXPECT_EQ(boxes.last(), "Nenalezen soubor: \"" + dir.programFile("P/Kotelna/PLC/Stanice.LST")
                                + "\", ladění nemůže být spuštěno.");
    EXPECT_TRUE(Lines("norvik.args").isEmpty());

    // The listing in another case is found.
    dir.writeFile("P/Kotelna/PLC/stanice.lst", "maly");
    QFile::remove(dir.programFile("Norvik"));
    plc->LaditPLC->trigger();
    EXPECT_TRUE(QFile::exists(dir.programFile("P/Kotelna/PLC/stanice.lst.DBG")));
    EXPECT_EQ(boxes.last(), "Program ladění PLC \"" + dir.programFile("Norvik") + "\" nelze spustit: soubor nebyl nalezen.");

    // The source project for the editor.
    QFile::remove(dir.programFile("P/Kotelna/PLC/Stanice.PPR"));
    plc->Editovat->trigger();
    EXPECT_EQ(boxes.last(), "Projekt: \"" + dir.programFile("P/Kotelna/PLC/Stanice.PPR")
                                + "\" nebyl nalezen. PLC nelze editovat.");
}

// A Mobr3 project through the service transport to the simulated Mobr3:
// the file is loaded and the PLC stopped and started once.
class Mobr3PlcView : public kavor::test::ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        ASSERT_TRUE(peer.IsValid());
        dir.writeFile("Zambor.INI", "[Comm]\r\nTypZarizeni=1\r\nTypKomunikace=2\r\nPort=" + peer.SlavePath().toUtf8()
                                        + "\r\nAdresaStanice=1\r\nCB_OpenCommAfterStartup=1\r\n");
        // The service server as its registration leaves it.
        QString why;
        ASSERT_TRUE(MobrPlcRegister(&why)) << why.toStdString();
        WriteProject({"P/Vrt/Vrt.PR3", "Vrt", 1, kavor::test::pattern(700, 3), "LISTING", {}});
        const QString group = WriteGroup("P/Skupina.GR3", "Skupina", {"Vrt\\Vrt.PR3"});
        Open();
        ASSERT_TRUE(Eventually([&] { return s->session->Devices().Mobr3().IsPresent(); }))
            << s->log().join('\n').toStdString();
        s->w->OpenProjectGroup(group);
        project = Group()->GetProject(0);
        Select(PartNode(project, "PLC"));
        plc = Tree().PlcView();
    }
    template <class F> auto Peer(F f) { return peer.Call(f); }

    sim::Mobr3PeerThread peer{1};
    TProject *project = nullptr;
    TMDI_PLC *plc = nullptr;
};

TEST_F(Mobr3PlcView, WritesTheFileAndRestartsThePlc)
{
    EXPECT_TRUE(plc->Zapsat->isEnabled()) << s->log().join('\n').toStdString();
    EXPECT_FALSE(plc->Vycist->isEnabled());
    EXPECT_FALSE(plc->Vymazat->isEnabled());
    EXPECT_TRUE(plc->LaditPLC->isEnabled());
    Answer("Přejete si PLC zapsat \"za letu\"", CzMrNo);
    Answer("Opravdu si přejete zapsat PLC do Mobr03 ?", CzMrYes);
    plc->ZapsatPLC_Butt->click();
    EXPECT_EQ(Peer([](sim::Mobr3Peer &p) { return p.loadedImage; }), kavor::test::pattern(700, 3))
        << s->log().join('\n').toStdString();
    ASSERT_TRUE(Eventually([&] { return Peer([](sim::Mobr3Peer &p) { return p.plcStarts; }) == 1; }));
    EXPECT_EQ(Peer([](sim::Mobr3Peer &p) { return p.plcStops; }), 1);
    EXPECT_TRUE(project->ListingCopied());
    // The device's name stands in the place of its date, and no computer follows.
    const QStringList asked = boxes.filter("Opravdu si přejete zapsat");
    ASSERT_EQ(asked.size(), 1);
    const QString name = s->session->Devices().Mobr3().Informations().DeviceName;
    EXPECT_TRUE(asked[0].contains("Stávající verze v Mobr03 - \"" + name + "\":\r\n    " + name + ", \r\n"))
        << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains("UPOZORNĚNÍ"));
}

} // namespace

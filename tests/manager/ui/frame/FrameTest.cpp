// The main window's frame, settings and help commands and its small dialogs
// on the real window offscreen: the menus and the tool bar, the panes and
// their settings, the help through a recording opener, the about box over
// fixture version blocks, the change notes, the program settings, the
// problem report through a recording mail program, the folder view, the
// file-version refresh, and the two commands that run outside programs.
#include "manager/core/startup/StartupRules.h"
#include "manager/ui/dialogs/program/Dlg_About.h"
#include "manager/ui/dialogs/program/Dlg_Changes.h"
#include "manager/ui/dialogs/program/Dlg_Config.h"
#include "manager/ui/dialogs/program/Dlg_ReportBug.h"
#include "manager/ui/logic/FrameRules.h"
#include "manager/ui/logic/OutsideRules.h"
#include "manager/ui/views/files/MDI_ViewFiles.h"
#include "manager/ui/views/kernel/MDI_Jadro.h"
#include "manager/ui/views/plc/MDI_PLC.h"
#include "manager/core/project/ProjectFiles.h"
#include "platform/locale/CzechFormats.h"
#include "platform/registry/Registry.h"
#include "tests/manager/core/vonta3transfer/SRecordText.h"
#include "tests/manager/ui/views/node/ViewWindow.h"
#include "tests/platform/version/ElfImage.h"
#include "tests/support/ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

// Prints a list one entry to a line, so that a failed comparison of menus or rows can be read side
// by side.
inline void PrintTo(const QStringList &list, std::ostream *os) { *os << "\n  " << list.join("\n  ").toStdString(); }

namespace {

using kavor::test::Eventually;
using kavor::test::ModalAnswer;

// A file that carries only a version block.
QByteArray versioned(const QByteArray &strings, const QByteArray &lang = "040504E2")
{
    return kavor::test::elfImage(true, false,
                                 {{".kavor_version", "KAVOR-VERSION 1\nFileVersion=1.0.0.0\n[" + lang + "]\n" + strings + '\0'}});
}

// Adds to the shared window fixture two shell scripts that stand in for the desktop's opener and
// mail program, and the readers for what they recorded. A test writes its files first and then
// calls Open, which makes the window over them.
class Frame : public kavor::test::ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        // The desktop's opener and mail program record what they are given.
        writeScript("opener.sh", "printf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
        // The arguments are separated by NUL because the mail body contains line breaks. They go
        // into a temporary file that is renamed at the end, so a reader finds the whole file or
        // none.
        writeScript("mail.sh", "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$(dirname \"$0\")/mail.tmp\"\n"
                               "mv \"$(dirname \"$0\")/mail.tmp\" \"$(dirname \"$0\")/mail.args\"\n");
        qputenv("KAVOR_OPEN_COMMAND", dir.root().toUtf8() + "/opener.sh");
        qputenv("KAVOR_MAIL_COMMAND", dir.root().toUtf8() + "/mail.sh");
    }
    void TearDown() override
    {
        // The variables belong to the process and would otherwise carry over into later tests;
        // they are removed after the base class has finished with the window.
        ViewWindow::TearDown();
        qunsetenv("KAVOR_OPEN_COMMAND");
        qunsetenv("KAVOR_MAIL_COMMAND");
    }
    // Makes the folders on the way, as "QVT/QVT" needs one, and marks the file executable. It is
    // closed before anyone starts it, since a file still open for writing cannot be executed on
    // Linux.
    void writeScript(const QString &name, const QByteArray &body)
    {
        const QString path = dir.root() + '/' + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The script creates the file with its first call, so no file means nothing was opened yet.
    // That lets a test poll this while the script is still starting.
    QStringList opened() const
    {
        QFile f(dir.root() + "/opened");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    }
    QString ini(const QString &section, const QString &key)
    {
        return TIniFile(dir.programFile("Zambor.INI")).ReadString(section, key, "<none>");
    }
    QAction *action(const char *name) { return s->w->Action(QString::fromLatin1(name)); }
    // The project "Kotelna" in the group "Skupina", and a folder beside it.
    void OpenKotelna()
    {
        // The projects are written before the group that names them. The group lists them by paths
        // relative to itself, with backslashes.
        WriteProject({"P/Kotelna/Kotelna.PR3", "Kotelna", 0, "S00600004844521B\r\n", {}, {}});
        WriteProject({"P/Sklad/Sklad.PR3", "Sklad", 0, "S00600004844521B\r\n", {}, {}});
        dir.writeFile("P/Dokumenty/smlouva.txt", "s");
        // A dot file and a sub-folder lie beside the document, so that the folder view test can
        // tell hidden files, which are listed, from folders, which are not.
        dir.writeFile("P/Dokumenty/.skryty", "h");
        dir.writeFile("P/Dokumenty/Podklady/plan.txt", "p");
        const QString group = WriteGroup("P/Skupina.GR3", "Skupina", {"Kotelna\\Kotelna.PR3", "Sklad\\Sklad.PR3"});
        Open();
        s->w->OpenProjectGroup(group);
        ASSERT_NE(Group(), nullptr);
        ASSERT_EQ(Group()->ProjectCount(), 2);
    }
};

// A menu as lines: "caption [shortcuts] (hidden) (disabled)", sub-menus with
// their path, "-" for a separator.
QStringList describe(const QMenu *menu, const QString &prefix = {})
{
    // Walks the menu in order and calls itself for sub-menus with the path so far as prefix:
    // "Popis změn verzí jádra" two levels down becomes "Informace o zařízení ... > Vonta 03 >
    // Popis změn verzí jádra". Mnemonic marks are dropped so that the captions compare as plain
    // text.
    QStringList lines;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator()) {
            lines << prefix + "-";
            continue;
        }
        QString line = prefix + a->text().remove('&');
        QStringList keys;
        for (const QKeySequence &k : a->shortcuts())
            keys << k.toString();
        if (!keys.isEmpty())
            line += " [" + keys.join(", ") + "]";
        if (!a->isVisible())
            line += " (hidden)";
        // A sub-menu gets its own line and then its entries. It is left before the enabled state
        // is looked at, so "(disabled)" appears on end entries alone.
        if (a->menu()) {
            lines << line + " >";
            lines << describe(a->menu(), prefix + a->text().remove('&') + " > ");
            continue;
        }
        if (!a->isEnabled())
            line += " (disabled)";
        lines << line;
    }
    return lines;
}

TEST_F(Frame, MenusToolBarAndShortcutsOfTheTable)
{
    Open();
    QMap<QString, QMenu *> menus;
    for (QAction *a : s->w->menuBar()->actions())
        menus.insert(a->text().remove('&'), a->menu());
    const struct {
        const char *menu;
        QStringList lines;
    } table[] = {
        {"Zobrazit",
         {"Seznam projektů [Ctrl+P]", "LOG okno [Ctrl+L]", "Stav zařízení [Ctrl+Q, F5]",
          "Testování HW [Ctrl+H] (disabled)", "Přepnout výběr mezi projektem a zařízením [Ctrl+W]"}},
        // A hidden entry is disabled in its menu; its command still runs.
        {"Nastavení", {"Komunikace [F3]", "Připojit / odpojit komunikační port [F4]", "Obecné (hidden) (disabled)"}},
        // The project manager's commands follow the current project; the
        // temporary group has none.
        {"Manažer projektů",
         {"Zobrazit objekt v databázi ... (disabled)", "Zaregistrovat projekt do databáze (disabled)",
          "Zobrazit seznam objektů ..."}},
        {"Nástroje", {"Aktualizace z Internetu [Ctrl+Alt+A]", "Hlášení chyby / připomínky [Ctrl+R, Alt+R]"}},
        {"Nápověda",
         {"Obsah nápovědy", "Seznam klávesových zkratek", "Co to je ?", "WWW stránky programu Zambor",
          "Seznam novinek a oprav v programu", "Informace o zařízení ... >",
          "Informace o zařízení ... > Vonta 03 >", "Informace o zařízení ... > Vonta 03 > Popis změn verzí jádra",
          "Informace o zařízení ... > Vonta 03 > Modely konfiguračních sítí se stanicí VONTA03",
          "Informace o zařízení ... > Mobr 03 >", "Informace o zařízení ... > Mobr 03 > Není k dispozici (disabled)",
          "Informace o zařízení ... > QOX01 >", "Informace o zařízení ... > QOX01 > Není k dispozici (disabled)",
          "O programu ..."}},
    };
    for (const auto &m : table) {
        // The lookup gives null for a caption that is not in the menu bar, and describe would
        // follow that pointer.
        ASSERT_TRUE(menus.value(m.menu)) << m.menu;
        EXPECT_EQ(describe(menus.value(m.menu)), m.lines) << m.menu;
    }
    for (const char *name : {"Menu_Zobrazit_SeznamProjektu", "Menu_Zobrazit_LOG", "Menu_Zobrazit_PrepnoutVyber",
                             "Menu_Nastaveni_Komunikace", "Menu_Nastaveni_PripojitOdpojit",
                             "Menu_PrjManager_SeznamObjektu", "Menu_Nastroje_VerzeNaInternetu",
                             "Menu_Nastroje_HlaseniChyby", "Menu_Napoveda_Obsah", "Menu_Napoveda_KlavesoveZkratky",
                             "Menu_Napoveda_CoToJe", "Menu_Napoveda_WWW", "Menu_Napoveda_ZmenyANovinky",
                             "Menu_Napoveda_Vonta3_HistJadra", "Menu_Napoveda_Vonta3_Site", "Menu_Napoveda_OProgramu",
                             "ConvertKrnl2Abs"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    // The two commands of no menu still have their shortcuts on the window.
    for (const auto &[name, keys] : {std::pair{"ConvertKrnl2Abs", "Ctrl+Alt+C"}, std::pair{"CustomWriteRead", "Ctrl+Alt+W"}}) {
        QAction *a = action(name);
        EXPECT_EQ(a->shortcuts(), QList<QKeySequence>{QKeySequence(keys)}) << name;
        // An action's shortcut works only when the action belongs to a widget. No menu carries
        // these two, so the window itself has to.
        EXPECT_TRUE(s->w->actions().contains(a)) << name;
        for (QMenu *m : menus)
            EXPECT_FALSE(m->actions().contains(a)) << name;
    }

    QToolBar *bar = s->w->findChild<QToolBar *>("ToolBar");
    ASSERT_NE(bar, nullptr);
    QStringList buttons;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator()) {
            buttons << "|";
            continue;
        }
        auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a));
        // A button with a default action is listed by that action's text, another entry by its
        // own. " v" marks a button with a drop-down menu, which is why "Otevřít projekt v" ends
        // that way.
        buttons << (b && b->defaultAction() ? b->defaultAction()->text() : a->text()) + (b && b->menu() ? " v" : "");
    }
    EXPECT_EQ(buttons, (QStringList{"Nový projekt", "Otevřít projekt v", "|", "Přidat nový projekt do skupiny projektů",
                                    "Přidat existující projekt do skupiny projektů",
                                    "Odebrat aktuální projekt ze skupiny projektů", "|", "Nová skupina projektů",
                                    "Otevřít skupinu projektů v", "Uložit skupinu projektů", "|", "Stav zařízení", "|",
                                    "Komunikace", "|", "Aktualizace z Internetu", "Hlášení chyby / připomínky", "|",
                                    "Zobrazit seznam objektů ...", "Zobrazit objekt v databázi ...", "|", "Co to je ?"}));
}

TEST_F(Frame, PanesToggleWriteTheirSettingsAndStayAcrossARestart)
{
    Open();
    // The steps run in this order and each starts from the state the one before left. They end
    // with the list hidden and the log shown, which is what the reopened window is checked for.
    const struct {
        const char *what;
        std::function<void()> act;
        const char *key;
        bool visible;
    } steps[] = {
        {"menu hides the list", [&] { action("Menu_Zobrazit_SeznamProjektu")->trigger(); }, "ShowProjectGroup", false},
        {"menu shows the list", [&] { action("Menu_Zobrazit_SeznamProjektu")->trigger(); }, "ShowProjectGroup", true},
        {"its close button", [&] { s->w->findChild<QToolButton *>("SpeedButton3")->click(); }, "ShowProjectGroup", false},
        {"menu hides the log", [&] { action("Menu_Zobrazit_LOG")->trigger(); }, "ShowLOG", false},
        {"menu shows the log", [&] { action("Menu_Zobrazit_LOG")->trigger(); }, "ShowLOG", true},
    };
    for (const auto &st : steps) {
        st.act();
        const bool isList = QByteArray(st.key) == "ShowProjectGroup";
        // One change has to reach three places: the pane, the check mark of its command and the
        // INI file. The close button is in the table because it must clear the mark of the menu
        // command as well.
        EXPECT_EQ(isList ? s->w->ProjectGroupVisible() : s->w->LogVisible(), st.visible) << st.what;
        EXPECT_EQ(action(isList ? "Menu_Zobrazit_SeznamProjektu" : "Menu_Zobrazit_LOG")->isChecked(), st.visible) << st.what;
        EXPECT_EQ(ini("General", st.key), st.visible ? "1" : "0") << st.what;
    }
    // The splitter beside the list goes with it.
    EXPECT_TRUE(Eventually([&] { return s->w->findChild<QSplitter *>("ProjectGroup_Splitter")->handle(1)->isHidden(); }));
    Close();
    Open();
    EXPECT_FALSE(s->w->ProjectGroupVisible());
    EXPECT_FALSE(action("Menu_Zobrazit_SeznamProjektu")->isChecked());
    EXPECT_TRUE(s->w->LogVisible());
}

// A splitter's drag writes the pane's size once, when the button is released.
TEST_F(Frame, SplittersWriteThePaneSizesWhenTheDragEnds)
{
    Open();
    s->w->resize(1000, 700);
    // The new size has to be laid out before the pane sizes are read, or the differences below
    // would start from old values.
    QApplication::processEvents();
    const struct {
        const char *splitter, *key;
        // The movement is in pixels. Pane 0 lies left of its handle, so moving 60 to the right
        // widens it by 60; pane 1 lies under its handle, so moving 50 up makes it 50 higher, hence
        // the minus sign in the comparison.
        QPoint move;
        int pane;
    } cases[] = {
        {"ProjectGroup_Splitter", "ProjectGroupPanelWidth", {60, 0}, 0},
        {"LOG_Splitter", "LOGPanelHeigth", {0, -50}, 1},
    };
    for (const auto &c : cases) {
        auto *splitter = s->w->findChild<QSplitter *>(c.splitter);
        ASSERT_NE(splitter, nullptr);
        // Handle 1 lies between panes 0 and 1; a splitter keeps its handle 0 hidden.
        QSplitterHandle *handle = splitter->handle(1);
        const int before = splitter->sizes().value(c.pane);
        const QPoint start = handle->rect().center();
        // Builds a mouse event the way the platform would: a move names no button of its own but
        // carries the held one in the set, while the release names the left button and leaves the
        // set empty.
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, handle->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
            QApplication::sendEvent(handle, &e);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + c.move / 2, Qt::LeftButton);
        send(QEvent::MouseMove, start + c.move, Qt::LeftButton);
        // The settings file is fresh, so the key must still be absent after two moves. The release
        // writes it, with the size the splitter really reached and not the one asked for.
        EXPECT_EQ(ini("General", c.key), "<none>") << c.splitter << ": nothing during the drag";
        send(QEvent::MouseButtonRelease, start + c.move, Qt::NoButton);
        const int after = splitter->sizes().value(c.pane);
        EXPECT_NEAR(after - before, c.pane == 0 ? c.move.x() : -c.move.y(), 2) << c.splitter;
        EXPECT_EQ(ini("General", c.key), QString::number(after)) << c.splitter;
    }
}

TEST_F(Frame, TreeButtonsFoldEveryProjectOneLevel)
{
    OpenKotelna();
    QTreeView *tree = s->w->ProjectGroup_TreeView;
    // One line for each project with "+" or "-" for open or closed, and under it, set in by two
    // spaces, one for each child that has children. Children without any cannot be folded and are
    // left out.
    auto states = [&] {
        QStringList out;
        for (int i = 0; i < Group()->ProjectCount(); ++i) {
            QStandardItem *node = Group()->GetProject(i)->ProjectNode();
            out << Group()->GetProject(i)->Name() + (tree->isExpanded(node->index()) ? " +" : " -");
            for (int r = 0; r < node->rowCount(); ++r)
                if (node->child(r)->hasChildren())
                    out << "  " + node->child(r)->text() + (tree->isExpanded(node->child(r)->index()) ? " +" : " -");
        }
        return out;
    };
    s->w->findChild<QToolButton *>("SpeedButton8")->click();
    for (const QString &l : states())
        if (!l.startsWith("  "))
            EXPECT_TRUE(l.endsWith(" -")) << l.toStdString();
    // Kept to compare with the state after unfolding: the indented lines have to be the same,
    // which shows that the second button opens the projects and not what lies inside them.
    const QStringList folded = states();
    s->w->findChild<QToolButton *>("SpeedButton9")->click();
    const QStringList unfolded = states();
    // The loop below indexes both lists, so they must be of one length.
    ASSERT_EQ(unfolded.size(), folded.size());
    for (int i = 0; i < unfolded.size(); ++i) {
        if (unfolded[i].startsWith("  "))
            EXPECT_EQ(unfolded[i], folded[i]) << "not recursive";
        else
            EXPECT_TRUE(unfolded[i].endsWith(" +")) << unfolded[i].toStdString();
    }
}

TEST_F(Frame, HelpCommandsHandTheirFilesToTheDesktop)
{
    dir.writeFile("Help/Zambor.chm", "chm");
    dir.writeFile("Help/Zambor/Klávesovézkratky.htm", "<html/>");
    dir.writeFile("Help/Vonta3-Uzivatelsky_manual.chm", "chm");
    dir.writeFile("Data/VONTA3/Kernel_Help/Vonta3_core.chm", "chm");
    Open();
    const struct {
        const char *action;
        QString opened;
    } cases[] = {
        {"Menu_Napoveda_Obsah", dir.programFile("Help/Zambor.chm")},
        {"Menu_Napoveda_KlavesoveZkratky", dir.programFile("Help/Zambor/Klávesovézkratky.htm")},
        {"Menu_Napoveda_WWW", "https://www.kavor.cz/software/Zambor.htm"},
        {"Menu_Napoveda_Vonta3_HistJadra", dir.programFile("Data/VONTA3/Kernel_Help/Vonta3_core.chm")},
        {"Menu_Napoveda_Vonta3_Site", dir.programFile("Help/Vonta3-Uzivatelsky_manual.chm")},
    };
    QStringList expected;
    for (const auto &c : cases) {
        // The opener runs as a process of its own and appends to its file. Waiting for each line
        // before the next command keeps the lines in the order of the table.
        action(c.action)->trigger();
        expected << c.opened;
        EXPECT_TRUE(Eventually([&] { return opened().size() == expected.size(); })) << c.action;
    }
    EXPECT_EQ(opened(), expected);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    // A help file that is not there is said so, and nothing is opened.
    QFile::remove(dir.programFile("Help/Vonta3-Uzivatelsky_manual.chm"));
    // The box is already there when the trigger returns, so no waiting is needed.
    action("Menu_Napoveda_Vonta3_Site")->trigger();
    EXPECT_EQ(boxes, QStringList{"Soubor nápovědy \"" + dir.programFile("Help/Vonta3-Uzivatelsky_manual.chm")
                                 + "\" nebyl nalezen."});
    // The web address follows the setting.
    TIniFile(dir.programFile("Zambor.INI")).WriteString("General", "WebServer", "https://example.test/");
    // The window is already open when the setting changes, so the address has to be put together
    // anew with each command: the configured server followed by "software/Zambor.htm".
    action("Menu_Napoveda_WWW")->trigger();
    expected << "https://example.test/software/Zambor.htm";
    EXPECT_TRUE(Eventually([&] { return opened().size() == expected.size(); }));
    // Comparing the whole list also shows that the missing help file started nothing; its line
    // would stand before the last one.
    EXPECT_EQ(opened(), expected);
}

TEST_F(Frame, AboutBoxShowsThePartsAndTheirVersions)
{
    const QByteArray facts = "FileVersion=2.3.0.15\nFileDescription=Správce zařízení Zambor\nDatum=10.05.2004\n"
                             "CompanyName=KAVOR\nLegalCopyright=(c) Jan Novák\nAdresa firmy=Dlouhá 1, Praha\n"
                             "Telefon=+420 123 456\nWEB=https://www.kavor.cz\nE-mail=info@kavor.cz\n";
    // The files carry their names on disk while the list shows its own: the row "Zalbeck.dll" is
    // read from libZalbeck.so and "Zambor.exe" from Zambor.
    dir.writeFile("Zambor", versioned(facts));
    dir.writeFile("libZalbeck.so", versioned("FileVersion=1.2.0.3\nLegalCopyright=(c) Zalbeck\nDatum=01.02.2003\n"));
    dir.writeFile("Vonta3_EditOldCfg.exe", versioned("FileVersion=0.9\nDatum=31.12.1999\n"));
    dir.writeFile("Data/DataVersion.dll", versioned("FileVersion=5.0.0.1\nDatum=02.02.2022\n"));
    dir.writeFile("PSPad_Components/libPSPad_Components.so", versioned("FileVersion=3.1\n"));
    // The server's block under the neutral language; its Czech values are not read.
    dir.writeFile("libMobrPlc.so", versioned("FileVersion=4.4.4.4\nCompanyName=Mobr s.r.o.\n", "000004b0"));
    QFile server(dir.programFile("libMobrPlc.so"));
    ASSERT_TRUE(server.open(QIODevice::ReadWrite));
    const QDateTime serverTime(QDate(2021, 6, 7), QTime(8, 9, 10));
    ASSERT_TRUE(server.setFileTime(serverTime, QFileDevice::FileModificationTime));
    server.close();
    Open();

    TDlg_About about({dir.programFile("Zambor"), dir.programDir() + '/', dir.programFile("Data/"), dir.programFile("Help/")},
                     action("Menu_Napoveda_ZmenyANovinky"));
    EXPECT_EQ(about.windowTitle(), "O programu ...");
    const struct {
        QLabel *label;
        const char *text;
    } labels[] = {
        {about.LAB_About_Info, "Správce zařízení Zambor"}, {about.LAB_Verze, "2.3"}, {about.LAB_Zverejneni, "0"},
        {about.LAB_Sestaveni, "15"}, {about.LAB_ZeDne, "10.05.2004"}, {about.LAB_Firma, "KAVOR"},
        {about.LAB_Autor, "(c) Jan Novák"}, {about.LAB_Adresa, "Dlouhá 1, Praha"}, {about.LAB_Telefon, "+420 123 456"},
        {about.LAB_About_Web, "https://www.kavor.cz"}, {about.LAB_About_EMail, "info@kavor.cz"},
    };
    for (const auto &l : labels)
        EXPECT_EQ(l.label->text(), QString::fromUtf8(l.text)) << l.label->objectName().toStdString();
    // Components without a file keep their row with empty columns, so the list is the same length
    // on every machine and shows what is absent.
    QStringList rows;
    for (int i = 0; i < about.DLL_List->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = about.DLL_List->topLevelItem(i);
        rows << item->text(0) + " | " + item->text(1) + " | " + item->data(0, TDlg_About::CopyrightRole).toString() + " | "
                    + item->data(0, TDlg_About::DateRole).toString();
    }
    EXPECT_EQ(rows, (QStringList{"Zambor.exe | 2.3.0.15 | (c) Jan Novák | 10.05.2004", "Zambor_Common.dll |  |  | ",
                                 "Zambor_PrjManager.dll |  |  | ", "Zalbeck.dll | 1.2.0.3 | (c) Zalbeck | 01.02.2003",
                                 "Vonta3_EditCfg.dll |  |  | ", "Vonta3_EditGSM.dll |  |  | ",
                                 "Vonta3_EditOldCfg.exe | 0.9 |  | 31.12.1999",
                                 "Adresář \"Data\" | 5.0.0.1 |  | 02.02.2022", "Adresář \"Help\" |  |  | ",
                                 "Norvik.exe |  |  | ", "PSPad_Components.dll | 3.1 |  | ",
                                 "MobrPlc.dll | 4.4.4.4 | Mobr s.r.o. | " + platform::DateTimeToStr(serverTime)}));
    EXPECT_EQ(about.DLL_List->topLevelItem(3)->toolTip(1), "Datum: 01.02.2003");

    // The web and mail labels go to the desktop.
    QTest::mouseClick(about.LAB_About_Web, Qt::LeftButton);
    EXPECT_TRUE(Eventually([&] { return opened() == QStringList{"https://www.kavor.cz"}; })) << opened().join(',').toStdString();
    // "&Historie úprav ..." shows the change notes over the about box, also
    // when they are open beside the window since the start.
    s->w->ChangesDialog()->show();
    // Two modal loops are nested here. The callback runs inside about.exec() and posts a zero
    // timer before it clicks, because the click returns only after the change notes have closed.
    // The timer fires in their loop, notes that they are the active modal window, and closes them
    // so that the about box can be closed in turn.
    bool changesSeen = false;
    ModalAnswer closeAbout([&](QWidget *w) {
        EXPECT_EQ(w, &about);
        TDlg_Changes *changes = s->w->ChangesDialog();
        QTimer::singleShot(0, changes, [&, changes] {
            changesSeen = changes->isVisible() && QApplication::activeModalWidget() == changes;
            changes->reject();
        });
        about.HistorieButt->click();
        EXPECT_FALSE(changes->isVisible());
        about.ZavritButt->click();
    });
    about.exec();
    EXPECT_TRUE(closeAbout.answered());
    EXPECT_TRUE(changesSeen);

    // The menu command opens the box for the running program.
    ModalAnswer fromMenu([](QWidget *w) {
        auto *box = qobject_cast<TDlg_About *>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->LAB_Verze->text(), "2.3");
        box->ZavritButt->click();
    });
    action("Menu_Napoveda_OProgramu")->trigger();
    EXPECT_TRUE(fromMenu.answered());
}

TEST_F(Frame, ChangeNotesOnSixPagesOneMissing)
{
    // Writes a small RTF file for each page but one. The escapes e8 and e1 in code page 1250 are
    // "čá", so a page that was decoded properly starts with "Novinky část ".
    for (const TDlg_Changes::TPage &page : TDlg_Changes::Pages())
        if (page.file != "Zalbeck.rtf")
            dir.writeFile(page.file, "{\\rtf1\\ansicpg1250 Novinky \\'e8\\'e1st " + page.caption.toUtf8() + "\\par}");
    // A similar name must not be taken for the page's file.
    dir.writeFile("Zalbeck.rtf.bak", "{\\rtf1 x}");
    Open();
    TDlg_Changes *changes = s->w->ChangesDialog();
    QStringList tabs;
    for (int i = 0; i < changes->PageControl->count(); ++i)
        tabs << changes->PageControl->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Zambor", "Ladění PLC", "Vonta03 - Editace konfigurace",
                                 "Vonta03 - Editace konfigurace GSM", "Editace zálohovaných dat",
                                 "Síťová správa projektů"}));
    for (int i = 0; i < tabs.size(); ++i) {
        const QString text = changes->RichEdits[i]->toPlainText();
        // The fifth tab belongs to Zalbeck.rtf, the file left out above. It stays in its place and
        // says which file was not found, so the page numbers of the others do not shift.
        if (i == 4)
            EXPECT_EQ(text, "Seznam novinek \"Zalbeck.rtf\" nebyl nalezen.");
        else
            EXPECT_TRUE(text.startsWith("Novinky část ")) << text.toStdString();
        EXPECT_TRUE(changes->RichEdits[i]->isReadOnly());
    }
    EXPECT_EQ(changes->windowTitle(), "Seznam novinek a oprav v programu ...");
    EXPECT_EQ(changes->CB_ShowAfterUpdate->text(), "Automaticky zobrazovat seznam novinek po aktualizaci progamu");
    // The box writes the setting at once.
    EXPECT_TRUE(changes->CB_ShowAfterUpdate->isChecked());
    changes->CB_ShowAfterUpdate->click();
    EXPECT_EQ(ini("General", "ShowChangesDlgAfterUpdate"), "0");
    changes->CB_ShowAfterUpdate->click();
    EXPECT_EQ(ini("General", "ShowChangesDlgAfterUpdate"), "1");
    // The page of a component with a new version.
    EXPECT_TRUE(changes->HighlightComponent("Norvik.exe"));
    // "Norvik.exe" belongs to the second page, "Ladění PLC", which is brought to the front and
    // marked. A component with no page gives false.
    EXPECT_EQ(changes->PageControl->currentIndex(), 1);
    EXPECT_TRUE(changes->PageHighlighted(1));
    EXPECT_FALSE(changes->HighlightComponent("Cizi.dll"));
    action("Menu_Napoveda_ZmenyANovinky")->trigger();
    EXPECT_TRUE(changes->isVisible());
    changes->OKButt->click();
    EXPECT_FALSE(changes->isVisible());
}

// After an update of the program the start shows the notes on its page,
// unless the user switched that off.
TEST_F(Frame, ANewVersionShowsTheNotesAfterTheStart)
{
    // Both passes write the program file and the settings again, because a start with the check
    // switched on stores the new version, and a second start would then find nothing new. The INI
    // also lists Norvik.exe, which has no file here, and its page must stay unmarked.
    for (bool show : {true, false}) {
        dir.writeFile("Zambor", versioned("FileVersion=2.3.0.16\n"));
        dir.writeFile("Zambor.INI", QByteArray("[Versions]\r\nZambor.exe=2.3.0.15\r\nNorvik.exe=1.0\r\n[General]\r\n")
                                        + "ShowChangesDlgAfterUpdate=" + (show ? "1" : "0") + "\r\n");
        Open();
        TDlg_Changes *changes = s->w->ChangesDialog();
        EXPECT_EQ(changes->isVisible(), show);
        EXPECT_EQ(changes->PageControl->currentIndex(), 0);
        EXPECT_EQ(changes->PageHighlighted(0), show);
        EXPECT_FALSE(changes->PageHighlighted(1));
        // Switched off, the check does not run: the version waits.
        EXPECT_EQ(ini("Versions", "Zambor.exe"), show ? "2.3.0.16" : "2.3.0.15");
        Close();
    }
}

TEST_F(Frame, ProgramSettingsKeepTheProxyTextsWhenItIsOff)
{
    dir.writeFile("Zambor.INI", "[Setup]\r\nUseProxy=1\r\nProxyServer=proxy.firma.cz\r\nProxyPort=3128\r\n");
    Open();
    // Opens the settings dialog, runs the given steps on it and returns once it has closed. The
    // answer is set up before the trigger, which blocks while the dialog is open, so each function
    // passed in has to end by closing it.
    auto check = [&](const std::function<void(TDlg_Config *)> &inside) {
        ModalAnswer answer([&](QWidget *w) {
            auto *config = qobject_cast<TDlg_Config *>(w);
            ASSERT_NE(config, nullptr);
            inside(config);
        });
        action("Menu_Nastaveni_Obecne")->trigger();
        EXPECT_TRUE(answer.answered());
    };
    check([](TDlg_Config *c) {
        EXPECT_EQ(c->windowTitle(), "Nastavení programu");
        EXPECT_TRUE(c->CB_UseProxy->isChecked());
        EXPECT_EQ(c->Edit_ProxyServer->text(), "proxy.firma.cz");
        EXPECT_EQ(c->Edit_ProxyPort->value(), 3128);
        EXPECT_TRUE(c->Edit_ProxyServer->isEnabled() && c->Edit_ProxyPort->isEnabled());
        // Switching the proxy off disables both fields but leaves what is in them. OK therefore
        // writes UseProxy as 0 together with the old server and port, and switching it on again
        // brings them back.
        c->CB_UseProxy->click();
        EXPECT_FALSE(c->Edit_ProxyServer->isEnabled() || c->Edit_ProxyPort->isEnabled());
        c->OKButt->click();
    });
    EXPECT_EQ(ini("Setup", "UseProxy"), "0");
    EXPECT_EQ(ini("Setup", "ProxyServer"), "proxy.firma.cz");
    EXPECT_EQ(ini("Setup", "ProxyPort"), "3128");
    // Storno writes nothing; the dialog shows the settings anew each time.
    check([](TDlg_Config *c) {
        EXPECT_FALSE(c->CB_UseProxy->isChecked());
        EXPECT_FALSE(c->Edit_ProxyServer->isEnabled());
        // Each field is changed before Storno, so any one that was still written would show in the
        // file.
        c->CB_UseProxy->click();
        c->Edit_ProxyServer->setText("jiny");
        c->Edit_ProxyPort->setValue(9999999);
        c->StornoButt->click();
    });
    EXPECT_EQ(ini("Setup", "UseProxy"), "0");
    EXPECT_EQ(ini("Setup", "ProxyServer"), "proxy.firma.cz");
    check([](TDlg_Config *c) {
        EXPECT_EQ(c->Edit_ProxyPort->maximum(), 9999999);
        c->CB_UseProxy->click();
        // The number is the box's maximum, so setValue keeps it as it is; a larger one would be
        // cut down to it.
        c->Edit_ProxyPort->setValue(9999999);
        c->OKButt->click();
    });
    EXPECT_EQ(ini("Setup", "UseProxy"), "1");
    EXPECT_EQ(ini("Setup", "ProxyPort"), "9999999");
}

TEST_F(Frame, ProblemReportGoesToTheMailProgram)
{
    Open();
    // The report window is not modal, so the trigger returns at once and the test can work on the
    // window directly, without a ModalAnswer.
    action("Menu_Nastroje_HlaseniChyby")->trigger();
    TDlg_ReportBug *report = s->w->ReportBugDialog();
    ASSERT_TRUE(report->isVisible());
    EXPECT_FALSE(report->isModal());
    EXPECT_EQ(report->windowTitle(), "Hlášení chyby / připomínky");
    QStringList types;
    for (int i = 0; i < report->CB_Typ->count(); ++i)
        types << report->CB_Typ->itemText(i);
    EXPECT_EQ(types, (QStringList{"Chyba", "Dotaz", "Připomínka"}));
    EXPECT_EQ(report->CB_Typ->currentText(), "Chyba");
    // The facts come from a function that the test replaces, so the mail's text does not depend on
    // the machine it runs on.
    report->SetFacts([] { return TDlg_ReportBug::TFacts{"Debian 12", "Intel(R) Xeon(R) 2400 MHz", "16 384 MB"}; });
    report->CB_Typ->setCurrentIndex(2);
    report->Memo->setPlainText("Okno \"O programu\" je malé.\nDruhý řádek.");
    report->Butt_Objednat->click();
    EXPECT_FALSE(report->isVisible());
    // The file is read without waiting, so the mail program has to be done by the time the click
    // returns; the script renames its output as its last step.
    QFile f(dir.root() + "/mail.args");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each argument ends with a NUL, so five arguments split into six pieces, the last one empty.
    // That is why the size is checked with "at least".
    const QList<QByteArray> args = f.readAll().split('\0');
    // Two lines of 51 dashes frame the user's text. Its plain line breaks are turned into CR LF
    // like those of the rest of the body.
    const QString rule(51, '-');
    ASSERT_GE(args.size(), 5);
    EXPECT_EQ(args[0], "--subject");
    EXPECT_EQ(QString::fromUtf8(args[1]), "REPORT: " + QApplication::applicationName());
    EXPECT_EQ(args[2], "--body");
    EXPECT_EQ(QString::fromUtf8(args[3]).toStdString(),
              ("Hlášení od uživatele programu: " + QApplication::applicationName() + "\r\n\r\n"
               "Typ hlášení  : Připomínka\r\nVerze Windows: Debian 12\r\n"
               "Procesor     : Intel(R) Xeon(R) 2400 MHz\r\nPaměť        : 16 384 MB\r\nText hlášení : \r\n"
               + rule + "\r\nOkno \"O programu\" je malé.\r\nDruhý řádek.\r\n" + rule + "\r\n")
                  .toStdString());
    EXPECT_EQ(args[4], "mailto:podpora@kavor.cz");
    // Escape in the text closes the window too.
    action("Menu_Nastroje_HlaseniChyby")->trigger();
    ASSERT_TRUE(report->isVisible());
    // The key goes to the text field, which has the focus while writing, and has to reach the
    // window from there.
    QTest::keyClick(report->Memo, Qt::Key_Escape);
    EXPECT_FALSE(report->isVisible());
}

TEST_F(Frame, FolderViewListsTheFilesOfTheChosenFolder)
{
    OpenKotelna();
    auto *files = Tree().Router().ViewAs<TMDI_ViewFiles>(zambor::ViewNames::ViewFiles);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->windowTitle(), "Průzkumník souborů");
    // Before a folder is chosen the view already shows the session's temporary folder.
    EXPECT_EQ(files->Folder(), QDir(s->session->Folders().temp).absolutePath());
    TProject *kotelna = Group()->FindProject("Kotelna");
    QStandardItem *other = kotelna->OtherFoldersNode();
    ASSERT_NE(other, nullptr);
    QStandardItem *documents = nullptr;
    for (int i = 0; i < other->rowCount(); ++i)
        if (other->child(i)->text() == "Dokumenty")
            documents = other->child(i);
    ASSERT_NE(documents, nullptr);
    Select(documents);
    EXPECT_EQ(Front(), zambor::ViewNames::ViewFiles);
    const QString folder = dir.programFile("P/Dokumenty");
    EXPECT_EQ(files->Path->text(), folder);
    // Reads the rows under the view's current root, so it follows the folder on show and not the
    // whole file system model.
    auto names = [&] {
        QStringList out;
        const QModelIndex root = files->ShellListView->rootIndex();
        for (int i = 0; i < files->Files->rowCount(root); ++i)
            out << files->Files->index(i, 0, root).data().toString();
        return out;
    };
    // Files, hidden ones too, no folders, sorted.
    ASSERT_TRUE(Eventually([&] { return names().size() == 2; })) << names().join(',').toStdString();
    EXPECT_EQ(names(), (QStringList{".skryty", "smlouva.txt"}));
    EXPECT_EQ(files->ShellListView->dragDropMode(), QAbstractItemView::NoDragDrop);
    EXPECT_FALSE(files->ShellListView->acceptDrops());
    EXPECT_EQ(files->ShellListView->selectionMode(), QAbstractItemView::ExtendedSelection);
    // A name changed in the list changes on the disk; a new file shows up.
    const QModelIndex contract = files->Files->index(folder + "/smlouva.txt");
    EXPECT_TRUE(files->Files->flags(contract) & Qt::ItemIsEditable);
    EXPECT_TRUE(files->Files->setData(contract, "smlouva-2024.txt"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/smlouva-2024.txt"));
    dir.writeFile("P/Dokumenty/novy.txt", "n");
    EXPECT_TRUE(Eventually([&] { return names().contains("novy.txt"); })) << names().join(',').toStdString();
    // "Ostatní složky" itself shows the folder the projects lie in.
    Select(other);
    // The projects lie in folders of their own under "P", so the common folder is the one that
    // holds them and the group file.
    EXPECT_EQ(files->Path->text(), dir.programFile("P"));
}

// The PLC view's live row follows its file's time, read anew only when the
// time changed.
TEST_F(Frame, FileVersionsFollowTheFilesTime)
{
    OpenKotelna();
    TProject *kotelna = Group()->FindProject("Kotelna");
    Select(PartNode(kotelna, "PLC"));
    ASSERT_EQ(Front(), "TMDI_PLC");
    zambor::TMDI_PLC *plc = Tree().PlcView();
    const QString file = dir.programFile("P/Kotelna/PLC/Stanice.HEX");
    // Writes the file and gives it the wanted time. The flush comes first: data still in the
    // buffer would be written at closing and would set the time to now.
    auto setTime = [&](const QDateTime &t, const QByteArray &content) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.flush();
        ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
    };
    // The live file is the last row of the archive list, after the archived ones, and its date
    // stands in column 1. A missing cell reads as empty text.
    auto liveRow = [&] {
        QStandardItemModel *list = plc->ArchiveList;
        return list->item(list->rowCount() - 1, 1) ? list->item(list->rowCount() - 1, 1)->text() : QString();
    };
    const QDateTime t1(QDate(2004, 5, 10), QTime(11, 3, 58));
    setTime(t1, "S00600004844521B\r\n");
    // The timer's handler is called by hand, so the test does not wait for the timer.
    s->w->RefreshFilesVersionsTimer();
    EXPECT_EQ(liveRow(), prjfiles::VersionDateText(t1));
    // New content at the same time: the row stays.
    setTime(t1, "S00600004844521B\r\nS9030000FC\r\n");
    s->w->RefreshFilesVersionsTimer();
    EXPECT_EQ(liveRow(), prjfiles::VersionDateText(t1));
    const QDateTime t2 = t1.addDays(400);
    // The date moves on by 400 days, from 10 May 2004 to 14 June 2005. The text "new" is no valid
    // record, and the row still follows, since it shows the file's time and not its content.
    setTime(t2, "new");
    s->w->RefreshFilesVersionsTimer();
    EXPECT_EQ(liveRow(), prjfiles::VersionDateText(t2));
    // With the group replaced and no current project, nothing is touched.
    s->w->OpenProjectGroup(s->session->TempGroupFile());
    // There is nothing to compare here: the call has to get through with no project to look at.
    s->w->RefreshFilesVersionsTimer();
}

// The kernel view's release date follows a kernel file written meanwhile.
TEST_F(Frame, TheKernelsReleaseDateFollowsItsFile)
{
    OpenKotelna();
    TProject *kotelna = Group()->FindProject("Kotelna");
    Select(PartNode(kotelna, "Jádro"));
    ASSERT_EQ(Front(), "TMDI_Jadro");
    auto *jadro = Tree().Router().ViewAs<zambor::TMDI_Jadro>("TMDI_Jadro");
    ASSERT_NE(jadro, nullptr);
    // The kernel written by OpenKotelna carries no date in its header, so the label starts out
    // empty.
    EXPECT_TRUE(jadro->Lab_ReleaseDate->text().isEmpty());
    const QString file = dir.programFile("P/Kotelna/Jadro/Jadro.S19");
    for (const char *date : {"15.03.2012", "01.07.2020"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The header record holds the name, the version and the release date separated by
        // semicolons; the label shows the last of these as it stands.
        f.write(kavor::test::recordLine({0, 0, QByteArray("KRNL;2.10;") + date}) + "\r\nS9030000FC\r\n");
        // Flushed before the time is set, as a later write would replace it. The day of each date
        // is added to 1 January 2021, which gives 16 January for the first file and 2 January for
        // the second. The second is older, so any change of the time has to count, not only a
        // newer one.
        f.flush();
        // A time of its own for each write: the version is read anew by the time.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2021, 1, 1), QTime(0, 0)).addDays(QByteArray(date).left(2).toInt()),
                                  QFileDevice::FileModificationTime));
        f.close();
        s->w->RefreshFilesVersionsTimer();
        EXPECT_EQ(jadro->Lab_ReleaseDate->text(), date);
        EXPECT_FALSE(jadro->Lab_ReleaseDateCaption->isHidden());
    }
}

// ---- Outside programs through the window ----------------------------------------

TEST_F(Frame, UpdateStartsQvtAndTheWindowClosesEitherWay)
{
    const QString qvt = dir.root() + "/QVT/QVT";
    writeScript("QVT/QVT", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\nmv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
    // The user's No is the one answer that keeps the window open. After Yes it closes even when
    // the updater is not at the registered path; a second box then tells where to get it.
    const struct {
        const char *what;
        bool registered;
        int answer;
        bool closes;
    } cases[] = {
        {"declined", true, CzMrNo, false},
        {"started", true, CzMrYes, true},
        {"not installed", false, CzMrYes, true},
    };
    for (const auto &c : cases) {
        {
            // The block closes the key before the window is opened, so the command finds the value
            // written for this case.
            TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
            ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kavor\\QVT", true));
            ASSERT_TRUE(reg.WriteString("PathToExe", c.registered ? qvt : dir.root() + "/nowhere/QVT"));
        }
        // Removes what an earlier case may have left, so that finding the file proves this case
        // started the updater.
        QFile::remove(dir.root() + "/QVT/args");
        Open();
        // Cleared after the start, so that the first box is the command's own question.
        boxes.clear();
        Answer(zambor::outsidetexts::UpdateQuestion, c.answer);
        action("Menu_Nastroje_VerzeNaInternetu")->trigger();
        EXPECT_EQ(boxes.value(0), zambor::outsidetexts::UpdateQuestion) << c.what;
        EXPECT_EQ(s->w->isVisible(), !c.closes) << c.what;
        // The fixture records each end of the program with its code: one 0 when the window closed
        // itself, nothing when the user declined.
        EXPECT_EQ(s->ends, c.closes ? QList<int>{0} : QList<int>{}) << c.what;
        if (c.answer == CzMrYes && c.registered) {
            EXPECT_TRUE(Eventually([&] { return QFileInfo::exists(dir.root() + "/QVT/args"); })) << c.what;
            QFile args(dir.root() + "/QVT/args");
            ASSERT_TRUE(args.open(QIODevice::ReadOnly));
            EXPECT_EQ(args.readAll(), "Zambor\n");
            EXPECT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
        } else if (c.answer == CzMrYes) {
            EXPECT_EQ(boxes.value(1), zambor::outsidetexts::QvtMissing("https://www.kavor.cz/software/"));
        }
        Close();
    }
}

TEST_F(Frame, KernelConversionIntoTheCurrentProjectAsksBeforeOverwriting)
{
    // Stands in for the converter: it ignores its input and copies a prepared kernel from its own
    // folder to the path given as second argument. What arrives in the project can then be
    // compared byte for byte.
    writeScript("program/Convert2Abs", "cp \"$(dirname \"$0\")/conv.out\" \"$2\"\n");
    // The version in this header, 2.10, is what the question to the user shows as "2_10".
    dir.writeFile("conv.out", kavor::test::recordLine({0, 0, "KRNL;2.10;15.03.2012"}) + "\r\nS9030000FC\r\n");
    dir.writeFile("Kernels/_Main.S19", "compiled");
    dir.writeFile("Zambor.INI", "[General]\r\nPathToCompiledKernel=" + dir.programFile("Kernels/_Main.S19").toUtf8() + "\r\n");
    OpenKotelna();
    Group()->SetCurrentIndex(0);
    ASSERT_EQ(Group()->GetCurrentProject()->Name(), "Kotelna");
    const QString kernel = dir.programFile("P/Kotelna/Jadro/Jadro.S19");
    // Read before the loop, which declines first and agrees second. In the other order the old
    // content would be gone when the declined case is compared.
    const QByteArray before = dir.readFile("P/Kotelna/Jadro/Jadro.S19");
    for (int overwrite : {CzMrNo, CzMrYes}) {
        // The file dialog and the three questions are answered from what is prepared here, so it
        // is all set before the trigger, and anew in each pass.
        fileAnswers = {dir.programFile("Kernels/_Main.S19")};
        boxes.clear();
        Answer(zambor::outsidetexts::BigMemoryQuestion, CzMrYes);
        Answer("Přejete si Jádro konvertovat do aktuálního projektu", CzMrYes);
        Answer("existuje, přejete si jej přepsat", overwrite);
        action("ConvertKrnl2Abs")->trigger();
        // The list fixes the order of the questions as well as their text: the memory size first,
        // then the target, and the overwriting last, once the target is known to be the project.
        EXPECT_EQ(boxes, (QStringList{zambor::outsidetexts::BigMemoryQuestion,
                                      zambor::outsidetexts::ConvertIntoProjectQuestion("Kotelna", "2_10"),
                                      zambor::outsidetexts::OverwriteQuestion(kernel, dir.programFile("Kernels/_Main.S19"))}));
        EXPECT_EQ(dir.readFile("P/Kotelna/Jadro/Jadro.S19"), overwrite == CzMrYes ? dir.readFile("conv.out") : before);
    }
    // Converting into the project must not leave a copy among the program's own kernels, in
    // neither of the two passes.
    EXPECT_FALSE(QFileInfo::exists(dir.programFile("Data/VONTA3/Jadro_2_10.S19")));
}

} // namespace

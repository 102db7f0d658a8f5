// The log, ContainsFrom, the grid control and the about, changes and
// not-connected dialogs.
#include "debugger/ui/Dlg_About.h"
#include "debugger/ui/Dlg_Changes.h"
#include "debugger/ui/EmiStringGrid.h"
#include "debugger/ui/Log.h"
#include "debugger/util/NorvikText.h"
#include "shared/dialogs/Msgdlg.h"
#include "tests/support/TempProgramDir.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace norvik {
namespace {

// Checks the debugger's small user interface pieces one at a time, without a session or a PLC: log
// lines, text search, the string grid and two dialogs. The tests build the widget directly, call
// its setters or click its buttons, and read back its state, its model or its painted pixels.
// ScriptedBoxes takes over the dialog responder for as long as it lives, answers a box at once
// with OK and keeps the request for the test to inspect. Its destructor puts the earlier responder
// back, so it belongs in the scope of the test that raises boxes.
struct ScriptedBoxes {
    ScriptedBoxes()
    {
        // The lambda holds this object's address, so a ScriptedBoxes must not be copied or moved
        // while it is installed. The call hands back the responder that was active until now.
        previous = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes.append(r);
            return CzDialogAnswer{CzMrOk, {}};
        });
    }
    ~ScriptedBoxes() { SetCzDialogResponder(previous); }
    QList<CzDialogRequest> boxes;
    CzDialogResponder previous;
};

TEST(NorvikLog, LinesColoursAndTheErrorBox)
{
    QTextEdit edit;
    TLog log(&edit);
    // Installed before the first message, because adding an error raises its box at once.
    ScriptedBoxes script;
    log.AddMessage("Ladící funkce zapnuty.", TLog::Information);
    log.AddMessage("Požadavek na: \"Spustit PLC\"", TLog::Normal);
    log.AddMessage("Chyba & spojení", TLog::Error);
    const QStringList lines = log.Lines();
    ASSERT_EQ(lines.size(), 3);
    // The stamp is 12 characters of time plus the 3 of " - ", which is why the message text is
    // read from offset 15 below.
    const QRegularExpression stamp("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d - ");
    EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines[0].mid(15), "Ladící funkce zapnuty.");
    EXPECT_EQ(lines[1].mid(15), "Požadavek na: \"Spustit PLC\"");
    const QColor expected[] = {Qt::blue, Qt::black, Qt::red};
    int i = 0;
    // The counter runs beside the blocks and relies on one block per message; expected holds three
    // colours, in the order in which the messages were added.
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next(), ++i) {
        const QTextCharFormat f = b.begin().fragment().charFormat();
        EXPECT_EQ(f.foreground().color(), expected[i]) << i;
        EXPECT_EQ(f.fontWeight(), QFont::Normal);
        EXPECT_EQ(f.fontPointSize(), 8);
        EXPECT_EQ(f.fontFamilies().toStringList().value(0), "Arial");
    }
    // The error box shows the text alone.
    ASSERT_EQ(script.boxes.size(), 1);
    // The ampersand reaches the box as it was given. The two messages that are not errors raised
    // no box, hence the count of one.
    EXPECT_EQ(script.boxes[0].text, "Chyba & spojení");
    EXPECT_EQ(script.boxes[0].type, CzError);
    EXPECT_EQ(script.boxes[0].buttons, CzOk);
    log.ClearMessages();
    EXPECT_TRUE(log.Lines().isEmpty());
    // An emptied text document still has one block. The next message has to fill that block;
    // appending would leave a blank first line and a count of 2.
    log.AddMessage("x", 0);
    EXPECT_EQ(edit.document()->blockCount(), 1);
}

TEST(NorvikText, ContainsFrom)
{
    struct Case {
        // One-based and counted in characters: "stav" begins at the third letter of "Nastavení",
        // so a search from 1 or 3 finds it and one from 5 does not. The table also has 0 accepted
        // as the start of the text.
        int position;
        const char *text;
        const char *part;
        // True compares case as well. False ignores it, for accented letters too, as "čerp" in
        // "Čerpadlo" shows.
        bool exact;
        bool found;
    } cases[] = {
        {1, "Nastavení", "STAV", false, true},
        {1, "Nastavení", "STAV", true, false},
        {5, "Nastavení", "STAV", false, false},
        {3, "Nastavení", "stav", true, true},
        {1, "Čerpadlo", "čerp", false, true},
        {1, "Nastavení", "", false, false},
        {10, "Nastavení", "í", false, false}, // past the end
        {9, "Nastavení", "Í", false, true},
        {0, "abc", "a", true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ContainsFrom(c.position, QString::fromUtf8(c.text), QString::fromUtf8(c.part), c.exact), c.found)
            << c.position << " " << c.text << " " << c.part;
}

// Multi-line cells and an alignment outside the top row exclude each other as defaults. The setter
// called last wins and the other property gives way: centring switches multi-line off, and
// switching multi-line on moves the alignment up.
TEST(EmiStringGrid, AlignmentAndMultiLineRules)
{
    TEmiStringGrid grid;
    EXPECT_EQ(grid.DefaultCellsAlignment(), caTopLeft);
    EXPECT_FALSE(grid.DefaultMultiLineCells());
    grid.SetDefaultMultiLineCells(true);
    grid.SetDefaultCellsAlignment(caTopRight);
    EXPECT_TRUE(grid.DefaultMultiLineCells()); // a top alignment keeps multi-line cells
    grid.SetDefaultCellsAlignment(caCenter);
    EXPECT_FALSE(grid.DefaultMultiLineCells());
    grid.SetDefaultMultiLineCells(true);
    EXPECT_EQ(grid.DefaultCellsAlignment(), caTopCenter); // moved to the top of its column
    // Only the vertical part changes when multi-line is switched on again, so bottom right becomes
    // top right and not top left.
    grid.SetDefaultCellsAlignment(caBottomRight);
    grid.SetDefaultMultiLineCells(true);
    EXPECT_EQ(grid.DefaultCellsAlignment(), caTopRight);

    // Text flags: word wrap only for multi-line top cells, never a mnemonic.
    EXPECT_EQ(CellTextFlags(caTopLeft, true), int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap));
    EXPECT_EQ(CellTextFlags(caCenter, true), int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine));
    EXPECT_EQ(CellTextFlags(caBottomRight, false), int(Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine));
    // The loop needs the alignment enumerators to stay consecutive from caTopLeft to
    // caBottomRight. With the mnemonic flag Qt would swallow an ampersand in a cell and underline
    // the next letter.
    for (int a = caTopLeft; a <= caBottomRight; ++a)
        EXPECT_FALSE(CellTextFlags(TCellAlignment(a), true) & Qt::TextShowMnemonic);
}

TEST(EmiStringGrid, TitlesCellsAndHeaders)
{
    TEmiStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    // A list longer than the grid is accepted. Reading past the last column gives an empty string,
    // while the surplus row titles are kept and appear once the grid grows to five rows.
    grid.SetColTitles({"", "Hodnota", "Název proměnné", "navíc"});
    grid.SetRowTitles({"", "1", "2", "3", "4"});
    EXPECT_EQ(grid.Cells(1, 0), "Hodnota");
    EXPECT_EQ(grid.Cells(2, 0), "Název proměnné");
    EXPECT_EQ(grid.Cells(0, 2), "2");
    EXPECT_EQ(grid.Cells(3, 0), ""); // beyond the grid
    // Row 0 and column 0 are the headers; the rest is the model.
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.model()->columnCount(), 2);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Hodnota");
    // With one title row and one title column, model sections are one less than grid positions:
    // vertical section 1 is grid row 2.
    EXPECT_EQ(grid.model()->headerData(1, Qt::Vertical).toString(), "2");
    grid.SetCells(2, 1, "TRUE");
    EXPECT_EQ(grid.model()->data(grid.ModelIndex(2, 1)).toString(), "TRUE");
    // Without a title column column 0 is a data column.
    grid.SetFixedCols(0);
    // Column 0 now counts as data, so the model grows from two columns to three and the former row
    // title "1" is read as a cell.
    EXPECT_EQ(grid.model()->columnCount(), 3);
    // Asked relative to the grid, because the grid itself is not shown and isVisible would be
    // false in either case.
    EXPECT_FALSE(grid.verticalHeader()->isVisibleTo(&grid));
    EXPECT_EQ(grid.model()->data(grid.ModelIndex(0, 1)).toString(), "1");
    // More rows keep the titles.
    grid.SetRowCount(5);
    EXPECT_EQ(grid.Cells(0, 4), "4");
}

TEST(EmiStringGrid, TheCellEventDecidesHowACellIsDrawn)
{
    TEmiStringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.SetFixedCols(0);
    grid.resize(300, 200);
    grid.SetCells(0, 1, "A & B");
    grid.SetDefaultMultiLineCells(true);
    QList<QPair<int, int>> asked;
    // The look arrives by reference, preset with the grid's defaults, and the handler changes what
    // it wants to differ. The row comes early in the parameter list and the column last, whereas
    // the recorded pairs are column, row.
    grid.OnGetCellColor = [&](TEmiStringGrid *g, int row, TCanvasFont &font, QBrush &brush, bool &multiLine,
                              TCellAlignment &alignment, TGridDrawState, int col) {
        EXPECT_EQ(g, &grid);
        asked.append({col, row});
        if (row == 1 && col == 0) {
            brush = QBrush(QColor(0, 255, 255));
            font.color = QColor(0, 0, 128);
            font.font.setBold(true);
            // multiLine stays at the default of true here; CellLook has to clear it after the
            // event because of this alignment.
            alignment = caMiddleRight;
        } else if (row == 2) {
            multiLine = false;
        }
    };
    const TCellLook look = grid.CellLook(0, 1, {});
    EXPECT_EQ(look.brush.color(), QColor(0, 255, 255));
    EXPECT_EQ(look.font.color, QColor(0, 0, 128));
    EXPECT_TRUE(look.font.font.bold());
    EXPECT_EQ(look.alignment, caMiddleRight);
    EXPECT_FALSE(look.multiLine); // only the top alignments are multi-line
    EXPECT_TRUE(grid.CellLook(1, 1, {}).multiLine);
    EXPECT_FALSE(grid.CellLook(1, 2, {}).multiLine);
    // One question per CellLook call: three calls, three entries.
    EXPECT_EQ(asked.size(), 3);

    // Painted: the whole cell in the brush, the text inside it.
    grid.show();
    // The image has the viewport's size, so the coordinates from visualRect are also its pixel
    // coordinates.
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    grid.viewport()->render(&image);
    const QRect cell = grid.visualRect(grid.ModelIndex(0, 1));
    EXPECT_EQ(image.pixelColor(cell.topLeft() + QPoint(1, 1)), QColor(0, 255, 255));
    EXPECT_EQ(image.pixelColor(cell.bottomRight() - QPoint(1, 1)), QColor(0, 255, 255));
    // Text is recognised by colour alone: a pixel in the cell that differs from the brush is
    // enough.
    bool text = false;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            text |= image.pixelColor(x, y) != QColor(0, 255, 255);
    EXPECT_TRUE(text);
    // Default drawing off: the plain grid draws, the event is not asked.
    asked.clear();
    grid.SetDefaultDrawing(false);
    grid.viewport()->render(&image);
    EXPECT_TRUE(asked.isEmpty());
}

// The first two numbers are the version, the third is the release and the whole remainder is the
// build, so 10.20.30.40.50 gives 10.20, 30 and 40.50. Parts that are absent come out empty.
TEST(AboutDialog, FileVersionParts)
{
    struct Case {
        const char *text;
        const char *version, *release, *build;
    } cases[] = {
        {"2.1.7.154", "2.1", "7", "154"},
        {"2.1.7", "2.1", "7", ""},
        {"2.1", "2.1", "", ""},
        {"", "", "", ""},
        {"10.20.30.40.50", "10.20", "30", "40.50"},
    };
    for (const Case &c : cases) {
        const TFileVersionParts p = SplitFileVersion(c.text);
        EXPECT_EQ(p.version, c.version) << c.text;
        EXPECT_EQ(p.release, c.release) << c.text;
        EXPECT_EQ(p.build, c.build) << c.text;
    }
}

// The values come from the running program's own file, wherever the
// current folder is (and whatever "Norvik.exe" may lie there).
TEST(AboutDialog, ShowsTheRunningProgramsVersionBlock)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QFile fake(elsewhere.filePath("Norvik.exe"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a program");
    fake.close();
    const QString before = QDir::currentPath();
    // The constructor fills the labels, so the current folder is changed just around it. It is
    // restored at once because the temporary folder is deleted at the end of the test.
    QDir::setCurrent(elsewhere.path());
    TDlg_About about;
    QDir::setCurrent(before);
    EXPECT_EQ(about.windowTitle(), "O programu ...");
    // These texts have to match the version block built into the test program; 2.1, 7 and 154 are
    // its file version split into parts.
    EXPECT_EQ(about.LAB_About_Nazev->text(), "Norvik");
    EXPECT_EQ(about.LAB_About_Info->text(), "Ladění PLC");
    EXPECT_EQ(about.LAB_About_Verze->text(), "2.1");
    EXPECT_EQ(about.LAB_About_Release->text(), "7");
    EXPECT_EQ(about.LAB_About_Build->text(), "154");
    EXPECT_EQ(about.LAB_About_ZeDne->text(), "7.3.2008");
    EXPECT_EQ(about.LAB_About_Autor->text(), "Jan Novák");
    EXPECT_EQ(about.LAB_About_Firma->text(), "Kavor s.r.o.");
    EXPECT_EQ(about.LAB_About_Adresa->text(), "Brno");
    EXPECT_EQ(about.LAB_About_Telefon->text(), "+420 500 600 700");
    EXPECT_EQ(about.LAB_About_Web->text(), "https://www.kavor.cz");
    EXPECT_EQ(about.LAB_About_EMail->text(), "podpora@kavor.cz");
    EXPECT_TRUE(about.LAB_About_EMail->font().underline());
    int changes = 0;
    about.ShowChanges = [&] { ++changes; };
    about.XiButton1->click();
    EXPECT_EQ(changes, 1);
    // A file without a version block shows nothing.
    TDlg_About empty(elsewhere.filePath("Norvik.exe"));
    // The file exists but is plain text. The labels must stay empty and not fall back to the
    // running program's values.
    EXPECT_EQ(empty.LAB_About_Nazev->text(), "");
    EXPECT_EQ(empty.LAB_About_Verze->text(), "");
}

TEST(ChangesDialog, TheChangeFileBesideTheProgram)
{
    kavor::test::TempProgramDir dir;
    {
        // No change file has been written yet; that gives an empty text and no error message.
        TDlg_Changes missing;
        EXPECT_TRUE(missing.RichEdit1->document()->isEmpty());
    }
    // The two hexadecimal escapes are bytes in the code page named by ansicpg1250, where e8 is č
    // and ed is í. The paragraph mark becomes the line break expected below.
    dir.writeFile("Norvik.rtf", "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\b Verze 2.1\\b0\\par Opraveno \\'e8ten\\'ed.}");
    TDlg_Changes changes;
    EXPECT_TRUE(changes.RichEdit1->isReadOnly());
    EXPECT_EQ(changes.RichEdit1->toPlainText(), "Verze 2.1\nOpraveno čtení.");
    // A damaged file says why instead of showing part of it.
    dir.writeFile("Norvik.rtf", "{\\rtf1 Neuzavřený soubor");
    // FormCreate reads the file again, so the same dialog shows the new state. The group opened in
    // this file is not closed, and the reason follows the fixed prefix.
    changes.FormCreate();
    EXPECT_TRUE(changes.RichEdit1->toPlainText().startsWith("Seznam novinek nelze zobrazit: "));
}

} // namespace
} // namespace norvik

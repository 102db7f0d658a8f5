/*
 * Shows one module of the listing in a code grid, with a narrow grid at its left for the values of
 * the same rows. IncludesChange turns the chosen module and the two fold buttons into shown_, the
 * listing rows on view, and both grids read their texts through it as they draw. Values come from
 * the debug session's memory image, and GetVisibleVariables gathers the variables those rows need.
 * Scrolling and the current row are kept equal in the two grids. Breakpoints, run to cursor and
 * the program counter go from a row's address to the debug session.
 */
#include "debugger/ui/Frm_DbgWin.h"

#include "debugger/plc/NorvikSession.h"
#include "debugger/plc/ViewLst.h"
#include "debugger/ui/Hlavni.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace norvik {

namespace {

// Column numbers are used as plain numbers throughout: a click in code column 0 switches a
// breakpoint, columns 3 to 5 hold the parameters, and 6 the comment or include text. Value columns
// 0 to 2 belong to code columns 3 to 5, and value column 3 shows the bookmark digit.
constexpr int CodeColumns = 7;
constexpr int ValueColumns = 4;
const int CodeWidths[CodeColumns] = {13, 74, 61, 106, 106, 95, 147};
const int ValueWidths[ValueColumns] = {60, 60, 60, 12};

// The class library's named colours.
const QColor clBlue(0, 0, 255), clRed(255, 0, 0), clLime(0, 255, 0), clAqua(0, 255, 255), clGreen(0, 128, 0),
    clNavy(0, 0, 128), clMaroon(128, 0, 0), clWhite(255, 255, 255),
    clSkyBlue(0xA6, 0xCA, 0xF0), clIncludeBold(255, 128, 64);

// The nine characters of '#include ' fill positions 0 to 8, so a quote at position 9 marks an
// include written with a quoted name.
bool isFoldedInclude(const QString &text) { return text.startsWith(u'#') && text.size() > 9 && text[9] == u'"'; }

// The style's pictures, made once: every window has the same.
QIcon standardIcon(const QStyle *style, QStyle::StandardPixmap which)
{
    // The key is the picture alone, so the style of the first call decides the icon for later
    // windows too.
    static QHash<int, QIcon> icons;
    auto it = icons.find(int(which));
    if (it == icons.end())
        it = icons.insert(int(which), style->standardIcon(which));
    return *it;
}

} // namespace

// A grid's cells: the model's rows through the shown rows.
class TFrm_DbgWin::TCells : public IGridCells {
public:
    using TText = QString (TFrm_DbgWin::*)(int col, int row) const;
    // One class serves both grids: the member pointer selects CodeText or ValueText. Just the
    // reference and the pointer are stored, which is why the window can create these objects while
    // it is still being constructed.
    TCells(const TFrm_DbgWin &w, TText text) : w_(w), text_(text) {}
    int DataRowCount() const override { return int(w_.shown_.rows.size()); }
    QString Cell(int col, int row) const override { return (w_.*text_)(col, row); }

private:
    const TFrm_DbgWin &w_;
    TText text_;
};

QStringList TFrm_DbgWin::VarTitles()
{
    return {QStringLiteral("Parametr1"), QStringLiteral("Parametr2"), QStringLiteral("Parametr3"), QString()};
}

TFrm_DbgWin::TFrm_DbgWin(int slot, THlavni &main, TFrm_ViewLst &model, QWidget *parent)
    : QWidget(parent), slot_(slot), main_(main), model_(model), codeCells_(std::make_unique<TCells>(*this, &TFrm_DbgWin::CodeText)),
      valueCells_(std::make_unique<TCells>(*this, &TFrm_DbgWin::ValueText))
{
    setObjectName(QStringLiteral("Frm_DbgWin_%1").arg(slot + 1));
    setWindowTitle(QStringLiteral("Ladící okno č. %1").arg(slot + 1));
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The tool strip.
    auto *strip = new QWidget(this);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 2, 2, 2);
    auto button = [&](const char *name, const QString &text, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(strip);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(standardIcon(style(), icon));
        b->setAutoRaise(true);
        return b;
    };
    GoBack_Butt = button("GoBack_Butt", QStringLiteral("Zpět"), QStyle::SP_ArrowBack);
    GoForward_Butt = button("GoForward_Butt", QStringLiteral("Vpřed"), QStyle::SP_ArrowForward);
    GoBack_Butt->setEnabled(false);
    GoForward_Butt->setEnabled(false);
    GoBack_Butt->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    GoForward_Butt->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *label = new QLabel(QStringLiteral("Modul:"), strip);
    Includes = new QComboBox(strip);
    Includes->setObjectName(QStringLiteral("Includes"));
    Includes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ShowMACRO_BUTT = button("ShowMACRO_BUTT", QStringLiteral("Zobrazovat obsah MAKER"), QStyle::SP_FileDialogListView);
    ShowINCs_BUTT =
        button("ShowINCs_BUTT", QStringLiteral("Zobrazovat obsah vnořených INCLUDE"), QStyle::SP_FileDialogDetailedView);
    // Checked before the toggled signals are connected, so this does not build rows while no
    // module is set.
    for (QToolButton *b : {ShowMACRO_BUTT, ShowINCs_BUTT}) {
        b->setCheckable(true);
        b->setChecked(true);
    }
    stripLayout->addWidget(GoBack_Butt);
    stripLayout->addWidget(GoForward_Butt);
    stripLayout->addWidget(label);
    stripLayout->addWidget(Includes, 1);
    stripLayout->addSpacing(5);
    stripLayout->addWidget(ShowMACRO_BUTT);
    stripLayout->addWidget(ShowINCs_BUTT);

    // The grids.
    auto grid = [&](const char *name, int cols, const QStringList &titles, const int *widths) {
        auto *g = new TEmiStringGrid(this);
        g->setObjectName(QString::fromLatin1(name));
        g->SetFixedCols(0);
        g->SetFixedRows(1);
        g->SetColCount(cols);
        g->SetColTitles(titles);
        for (int c = 0; c < cols; ++c)
            g->setColumnWidth(c, widths[c]);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        g->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        g->setMouseTracking(true);
        g->SetCellLines(true);
        // The filter goes on both objects because wheel and tooltip events reach the viewport,
        // while keys go to the grid, which has the focus.
        g->viewport()->installEventFilter(this);
        g->installEventFilter(this);
        return g;
    };
    VarView = grid("VarView", ValueColumns, VarTitles(), ValueWidths);
    CodeView = grid("CodeView", CodeColumns, ListingCodeTitles(), CodeWidths);
    VarView->SetCellSource(valueCells_.get());
    CodeView->SetCellSource(codeCells_.get());
    CodeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    CodeView->horizontalHeader()->setStretchLastSection(true);
    VarView->setSelectionBehavior(QAbstractItemView::SelectRows);
    VarView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VarView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Equal rows, whatever each grid's header makes of its height.
    CodeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The four columns take 60 + 60 + 60 + 12 = 192 of these pixels.
    VarView->setFixedWidth(195);
    CodeView->OnGetCellColor = [this](TEmiStringGrid *, int row, TCanvasFont &font, QBrush &brush, bool &,
                                      TCellAlignment &, TGridDrawState state, int col) {
        codeColor(row, font, brush, state, col);
    };
    VarView->OnGetCellColor = [this](TEmiStringGrid *, int row, TCanvasFont &font, QBrush &brush, bool &,
                                     TCellAlignment &, TGridDrawState state, int col) {
        varColor(row, font, brush, state, col);
    };

    auto *grids = new QHBoxLayout;
    grids->setContentsMargins(0, 0, 0, 0);
    grids->setSpacing(0);
    auto *varColumn = new QVBoxLayout;
    varColumn->setContentsMargins(0, 0, 0, 0);
    varColumn->setSpacing(0);
    varColumn->addWidget(VarView, 1);
    // Leaves below the value grid the height of the code grid's horizontal scroll bar. Without it
    // the value grid would show more rows, its scroll range would end earlier and the last rows
    // would no longer stand side by side.
    varColumn->addSpacing(CodeView->horizontalScrollBar()->sizeHint().height());
    grids->addLayout(varColumn);
    grids->addWidget(CodeView, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addLayout(grids, 1);

    // The grids move together.
    connect(CodeView->verticalScrollBar(), &QScrollBar::valueChanged, VarView->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(CodeView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (syncing_ || !current.isValid())
                    return;
                // SetRow on the other grid raises that grid's own currentRowChanged; the flag
                // stops it from calling back here.
                syncing_ = true;
                VarView->SetRow(CodeView->GridRow(current));
                // Making a row current can scroll the value grid by itself, so its position is
                // copied from the code grid again. The code grid leads in both handlers.
                VarView->verticalScrollBar()->setValue(CodeView->verticalScrollBar()->value());
                syncing_ = false;
            });
    connect(VarView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (syncing_ || !current.isValid())
                    return;
                syncing_ = true;
                CodeView->SetRow(VarView->GridRow(current));
                VarView->verticalScrollBar()->setValue(CodeView->verticalScrollBar()->value());
                syncing_ = false;
            });
    connect(CodeView, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (CodeView->GridCol(index) == 0)
            AddRemBreak(CodeView->GridRow(index));
    });
    connect(CodeView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const int col = CodeView->GridCol(index);
        const int row = CodeView->GridRow(index);
        if (col >= 3 && col <= 5)
            ChangeVal(col, row);
        else if (col == 6)
            foldedIncludeClicked(row);
    });
    connect(CodeView->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int col) {
        // Fits the column to its widest text by measuring each shown row, the title row excepted.
        // A widest text of 80 pixels gives 80 + 1 + 6 = 87, and an empty column gets 5 + 1 + 6 =
        // 12.
        int widest = 0;
        const QFontMetrics fm(CodeView->font());
        for (int r = 1; r < CodeView->RowCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(CodeText(col, r)));
        CodeView->setColumnWidth(col, std::clamp(widest, 5, 65535) + 1 + 6);
    });
    CodeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CodeView, &QWidget::customContextMenuRequested, this, &TFrm_DbgWin::popupAt);
    // activated comes from the user's choice and not from setCurrentIndex, so code that changes
    // the module has to call IncludesChange itself, as SelectModuleIndex and SetModules do.
    connect(Includes, &QComboBox::activated, this, [this](int) { IncludesChange(); });
    connect(ShowMACRO_BUTT, &QToolButton::toggled, this, [this] { IncludesChange(); });
    connect(ShowINCs_BUTT, &QToolButton::toggled, this, [this] { IncludesChange(); });
    connect(GoBack_Butt, &QToolButton::clicked, this, &TFrm_DbgWin::GoBack);
    connect(GoForward_Butt, &QToolButton::clicked, this, &TFrm_DbgWin::GoForward);

    // Bookmarks: Ctrl+Shift+digit sets, Ctrl+digit goes.
    for (int n = 0; n < 10; ++n) {
        const QString caption = QStringLiteral("Záložka %1").arg(n);
        BM_CS[size_t(n)] = new QAction(caption, this);
        BM_CS[size_t(n)]->setObjectName(QStringLiteral("BM_CS%1").arg(n));
        BM_CS[size_t(n)]->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key(Qt::Key_0 + n)));
        BM_C[size_t(n)] = new QAction(caption, this);
        BM_C[size_t(n)]->setObjectName(QStringLiteral("BM_C%1").arg(n));
        BM_C[size_t(n)]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + n)));
        for (QAction *a : {BM_CS[size_t(n)], BM_C[size_t(n)]}) {
            a->setProperty("Tag", n);
            // Every listing window has the same twenty shortcuts. Limiting them to the window with
            // the focus and its children keeps them from being ambiguous when several are open.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        connect(BM_CS[size_t(n)], &QAction::triggered, this, [this, n] { SetBookmark(n); });
        connect(BM_C[size_t(n)], &QAction::triggered, this, [this, n] { GoToBookmark(n); });
    }
    // Needs the bookmark actions made above, because it puts the same action objects into its
    // submenus.
    buildPopup();
    PopupAddVariablesToWatch = new QMenu(this);
    PopupAddVariablesToWatch->setObjectName(QStringLiteral("PopupAddVariablesToWatch"));
}

// The cell sources are members and are destroyed before the base class deletes the child grids.
// Taking them away here keeps the grids from holding pointers to freed objects.
TFrm_DbgWin::~TFrm_DbgWin()
{
    CodeView->SetCellSource(nullptr);
    VarView->SetCellSource(nullptr);
}

void TFrm_DbgWin::buildPopup()
{
    PopupMenu_CodeView = new QMenu(this);
    PopupMenu_CodeView->setObjectName(QStringLiteral("PopupMenu_CodeView"));
    AddToWatchItem = PopupMenu_CodeView->addAction(QStringLiteral("Přidat do sledovacího okna"));
    AddToGraphItem = PopupMenu_CodeView->addAction(QStringLiteral("Přidat do grafů"));
    ChangeValueItem = PopupMenu_CodeView->addAction(QStringLiteral("Změnit hodnotu"));
    connect(AddToWatchItem, &QAction::triggered, this, [this] {
        // The menu items carry no cell. The cell is looked up when the item is triggered, from the
        // point popupAt stored, in the viewport's coordinates.
        const QModelIndex i = CodeView->indexAt(popupPoint_);
        if (i.isValid() && main_.AddToWatch)
            main_.AddToWatch(keyAt(CodeView->GridCol(i), CodeView->GridRow(i)),
                             CodeText(CodeView->GridCol(i), CodeView->GridRow(i)));
    });
    connect(AddToGraphItem, &QAction::triggered, this, [this] {
        const QModelIndex i = CodeView->indexAt(popupPoint_);
        if (i.isValid() && main_.AddTrendVariable)
            main_.AddTrendVariable(keyAt(CodeView->GridCol(i), CodeView->GridRow(i)),
                                   CodeText(CodeView->GridCol(i), CodeView->GridRow(i)));
    });
    connect(ChangeValueItem, &QAction::triggered, this, [this] {
        const QModelIndex i = CodeView->indexAt(popupPoint_);
        if (i.isValid())
            ChangeVal(CodeView->GridCol(i), CodeView->GridRow(i));
    });
    PopupMenu_CodeView->addSeparator();
    auto add = [this](const char *name) {
        // The run and debug items are the main form's own actions, so their state is shared with
        // its menus. A name the main form does not know is left out of the menu.
        if (QAction *a = main_.Action(QString::fromLatin1(name)))
            PopupMenu_CodeView->addAction(a);
    };
    for (const char *name : {"Menu_DBG_PLC_Run", "Menu_DBG_PLC_Pause", "Menu_DBG_PLC_Stop"})
        add(name);
    PopupMenu_CodeView->addSeparator();
    for (const char *name : {"Menu_DBG_PLC_StepInto", "Menu_DBG_PLC_Step", "Menu_DBG_PLC_RunToCursor", "Menu_DBG_PLC_Set_PC"})
        add(name);
    PopupMenu_CodeView->addSeparator();
    add("Menu_Dbg_Inp_On");
    add("Menu_Dbg_Out_On");
    PopupMenu_CodeView->addSeparator();
    add("Menu_DBG_Breaks_Switch");
    add("Menu_DBG_AddRemBreak");
    PopupMenu_CodeView->addSeparator();
    QMenu *set = PopupMenu_CodeView->addMenu(QStringLiteral("Vytvořit záložku"));
    QMenu *go = PopupMenu_CodeView->addMenu(QStringLiteral("Jít na záložku"));
    for (int n = 0; n < 10; ++n) {
        set->addAction(BM_CS[size_t(n)]);
        go->addAction(BM_C[size_t(n)]);
    }
}

// ---- cells --------------------------------------------------------------------

const TListingRow *TFrm_DbgWin::rowAt(int gridRow) const
{
    // ModelRow uses 0 for no row, so element 0 of the listing's rows is not handed out. The
    // pointer goes into the model's listing and should not be kept after the listing changes.
    const int m = ModelRow(gridRow);
    return m > 0 ? &model_.Listing().rows[size_t(m)] : nullptr;
}

// Maps a grid row to a listing row. Grid row 0 is the title, so the first data row is
// shown_.rows[0]: with the rows 5 and 9 shown, grid row 2 gives 9. The check against RowCount also
// covers a listing that became shorter after shown_ was built. 0 means no row.
int TFrm_DbgWin::ModelRow(int gridRow) const
{
    if (gridRow < 1 || gridRow > int(shown_.rows.size()))
        return 0;
    const int m = shown_.rows[size_t(gridRow - 1)];
    return m > 0 && m <= model_.Listing().RowCount() ? m : 0;
}

QString TFrm_DbgWin::CodeText(int col, int row) const
{
    const int m = ModelRow(row);
    if (m == 0 || col < 0 || col >= CodeColumns)
        return {};
    // A folded row shows a replacement text in the last column. These texts are filed by position
    // in shown_, which starts at 0, hence row - 1.
    if (col == 6) {
        const auto folded = shown_.comments.constFind(row - 1);
        if (folded != shown_.comments.constEnd())
            return *folded;
    }
    return model_.Listing().Code(m, col).toString();
}

QString TFrm_DbgWin::keyAt(int col, int row) const
{
    // Code column 4 and value column 1 both give parameter 1. Code columns 0 to 2 look like value
    // columns here, so CodeHint and popupAt test for 3 to 5 before they ask for a key.
    const int c = col >= 3 && col <= 5 ? col - 3 : col; // a code column, or a value column
    const int m = ModelRow(row);
    if (m == 0 || c < 0 || c > 2)
        return {};
    return model_.Listing().Key(m, c).toString();
}

// Takes a value column. The limits are found by the parameter's text, which stands three columns
// further on in the code grid.
std::optional<TRealLimits> TFrm_DbgWin::limitsAt(int col, int row) const
{
    return model_.RealLimitsFor(CodeText(3 + col, row));
}

// The text of a value cell, worked out anew at each call. Column 3 gives the bookmark digit. A
// parameter without a key shows the text stored in the listing, one whose key does not parse shows
// nothing, and the others are formatted from the memory image.
QString TFrm_DbgWin::ValueText(int col, int row) const
{
    const int m = ModelRow(row);
    if (m == 0)
        return {};
    if (col == 3) {
        const auto b = bookmarks_.constFind(row);
        return b == bookmarks_.constEnd() ? QString() : QString::number(*b);
    }
    if (col < 0 || col > 2)
        return {};
    const TListing &listing = model_.Listing();
    if (listing.Key(m, col).isEmpty())
        return listing.Value(m, col).toString();
    const auto key = ParseVariableKey(listing.Key(m, col));
    if (!key)
        return {};
    std::optional<TRealLimits> limits;
    // Limits are looked up just for these variables and while real values are switched on; without
    // limits the value is formatted with a null pointer in their place.
    const bool wordLike = key->letter != u'B' && key->letter != u'D' && key->letter != u'T' && key->letter != u'L';
    if (wordLike && main_.RealValuesShown())
        limits = limitsAt(col, row);
    return VariableValueText(*key, model_.Debug().Memory(), limits ? &*limits : nullptr);
}

int TFrm_DbgWin::Bookmark(int row) const { return bookmarks_.value(row, -1); }

namespace {

// "R:" and the real value of a word under its limits.
QString realLine(const TMemoryImage &memory, const QString &key, const TRealLimits &limits)
{
    const auto k = ParseVariableKey(key);
    if (!k)
        return {};
    const auto word = memory.Word(k->word);
    if (!word)
        return {};
    return QStringLiteral("R:") + RealValueNumber(*word, limits);
}

} // namespace

// The hint over a value names the parameter. For a W key the real value is added on a second line,
// but not while the cell itself already shows real values.
QString TFrm_DbgWin::ValueHint(int col, int row) const
{
    if (col < 0 || col > 2 || !rowAt(row))
        return {};
    QString hint = CodeText(3 + col, row);
    const QString key = keyAt(col, row);
    if (key.startsWith(u'W') && !main_.RealValuesShown())
        if (const auto limits = limitsAt(col, row))
            hint += u'\n' + realLine(model_.Debug().Memory(), key, *limits);
    return hint;
}

// The counterpart for the code grid, where the name is on view and the value is the news. With
// real values on, the value text already is the real one and gets the "R:" in front; otherwise the
// line with the real value follows when limits exist.
QString TFrm_DbgWin::CodeHint(int col, int row) const
{
    if (col < 3 || col > 5 || !rowAt(row))
        return {};
    const QString value = ValueText(col - 3, row);
    const QString key = keyAt(col, row);
    if (!key.startsWith(u'W'))
        return value;
    if (main_.RealValuesShown())
        return QStringLiteral("R:") + value;
    if (const auto limits = limitsAt(col - 3, row))
        return value + u'\n' + realLine(model_.Debug().Memory(), key, *limits);
    return value;
}

bool TFrm_DbgWin::rowHasAddress(int row, int address) const
{
    const TListingRow *r = rowAt(row);
    // Rows without an instruction match no address.
    return r && r->HasInstruction() && address >= 0 && r->address == address;
}

// Called for each code cell as it is drawn, after the grid has set its default look. The order of
// the tests matters, because a later brush replaces an earlier one.
void TFrm_DbgWin::codeColor(int row, TCanvasFont &font, QBrush &brush, TGridDrawState state, int col) const
{
    const TListingRow *r = rowAt(row);
    if (!r)
        return;
    const TDebugSession &debug = model_.Debug();
    if (col == 0) {
        if (r->HasInstruction()) {
            font.color = clBlue;
            font.font.setBold(true);
        }
        if (r->HasInstruction() && debug.Breakpoints().contains(r->address))
            brush = clRed;
        // Tested after the breakpoint, so a row that is both shows lime. Column 0 returns below
        // and does not take the program counter's colour.
        if (rowHasAddress(row, debug.RunToTarget()))
            brush = clLime;
        return;
    }
    bool pcOk = false;
    // lastPc_ is kept as text; an empty one does not convert, and no row is marked.
    const int pc = lastPc_.toInt(&pcOk);
    if (pcOk && rowHasAddress(row, pc))
        brush = clAqua;
    const QString text = CodeText(col, row);
    if (col == 2)
        font.color = clBlue;
    static const QStringList words3 = {"TRUE", "FALSE", "LT", "GT", "EQ"};
    static const QStringList words45 = {"TIMSEC", "TIMMSEC", "TIMMIN", "CTYRI_MA"};
    // The comparison ignores case, and the words count just in these columns: "true" is red in
    // column 3 but not in column 4.
    if ((col == 3 && words3.contains(text.toUpper())) || ((col == 4 || col == 5) && words45.contains(text.toUpper())))
        font.color = clRed;
    if (col == 6) {
        if (r->marker != TMacroMarker::None)
            brush = clSkyBlue;
        if (text.startsWith(u';')) {
            font.color = clGreen;
        } else if (text.startsWith(u'#')) {
            if (text.size() >= 10 && text[9] == u'"') {
                font.font.setBold(true);
                font.color = clIncludeBold;
            } else {
                font.color = clNavy;
            }
        } else if (text.startsWith(u'@')) {
            font.font.setBold(true);
            font.color = clBlue;
        }
    }
    // A selected row's brush is already the palette's highlight colour.
    (void)state;
    // Runs last on purpose. On a coloured background, be it the program counter, a marker or the
    // selection, the font colour is replaced by one chosen for that background, so the blue, red
    // and green set above appear on the plain background alone. Bold stays.
    if (brush.color() != CodeView->GridColor())
        font.color = FontColorOnBackground(brush.color());
}

void TFrm_DbgWin::varColor(int row, TCanvasFont &font, QBrush &brush, TGridDrawState state, int col) const
{
    (void)state;
    if (!rowAt(row))
        return;
    if (col == 3) {
        if (bookmarks_.contains(row)) {
            brush = clMaroon;
            font.color = clWhite;
        }
        return;
    }
    // The look depends on the text shown and on whether the cell has a variable key, so a fixed
    // text and a live value can differ.
    const TValueLook look = ValueTextLook(ValueText(col, row), !keyAt(col, row).isEmpty(), font.color);
    font.color = look.color;
    if (look.bold)
        font.font.setBold(true);
    if (brush.color() != VarView->GridColor())
        font.color = FontColorOnBackground(brush.color());
}

// ---- modules and rows -----------------------------------------------------------

void TFrm_DbgWin::SetModules(const QStringList &names, const QStringList &ranges, const QString &select)
{
    // The two lists run in parallel: the index in the combo box picks the range in IncludesChange.
    // Both are replaced before the box is filled.
    moduleNames_ = names;
    moduleRanges_ = ranges;
    Includes->blockSignals(true);
    Includes->clear();
    Includes->addItems(names);
    // A name that is not in the list gives -1, and the first module is chosen instead.
    Includes->setCurrentIndex(std::max<qsizetype>(0, names.indexOf(select)));
    Includes->blockSignals(false);
    IncludesChange();
}

QString TFrm_DbgWin::SelectedModule() const { return Includes->currentText(); }

int TFrm_DbgWin::ModuleIndex() const { return Includes->currentIndex(); }

void TFrm_DbgWin::SelectModuleIndex(int index)
{
    if (index < 0 || index >= Includes->count())
        return;
    Includes->setCurrentIndex(index);
    IncludesChange();
}

// Rebuilds the window's rows for the module and the fold buttons. It runs on a module choice, on
// either button and after SetModules, and it replaces shown_, on which every grid row number
// depends. A range that does not parse leaves the grids empty.
void TFrm_DbgWin::IncludesChange()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int index = Includes->currentIndex();
    const auto range = ParseModuleRange(moduleRanges_.value(index));
    shown_ = range ? BuildShownRows(model_.Listing(), range->first, range->second, ShowMACRO_BUTT->isChecked(),
                                    ShowINCs_BUTT->isChecked())
                   : TShownRows();
    // Bookmarks are filed by grid row, and after a rebuild the same number may mean another line.
    bookmarks_.clear();
    // The grids are told after shown_ is complete, because the reset makes them ask for the new
    // row count.
    CodeView->SourceReset();
    VarView->SourceReset();
    if (main_.ActiveListingWindow() == this)
        emit Activated(this);
    // A new module cuts off the forward part and is added at the end: with modules 0, 3, 5 and
    // position 1, choosing 7 gives 0, 3, 7 and position 2. A fold change or a step through the
    // history finds its own index at the position and adds nothing.
    if (index >= 0 && (historyPos_ < 0 || history_.value(historyPos_) != index)) {
        history_ = history_.mid(0, historyPos_ + 1);
        history_.append(index);
        historyPos_ = int(history_.size()) - 1;
    }
    updateHistoryButtons();
    QApplication::restoreOverrideCursor();
}

void TFrm_DbgWin::ClearHistory()
{
    history_.clear();
    historyPos_ = -1;
    updateHistoryButtons();
}

void TFrm_DbgWin::updateHistoryButtons()
{
    GoBack_Butt->setEnabled(historyPos_ > 0);
    GoForward_Butt->setEnabled(historyPos_ >= 0 && historyPos_ < history_.size() - 1);
}

void TFrm_DbgWin::GoBack()
{
    if (historyPos_ <= 0)
        return;
    // The position moves before the module is selected. IncludesChange then sees the module
    // already at that position; in the other order it would record the step as a new visit and
    // lose the forward part. GoForward relies on the same order.
    --historyPos_;
    SelectModuleIndex(history_[historyPos_]);
}

void TFrm_DbgWin::GoForward()
{
    if (historyPos_ < 0 || historyPos_ >= history_.size() - 1)
        return;
    ++historyPos_;
    SelectModuleIndex(history_[historyPos_]);
}

QList<int> TFrm_DbgWin::ColumnWidths() const
{
    QList<int> widths;
    for (int c = 0; c < CodeColumns; ++c)
        widths.append(CodeView->columnWidth(c));
    return widths;
}

void TFrm_DbgWin::SetColumnWidths(const QList<int> &widths)
{
    // A shorter list leaves the remaining columns alone, and a width of 0 or less is passed over,
    // so no column is hidden by it.
    for (int c = 0; c < CodeColumns && c < widths.size(); ++c)
        if (widths[c] > 0)
            CodeView->setColumnWidth(c, widths[c]);
}

TMdiChildLayout TFrm_DbgWin::Layout() const
{
    TMdiChildLayout l;
    l.module = SelectedModule();
    // The parent widget is the frame that is moved and maximised; the window itself stands in when
    // it has no parent.
    const QWidget *frame = parentWidget() ? parentWidget() : this;
    l.state = frame->isMaximized() ? 2 : frame->isMinimized() ? 1 : 0;
    const bool normal = !frame->isMaximized() && !frame->isMinimized();
    // A maximised or minimised frame has no useful geometry, so the last normal one, remembered by
    // eventFilter, is stored. If none was seen yet, the present geometry has to do.
    const QRect bounds = normal || !normalBounds_.isValid() ? frame->geometry() : normalBounds_;
    l.left = bounds.x();
    l.top = bounds.y();
    l.height = bounds.height();
    l.width = bounds.width();
    const QList<int> widths = ColumnWidths();
    for (int c = 0; c < CodeColumns; ++c)
        l.columnWidths[size_t(c)] = widths[c];
    l.showIncs = ShowINCs_BUTT->isChecked();
    l.showMacro = ShowMACRO_BUTT->isChecked();
    // Without a current row CurrentRow is -1, and row 1 is stored.
    l.row = std::max(CurrentRow(), 1);
    return l;
}

void TFrm_DbgWin::RestoreLayout(const TMdiChildLayout &layout, bool maximise)
{
    QWidget *frame = parentWidget() ? parentWidget() : this;
    if (maximise) {
        frame->showMaximized();
    } else {
        const QRect g = frame->geometry();
        // Each missing value keeps what the frame has now.
        frame->setGeometry(layout.left.value_or(g.x()), layout.top.value_or(g.y()), layout.width.value_or(g.width()),
                           layout.height.value_or(g.height()));
    }
    for (int c = 0; c < CodeColumns; ++c)
        if (const auto w = layout.columnWidths[size_t(c)]; w && *w > 0)
            CodeView->setColumnWidth(c, *w);
    // Setting the two buttons would rebuild the rows up to twice. Their signals are blocked, and
    // one rebuild follows if a fold differs. The comparison must come before setChecked, which
    // would make both sides equal.
    const QSignalBlocker blockMacro(ShowMACRO_BUTT), blockIncs(ShowINCs_BUTT);
    const bool folds = ShowINCs_BUTT->isChecked() != layout.showIncs || ShowMACRO_BUTT->isChecked() != layout.showMacro;
    ShowINCs_BUTT->setChecked(layout.showIncs);
    ShowMACRO_BUTT->setChecked(layout.showMacro);
    // The rows were built with the module; again only for other folds.
    if (folds)
        IncludesChange();
    // Comes after the rebuild, because the folds decide how many rows there are and which line a
    // row number means.
    if (layout.row && *layout.row >= 1 && *layout.row < CodeView->RowCount())
        SetCurrentRow(*layout.row);
}

int TFrm_DbgWin::CurrentRow() const { return CodeView->Row(); }

void TFrm_DbgWin::SetCurrentRow(int row)
{
    if (row < 1 || row >= CodeView->RowCount())
        return;
    CodeView->SetRow(row);
    VarView->SetRow(row);
}

// ---- values -----------------------------------------------------------------------

void TFrm_DbgWin::GetVisibleVariables(std::set<int> &indexes)
{
    // In direct mode just the rows on view are gathered, otherwise the whole module. With top row
    // 40 and 25 rows that fit, the range is 40 to 65, one more than fit, which covers a row cut
    // off at the bottom.
    int first = 1;
    int last = CodeView->RowCount() - 1;
    if (model_.State().direct) {
        first = CodeView->TopRow();
        last = std::min(last, first + CodeView->VisibleRowCount());
    }
    const TMemoryImage &memory = model_.Debug().Memory();
    const TListing &listing = model_.Listing();
    for (int row = first; row <= last; ++row) {
        const int m = ModelRow(row);
        if (m == 0)
            continue;
        for (int i = 0; i < 3; ++i)
            if (const QStringView key = listing.Key(m, i); !key.isEmpty())
                if (const auto k = ParseVariableKey(key))
                    VariableValueText(*k, memory, nullptr, &indexes);
    }
    // Both grids are told that these rows changed, the code grid as well, although its texts do
    // not contain the values.
    VarView->SourceRowsChanged(first, last);
    CodeView->SourceRowsChanged(first, last);
    refreshHint();
}

void TFrm_DbgWin::refreshHint()
{
    // A hint on show gives the values as they are now.
    if (hintGrid_ && QToolTip::isVisible())
        showHint(hintGrid_, hintPos_, hintGlobal_);
}

void TFrm_DbgWin::RepaintCode()
{
    CodeView->viewport()->update();
    VarView->viewport()->update();
}

// ---- the program counter and addresses ----------------------------------------------

void TFrm_DbgWin::ShowActAddr(const QString &pc)
{
    // An unchanged counter does nothing, so a user who scrolled elsewhere is not pulled back by
    // repeated reports. An empty one removes the mark without moving the current row.
    if (pc == lastPc_)
        return;
    if (!pc.isEmpty())
        ShowAddr(pc);
    lastPc_ = pc;
    RepaintCode();
}

// Makes the row with this address current and scrolls it into view. A text that is not a number,
// or an address outside the shown module, leaves the window as it is.
void TFrm_DbgWin::ShowAddr(const QString &address)
{
    bool ok = false;
    const int a = address.toInt(&ok);
    if (!ok)
        return;
    int firstAddress = -1, lastAddress = -1;
    const int rows = CodeView->RowCount();
    for (int r = 1; r < rows; ++r)
        if (const TListingRow *row = rowAt(r); row && row->HasInstruction()) {
            if (firstAddress < 0)
                firstAddress = row->address;
            lastAddress = row->address;
        }
    // Compares with the first and the last instruction on view, which relies on addresses rising
    // through the module. With 100 and 180 at the ends, 200 is refused without a search.
    if (firstAddress < 0 || a < firstAddress || a > lastAddress)
        return;
    // From the current row to the end, then from the first row: no events
    // are handled meanwhile, so nothing can change the rows under the search.
    const int current = std::max(CurrentRow(), 1);
    int found = -1;
    // Starting at the current row decides between rows with the same address: the current row
    // stays if it matches, otherwise the next one below wins before any above.
    for (int r = current; r < rows && found < 0; ++r)
        if (rowHasAddress(r, a))
            found = r;
    for (int r = 1; r < current && found < 0; ++r)
        if (rowHasAddress(r, a))
            found = r;
    if (found < 0)
        return;
    SetCurrentRow(found);
    // A new top row is set just when ScrollTopFor gives one; otherwise the scroll position stays.
    if (const auto top = ScrollTopFor(found, CodeView->TopRow(), CodeView->VisibleRowCount(), rows))
        CodeView->SetTopRow(*top);
}

void TFrm_DbgWin::RunToCursorActionExecute()
{
    TDebugSession &debug = model_.Debug();
    const TListingRow *r = rowAt(CurrentRow());
    // Needs debugging switched on and a row with an instruction, since a comment or an empty row
    // has no address to run to.
    if (!debug.Actions().dbgSwitch.checked || !r || !r->HasInstruction())
        return;
    debug.SetRunToTarget(r->address);
    debug.QueueRequest(RunToAddressRequest(r->address), true);
    // All listing windows are repainted, because the lime mark follows the session's target and
    // the old one may be on view in another window.
    main_.RepaintListingWindows();
    debug.ForgetLastPoll();
}

void TFrm_DbgWin::SET_PCExecute()
{
    TDebugSession &debug = model_.Debug();
    const TListingRow *r = rowAt(CurrentRow());
    // Unlike running to the cursor, this also requires the program to be paused. The aqua row does
    // not move here; it follows when ShowActAddr receives the new counter.
    if (!debug.Actions().dbgSwitch.checked || !debug.Actions().pause.checked || !r || !r->HasInstruction())
        return;
    debug.QueueRequest(SetProgramCounterRequest(r->address), true);
}

void TFrm_DbgWin::AddRemBreak(int row)
{
    TDebugSession &debug = model_.Debug();
    const TListingRow *r = rowAt(row);
    if (model_.State().deviceKind == DeviceMobr3 || !r || !r->HasInstruction())
        return;
    // Works on its own list, so when the table is full the function returns with the session's
    // breakpoints untouched.
    QList<int> entries = debug.Breakpoints();
    // The namespace is needed because the member function of the same name hides the free function
    // that changes the list.
    if (norvik::AddRemBreak(entries, r->address) == TAddRemResult::Full) {
        CzMessageDlg(QStringLiteral("Nejsou k dispozici další volné breakpointy!\r\nPro přidání dalšího musíte odebrat "
                                    "některý stávající."),
                     CzError, CzOk);
        return;
    }
    // The session must have the new list before the repaint, which reads the red marks from it,
    // and before the table is sent.
    debug.SetBreakpoints(entries);
    main_.RepaintListingWindows();
    debug.SendBreakpointTable();
}

void TFrm_DbgWin::ChangeVal(int col, int row)
{
    const QString key = keyAt(col, row);
    if (key.isEmpty())
        return;
    // A key with L names a place in the program and has no value to change, so the window jumps
    // there: L120 shows address 120.
    if (key.startsWith(u'L')) {
        ShowAddr(key.mid(1));
        return;
    }
    if (main_.ChangeVariable)
        main_.ChangeVariable(key, CodeText(col, row));
}

void TFrm_DbgWin::foldedIncludeClicked(int row)
{
    const QString text = CodeText(6, row);
    if (!isFoldedInclude(text))
        return;
    // Takes the name between the quotes, assuming that the closing quote ends the text. '#include
    // "a.inc"' has 16 characters, so 16 - 11 = 5 are taken from position 10, which gives a.inc.
    const QString name = text.mid(10, text.size() - 11);
    const qsizetype index = moduleNames_.indexOf(name);
    // A module missing from the list has no rows to open, so the user gets a message instead.
    if (index < 0) {
        CzMessageDlg(QStringLiteral("Tento include neobsahuje žádné instrukce, není co zobrazit !"), CzError, CzOk);
        return;
    }
    SelectModuleIndex(int(index));
}

void TFrm_DbgWin::popupAt(const QPoint &pos)
{
    const QModelIndex index = CodeView->indexAt(pos);
    if (!index.isValid())
        return;
    popupPoint_ = pos;
    const int row = CodeView->GridRow(index);
    const int col = CodeView->GridCol(index);
    // The shared menu actions work on the current row, so the row under the mouse is made current
    // before the menu opens.
    SetCurrentRow(row);
    // Outside columns 3 to 5 the key stays empty, which hides the three variable items below. This
    // is what keeps their handlers from calling keyAt with code columns 0 to 2.
    const QString key = col >= 3 && col <= 5 ? keyAt(col, row) : QString();
    const bool bit = key.startsWith(u'B');
    const bool analog = key.startsWith(u'D') || key.startsWith(u'T') || key.startsWith(u'W');
    ChangeValueItem->setText(bit ? QStringLiteral("Změnit binární hodnotu")
                                 : analog ? QStringLiteral("Změnit analagovou hodnotu") : QStringLiteral("Změnit hodnotu"));
    for (QAction *a : {AddToWatchItem, ChangeValueItem, AddToGraphItem})
        a->setVisible(bit || analog);
    PopupMenu_CodeView->popup(CodeView->viewport()->mapToGlobal(pos));
}

// Offers the current row's parameters for the watch window. One usable variable is added at once,
// several open a menu below the first parameter, and none does nothing. Keys with other letters
// than B, D, T and W are skipped.
void TFrm_DbgWin::AddToWatchAtCurrentLine()
{
    const int row = CurrentRow();
    PopupAddVariablesToWatch->clear();
    QList<QAction *> visible;
    for (int col = 0; col < 3; ++col) {
        const QString key = keyAt(col, row);
        if (!ParseVariableKey(key))
            continue; // a key that does not read is left out
        if (!(key.startsWith(u'B') || key.startsWith(u'D') || key.startsWith(u'T') || key.startsWith(u'W')))
            continue;
        QAction *item = PopupAddVariablesToWatch->addAction(CodeText(3 + col, row));
        QAction *hidden = PopupAddVariablesToWatch->addAction(key);
        hidden->setVisible(false);
        // The key and the name are copied into the handler, so it does not depend on the loop's
        // variables, which are gone when the user picks an item from the menu.
        connect(item, &QAction::triggered, this, [this, key, name = item->text()] {
            if (main_.AddToWatch)
                main_.AddToWatch(key, name);
        });
        visible.append(item);
    }
    if (visible.size() == 1) {
        visible.front()->trigger();
    } else if (visible.size() > 1) {
        const QRect cell = CodeView->visualRect(CodeView->ModelIndex(3, row));
        PopupAddVariablesToWatch->popup(CodeView->viewport()->mapToGlobal(cell.bottomLeft()));
    }
}

// ---- bookmarks --------------------------------------------------------------------------

void TFrm_DbgWin::SetBookmark(int n)
{
    const int row = CurrentRow();
    if (row < 1)
        return;
    // A digit marks one row at most, so it is first taken from any other row. The loop must stop
    // after the erase, which makes the iterator invalid.
    for (auto it = bookmarks_.begin(); it != bookmarks_.end(); ++it)
        if (it.value() == n && it.key() != row) {
            bookmarks_.erase(it);
            break;
        }
    // The same digit on its own row removes the bookmark, and another digit replaces it: with 3 on
    // row 12, setting 3 there clears it, while setting 4 leaves just 4.
    if (bookmarks_.value(row, -1) == n)
        bookmarks_.remove(row);
    else
        bookmarks_.insert(row, n);
    VarView->viewport()->update();
}

void TFrm_DbgWin::GoToBookmark(int n)
{
    int found = -1;
    for (auto it = bookmarks_.cbegin(); it != bookmarks_.cend(); ++it)
        if (it.value() == n)
            found = std::max(found, it.key());
    // Rows start at 1, so -1 for a digit that is not set leaves the current row alone.
    if (found > 0)
        SetCurrentRow(found);
}

// ---- events --------------------------------------------------------------------------------

void TFrm_DbgWin::showHint(TEmiStringGrid *grid, const QPoint &pos, const QPoint &global)
{
    // Tested at each call, so a hint on show disappears at the next refresh once hints are
    // switched off.
    if (!main_.ValueHintsShown()) {
        QToolTip::hideText();
        return;
    }
    const QModelIndex index = grid->indexAt(pos);
    if (!index.isValid())
        return;
    // Stored for refreshHint, which repeats this call with the same place after new values arrive.
    // The cell is looked up again each time, so after scrolling the hint tells of the row now
    // under that point.
    hintGrid_ = grid;
    hintPos_ = pos;
    hintGlobal_ = global;
    const int col = grid->GridCol(index);
    const int row = grid->GridRow(index);
    const QString hint = grid == VarView ? ValueHint(col, row) : CodeHint(col, row);
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(global, hint, grid->viewport(), grid->visualRect(index));
}

bool TFrm_DbgWin::eventFilter(QObject *watched, QEvent *event)
{
    // Serves Layout: the frame's place is recorded while it is neither maximised nor minimised, so
    // the last normal bounds survive both states. The event is always passed on.
    if (watched == parentWidget()) {
        const QWidget *frame = parentWidget();
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !frame->isMaximized() &&
            !frame->isMinimized())
            normalBounds_ = frame->geometry();
        return false;
    }
    TEmiStringGrid *grid = watched == CodeView->viewport() || watched == CodeView ? CodeView
                         : watched == VarView->viewport() || watched == VarView ? VarView
                                                                                 : nullptr;
    if (!grid)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel: {
        // One row a notch, on the code grid's range.
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int delta = wheel->angleDelta().y();
        if (delta != 0) {
            QScrollBar *bar = CodeView->verticalScrollBar();
            // The size of the turn is ignored and the direction alone counts. Moving the code
            // grid's bar carries the value grid along, and returning true keeps the grid under the
            // mouse from scrolling on its own as well.
            bar->setValue(bar->value() + (delta > 0 ? -1 : 1));
        }
        return true;
    }
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(event);
        showHint(grid, help->pos(), help->globalPos());
        return true;
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        // Bookmark shortcuts whatever digit the layout puts on the key.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl together with Alt is let through, since many keyboard layouts use that pair to type
        // characters.
        if (!(key->modifiers() & Qt::ControlModifier) || (key->modifiers() & Qt::AltModifier))
            break;
        const auto digit = BookmarkDigit(key->key(), key->nativeScanCode());
        if (!digit)
            break;
        // Accepting the override tells Qt to deliver the key as a normal press instead of looking
        // for a shortcut. That press comes back through this case and sets or visits the bookmark,
        // so one keystroke does not act twice.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (key->modifiers() & Qt::ShiftModifier)
            SetBookmark(*digit);
        else
            GoToBookmark(*digit);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrm_DbgWin::closeEvent(QCloseEvent *event)
{
    // Freed by the main form's timer.
    closed_ = true;
    event->accept();
}

} // namespace norvik

/*
 * Plots sampled PLC variables in two charts, one above the other, while recording them to a trend
 * file, or shows the curves of a file recorded earlier. Row r of the live grid, entry r of keys_
 * and series r - 1 of both charts belong to one variable, so adding, removing and loading must
 * keep them in step. On each timer tick the texts in the grid's value column become one sample,
 * which is added to both charts and then written by recorder_. Those texts come from
 * RefreshTrendValues, called when word indexes are collected. Loading a file stops recording and
 * swaps in a second grid until XiButton1Click restores the live rows.
 */
#include "debugger/ui/Dlg_Graph.h"

#include "debugger/chart/EGLegendList.h"
#include "debugger/chart/EasyGraph.h"
#include "debugger/listing/ShownRows.h"
#include "debugger/plc/NorvikSession.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/dialogs/Msgdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

namespace norvik {

namespace {

// clGray, clSilver and clWhite stay out of TrendPalette: setupChart gives them to the axes, the
// grid and the background, where a curve of the same colour would be lost.
const QColor clRed(255, 0, 0), clGreen(0, 128, 0), clBlue(0, 0, 255), clBlack(0, 0, 0), clPurple(128, 0, 128),
    clOlive(128, 128, 0), clNavy(0, 0, 128), clMaroon(128, 0, 0), clYellow(255, 255, 0), clFuchsia(255, 0, 255),
    clAqua(0, 255, 255), clLime(0, 255, 0), clTeal(0, 128, 128), clMedGray(160, 160, 164), clGray(128, 128, 128),
    clSilver(192, 192, 192), clWhite(255, 255, 255);

// Both charts get the same settings and start at 0 to 100 across and 0 to 120 up. The ratio is not
// maintained, since the view buttons and visChanged change one axis without the other.
void setupChart(TEasyGraph *g)
{
    g->SetAspectRatio(1);
    g->SetColorAxis(clGray);
    g->SetColorBg(clWhite);
    g->SetColorGrid(clSilver);
    g->SetMaintainRatio(false);
    g->SetMousePan(maRight);
    g->SetMouseZoom(maRight);
    g->SetMouseFuncHint(maShift);
    g->SetQuadrant(egqAll);
    g->SetZoomTime(200);
    g->SetVisibleRect({0, 0, 100, 120});
}

} // namespace

// The order matters: TrendSeriesColour takes the first free entry, so the first variable is red,
// the second green and the third blue.
QList<QColor> TrendPalette()
{
    return {clRed, clGreen, clBlue, clBlack, clPurple, clOlive, clNavy,
            clMaroon, clYellow, clFuchsia, clAqua, clLime, clTeal, clMedGray};
}

// A colour freed by a removed series is used again before later ones: with red and blue taken the
// result is green. Once all 14 are taken, every further series is black, so colours are unique
// only up to 14 series.
QColor TrendSeriesColour(const QList<QColor> &taken)
{
    for (const QColor &c : TrendPalette())
        if (!taken.contains(c))
            return c;
    return clBlack;
}

TDlg_Graph::TDlg_Graph(TNorvikSession &session, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), session_(session)
{
    setObjectName(QStringLiteral("Dlg_Graph"));
    setWindowTitle(QStringLiteral("Grafy sledovaných proměnných"));
    setModal(false);
    setMinimumSize(720, 350);

    EasyGraph = new TEasyGraph(this);
    EasyGraph->setObjectName(QStringLiteral("EasyGraph"));
    EasyGraph1 = new TEasyGraph(this);
    EasyGraph1->setObjectName(QStringLiteral("EasyGraph1"));
    setupChart(EasyGraph);
    setupChart(EasyGraph1);
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->addWidget(EasyGraph);
    Splitter->addWidget(EasyGraph1);
    Splitter->setChildrenCollapsible(true);

    // The charts and the splitter must exist by now: the panel binds the legend to EasyGraph, and
    // its view buttons capture the chart pointers.
    QWidget *panel = buildPanel();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(panel);
    layout->addWidget(Splitter, 1);
    // The height is the panel's fixed 146, twice 162 for the charts and 20 more, 490 in all.
    resize(900, 146 + 162 * 2 + 20);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Set only after setupChart has given both charts their first rectangle. From here on, a
    // change of the horizontal range in either chart is carried to the other.
    EasyGraph->OnVisChange = [this](TEasyGraph *) { visChanged(EasyGraph, EasyGraph1); };
    EasyGraph1->OnVisChange = [this](TEasyGraph *) { visChanged(EasyGraph1, EasyGraph); };

    SamplingTim.setInterval(1000);
    connect(&SamplingTim, &QTimer::timeout, this, &TDlg_Graph::SamplingTimTimer);

    // FormCreate: one placeholder row, the second chart as its box says.
    keys_ = QStringList(GraphView->RowCount());
    // Building the check box emits no click, so the handler is called by hand. The box starts
    // unchecked, which hides the second chart and disables its buttons.
    CB_ShowSecondGraphClick();
}

TDlg_Graph::~TDlg_Graph()
{
    // The timer and the recorder stop first, so no sample is taken while the dialog is being taken
    // apart.
    SamplingTim.stop();
    recorder_.Stop();
    TDebugSession &debug = session_.Debug();
    // The session outlives this dialog, so everything in it that leads back here is undone.
    // TrendRecording gets a function that answers false rather than an empty one, so it can still
    // be called.
    debug.RemoveIndexSource(this);
    debug.TrendRecording = [] { return false; };
    session_.CloseTrendFile = nullptr;
    // The charts go before the legend that is bound to the first.
    LegendList->SetEasyGraph(nullptr);
}

QWidget *TDlg_Graph::buildPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(146);

    // The grids made here share one title row and no fixed column, which is why data rows count
    // from 1 throughout this dialog. Their cells cannot be edited in place.
    auto grid = [panel](const char *name) {
        auto *g = new TEmiStringGrid(panel);
        g->setObjectName(QString::fromLatin1(name));
        g->SetFixedCols(0);
        g->SetFixedRows(1);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->setDefaultSectionSize(17);
        return g;
    };
    GraphView = grid("GraphView");
    GraphView->SetColCount(2);
    // Two rows are the title and one empty placeholder. The live grid never gets shorter than
    // this; AddTrendVariable fills the placeholder before it adds rows.
    GraphView->SetRowCount(2);
    GraphView->SetColTitles({QStringLiteral("Hodnota"), QStringLiteral("Název proměnné")});
    GraphView->setColumnWidth(0, 60);
    GraphView->setColumnWidth(1, 193);
    GraphView->Loaded();
    GraphView->OnGetCellColor = [this](TEmiStringGrid *, int row, TCanvasFont &font, QBrush &brush, bool &,
                                       TCellAlignment &, TGridDrawState, int col) { cellColor(row, font, brush, col); };
    // Without tracking, Qt sends mouse moves only while a button is held, and the value hints
    // would not follow the pointer. The filter sits on the viewport because an item view receives
    // its mouse events there.
    GraphView->viewport()->setMouseTracking(true);
    GraphView->viewport()->installEventFilter(this);
    GraphViewFromFile = grid("GraphViewFromFile");
    GraphViewFromFile->SetColCount(1);
    GraphViewFromFile->SetRowCount(1);
    GraphViewFromFile->SetColTitles({QStringLiteral("Název proměnné")});
    GraphViewFromFile->setColumnWidth(0, 253);
    GraphViewFromFile->Loaded();
    GraphViewFromFile->hide();
    EmiStringGrid1 = grid("EmiStringGrid1");
    EmiStringGrid1->SetColCount(1);
    EmiStringGrid1->SetRowCount(1);
    EmiStringGrid1->SetColTitles({QStringLiteral("Graf")});
    EmiStringGrid1->Loaded();
    EmiStringGrid1->setFixedWidth(40);
    EmiStringGrid1->horizontalHeader()->setStretchLastSection(true);

    LegendList = new TEGLegendList(panel);
    LegendList->setObjectName(QStringLiteral("LegendList"));
    LegendList->SetEasyGraph(EasyGraph);
    LegendList->SetCheckBoxes(true);
    LegendList->SetItemHeight(17);
    LegendList->setFixedWidth(180);

    CB_Active = new QCheckBox(QStringLiteral("Zaznamenávat proměnné do grafu"), panel);
    CB_Active->setObjectName(QStringLiteral("CB_Active"));
    QFont bold = CB_Active->font();
    bold.setBold(true);
    CB_Active->setFont(bold);
    SamplingVal = new QDoubleSpinBox(panel);
    SamplingVal->setObjectName(QStringLiteral("SamplingVal"));
    SamplingVal->setDecimals(1);
    SamplingVal->setSingleStep(1);
    // The unit is seconds. From the minimum of 0.1 a step of 1 gives 1.1, which SamplingValChange
    // turns into 1.0.
    SamplingVal->setRange(0.1, 60000);
    SamplingVal->setValue(1.0);
    CB_AutoMove = new QCheckBox(QStringLiteral("Automatický posuv"), panel);
    CB_AutoMove->setObjectName(QStringLiteral("CB_AutoMove"));
    CB_LockLefSide = new QCheckBox(QStringLiteral("Uzamknout levou stranu"), panel);
    CB_LockLefSide->setObjectName(QStringLiteral("CB_LockLefSide"));
    // Locking the left side has an effect only together with automatic moving, so CB_AutoMoveClick
    // enables this box.
    CB_LockLefSide->setEnabled(false);
    CB_ShowSecondGraph = new QCheckBox(QStringLiteral("Zobrazovat 2. graf"), panel);
    CB_ShowSecondGraph->setObjectName(QStringLiteral("CB_ShowSecondGraph"));
    Butt_AddNewVariable = new QPushButton(QStringLiteral("Přidat ..."), panel);
    Butt_AddNewVariable->setObjectName(QStringLiteral("Butt_AddNewVariable"));
    Butt_RemoveSelVariable = new QPushButton(QStringLiteral("Odebrat"), panel);
    Butt_RemoveSelVariable->setObjectName(QStringLiteral("Butt_RemoveSelVariable"));
    Butt_LoadGraphFromFile = new QPushButton(QStringLiteral("Načíst graf ze souboru ..."), panel);
    Butt_LoadGraphFromFile->setObjectName(QStringLiteral("Butt_LoadGraphFromFile"));
    ProgressBar1 = new QProgressBar(panel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(40);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(8);
    Panel_LoadedFromFile = new QWidget(panel);
    Panel_LoadedFromFile->setObjectName(QStringLiteral("Panel_LoadedFromFile"));
    auto *loaded = new QHBoxLayout(Panel_LoadedFromFile);
    loaded->setContentsMargins(0, 0, 0, 0);
    auto *loadedLabel = new QLabel(QStringLiteral("Graf načten ze souboru"), Panel_LoadedFromFile);
    loadedLabel->setFont(bold);
    XiButton1 = new QPushButton(QStringLiteral("Zavřít"), Panel_LoadedFromFile);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    loaded->addWidget(loadedLabel);
    loaded->addWidget(XiButton1);
    Panel_LoadedFromFile->hide();

    auto *controls = new QGridLayout;
    controls->setVerticalSpacing(2);
    controls->addWidget(CB_Active, 0, 0, 1, 3);
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Perioda ukládání:"), panel));
    period->addWidget(SamplingVal);
    period->addWidget(new QLabel(QStringLiteral("sec"), panel));
    period->addStretch();
    controls->addLayout(period, 1, 0, 1, 3);
    controls->addWidget(CB_AutoMove, 2, 0, 1, 2);
    controls->addWidget(CB_LockLefSide, 3, 0, 1, 2);
    controls->addWidget(CB_ShowSecondGraph, 4, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Butt_AddNewVariable);
    buttons->addWidget(Butt_RemoveSelVariable);
    controls->addLayout(buttons, 5, 0, 1, 2);
    controls->addWidget(Butt_LoadGraphFromFile, 6, 0, 1, 2);
    controls->addWidget(ProgressBar1, 7, 0, 1, 2);
    // This panel covers the same cells as the load button and the progress bar in rows 6 and 7.
    // Only one of the two sets may be shown at a time; LoadGraphFromFile and XiButton1Click swap
    // them.
    controls->addWidget(Panel_LoadedFromFile, 6, 0, 2, 2);

    // The view buttons: what each does to the chart's visible rectangle, in
    // parts of its width and height.
    auto *views = new QGridLayout;
    views->setSpacing(1);
    views->addWidget(new QLabel(QStringLiteral("Ovládání 1. i 2. grafu:"), panel), 0, 0, 1, 6);
    // a moves the left edge and b the right edge, as parts of the current width. From 0 to 100,
    // the pair -0.5, -0.5 pans to -50 to 50, and 0.25, 0 zooms to 25 to 100. These buttons act on
    // the first chart alone; visChanged passes the new range to the second.
    const struct {
        const char *name, *hint, *text;
        double a, b;
    } horizontal[] = {
        {"Butt_LookLeft", "Posun doleva", "◀", -0.5, -0.5},
        {"Butt_LookRight", "Posun doprava", "▶", 0.5, 0.5},
        {"Butt_ZoomHorizLeftPlus", "Zvětšení doleva", "|+", 0.25, 0},
        {"Butt_ZoomHorizLeftMinus", "Zmenšení doleva", "|−", -0.25, 0},
        {"Butt_ZoomHorizRightPlus", "Zvětšení doprava", "+|", 0, -0.25},
        {"Butt_ZoomHorizRightMinus", "Zmenšení doprava", "−|", 0, 0.25},
    };
    int col = 0;
    for (const auto &h : horizontal)
        views->addWidget(viewButton(QString::fromLatin1(h.name), QString::fromUtf8(h.hint), QString::fromUtf8(h.text),
                                    EasyGraph, h.a, h.b, 0, 0),
                         1, col++);
    // Here a and b move the lower and upper edge by parts of the height: 0.5, 0.5 takes 0 to 120
    // to 60 to 180. The vertical range is separate for each chart, so each chart gets its own set
    // of buttons.
    const struct {
        const char *name, *hint, *text;
        double a, b;
    } vertical[] = {
        {"Butt_LookDown", "Posun dolu", "▼", -0.5, -0.5},
        {"Butt_LookUp", "Posun nahoru", "▲", 0.5, 0.5},
        {"Butt_ZoomVertDownPlus", "Zvětšení dolu", "_+", 0.25, 0},
        {"Butt_ZoomVertDownMinus", "Zmenšení dolu", "_−", -0.25, 0},
        {"Butt_ZoomVertUpPlus", "Zvětšení nahoru", "¯+", 0, -0.25},
        {"Butt_ZoomVertMinus", "Zmenšení nahoru", "¯−", 0, 0.25},
    };
    for (int chart = 1; chart <= 2; ++chart) {
        // Chart 1 has its label in row 2 and its buttons in row 3, chart 2 in rows 4 and 5, below
        // the shared horizontal buttons in row 1.
        const int row = 2 * chart;
        views->addWidget(new QLabel(chart == 1 ? QStringLiteral("Ovládání 1. grafu:") : QStringLiteral("Ovládání 2. grafu:"),
                                    panel),
                         row, 0, 1, 6);
        col = 0;
        for (const auto &v : vertical) {
            QToolButton *b = viewButton(QStringLiteral("%1_G%2").arg(QString::fromLatin1(v.name)).arg(chart),
                                        QString::fromUtf8(v.hint), QString::fromUtf8(v.text),
                                        chart == 1 ? EasyGraph : EasyGraph1, 0, 0, v.a, v.b);
            // Collected so that CB_ShowSecondGraphClick can disable them while the second chart is
            // hidden.
            if (chart == 2)
                secondChartButtons_.append(b);
            views->addWidget(b, row + 1, col++);
        }
    }

    auto *left = new QHBoxLayout;
    left->setSpacing(0);
    left->addWidget(EmiStringGrid1);
    left->addWidget(GraphView);
    left->addWidget(GraphViewFromFile);
    auto *all = new QHBoxLayout(panel);
    all->setContentsMargins(0, 0, 0, 0);
    all->addLayout(left, 1);
    all->addWidget(LegendList);
    all->addLayout(controls);
    all->addLayout(views);

    // clicked is emitted for the user's clicks and not for setChecked, so code that changes a box
    // must call its handler or do the work itself, as stopRecording and LoadGraphFromFile do. The
    // spin box differs: its valueChanged also follows setValue.
    connect(CB_Active, &QCheckBox::clicked, this, &TDlg_Graph::CB_ActiveClick);
    connect(CB_AutoMove, &QCheckBox::clicked, this, &TDlg_Graph::CB_AutoMoveClick);
    connect(CB_ShowSecondGraph, &QCheckBox::clicked, this, &TDlg_Graph::CB_ShowSecondGraphClick);
    connect(SamplingVal, &QDoubleSpinBox::valueChanged, this, &TDlg_Graph::SamplingValChange);
    connect(Butt_AddNewVariable, &QPushButton::clicked, this, &TDlg_Graph::Butt_AddNewVariableClick);
    connect(Butt_RemoveSelVariable, &QPushButton::clicked, this, &TDlg_Graph::Butt_RemoveSelVariableClick);
    connect(Butt_LoadGraphFromFile, &QPushButton::clicked, this, &TDlg_Graph::Butt_LoadGraphFromFileClick);
    connect(XiButton1, &QPushButton::clicked, this, &TDlg_Graph::XiButton1Click);
    connect(GraphView, &QAbstractItemView::clicked, this, &TDlg_Graph::GraphViewClick);
    connect(GraphViewFromFile, &QAbstractItemView::clicked, this, &TDlg_Graph::GraphViewClick);
    connect(EmiStringGrid1, &QAbstractItemView::clicked, this, &TDlg_Graph::GraphViewClick);
    LegendList->OnClick = [this](TEGLegendList *) { LegendListClick(); };
    connect(LegendList, &QListWidget::itemClicked, this, &TDlg_Graph::LegendListClick);
    return panel;
}

QToolButton *TDlg_Graph::viewButton(const QString &name, const QString &hint, const QString &text, TEasyGraph *chart,
                                    double xMin, double xMax, double yMin, double yMax)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(text);
    b->setAutoRaise(true);
    b->setFixedSize(22, 20);
    connect(b, &QToolButton::clicked, this, [chart, xMin, xMax, yMin, yMax] {
        // The rectangle is read at the click, so repeated clicks build on each other. Zooming in
        // and then out does not lead back exactly: 0 to 100 becomes 25 to 100, then 6.25 to 100,
        // since the second step takes a quarter of the smaller width.
        const TEGVisibleRect r = chart->VisibleRect();
        const double w = r.Width(), h = r.Height();
        chart->SetVisibleRect({r.XMin + xMin * w, r.YMin + yMin * h, r.XMax + xMax * w, r.YMax + yMax * h});
    });
    viewButtons_.insert(name, b);
    return b;
}

// ---- rows and series ------------------------------------------------------

int TDlg_Graph::variableCount() const
{
    // The title row and the placeholder have empty keys and are not counted, so the result can be
    // 0 although the grid has two rows.
    int n = 0;
    for (const QString &k : keys_)
        n += k.isEmpty() ? 0 : 1;
    return n;
}

// isHidden tells whether the grid itself was hidden, whatever the state of the dialog. isVisible
// would also be false while the dialog is closed, and the mode would be misread.
bool TDlg_Graph::ViewingFile() const { return !GraphViewFromFile->isHidden(); }

// Both conditions are needed: CloseTrendFile stops the recorder but leaves the box checked.
bool TDlg_Graph::Recording() const { return CB_Active->isChecked() && recorder_.Recording(); }

std::vector<TTrendRow> TDlg_Graph::Rows() const
{
    // Element i is grid row i + 1 and thus series i. The placeholder is passed on too, with an
    // empty key, so that indexes in the sample match those of the charts.
    std::vector<TTrendRow> rows;
    for (int r = 1; r < GraphView->RowCount(); ++r)
        rows.push_back({keys_.value(r), GraphView->Cells(1, r), GraphView->Cells(0, r)});
    return rows;
}

void TDlg_Graph::AddTrendSeries(const QString &name)
{
    // The first chart alone is asked for the colours in use, since both charts always get the same
    // series in the same order. One index and one colour therefore serve for both.
    QList<QColor> taken;
    for (int i = 0; i < EasyGraph->Series().Count(); ++i)
        taken.append(EasyGraph->Series().Items(i).Colour());
    const QColor colour = TrendSeriesColour(taken);
    for (TEasyGraph *g : {EasyGraph, EasyGraph1}) {
        TPoints *s = g->Series().Add();
        s->SetName(name);
        s->SetColour(colour);
    }
}

void TDlg_Graph::clearSeries()
{
    EasyGraph->Series().Clear();
    EasyGraph1->Series().Clear();
}

void TDlg_Graph::addSeriesOfRows()
{
    for (int r = 1; r < GraphView->RowCount(); ++r)
        AddTrendSeries(GraphView->Cells(1, r));
}

void TDlg_Graph::setFirstHorizontalRange(double from, double to)
{
    // The vertical range stays as it is. The second chart takes over the horizontal one through
    // visChanged.
    TEGVisibleRect r = EasyGraph->VisibleRect();
    r.XMin = from;
    r.XMax = to;
    EasyGraph->SetVisibleRect(r);
}

void TDlg_Graph::AddTrendVariable(const QString &key, const QString &name)
{
    // Variables are told apart by key, not by the name shown. A refused variable leaves rows, keys
    // and series untouched.
    for (int r = 1; r < GraphView->RowCount(); ++r)
        if (keys_.value(r) == key) {
            CzMessageDlg(QStringLiteral("Tato proměnná je již ve sledovacím okně obsažena!"), CzError, CzOk);
            return;
        }
    if (variableCount() >= MaxTrendVariables) {
        CzMessageDlg(QStringLiteral("Graf může obsahovat nejvýše %1 proměnných.").arg(MaxTrendVariables), CzError, CzOk);
        return;
    }
    // With the placeholder free, the variable goes to row 1. Otherwise a row is appended: with two
    // variables RowCount is 3, so the new row is 3 and its series index 2. keys_ must grow
    // together with the grid, or keys_[row] would be out of range.
    const bool placeholder = GraphView->RowCount() == 2 && GraphView->Cells(1, 1).isEmpty();
    int row = 1;
    if (!placeholder) {
        row = GraphView->RowCount();
        GraphView->SetRowCount(row + 1);
        keys_.resize(row + 1);
    }
    keys_[row] = key;
    GraphView->SetCells(1, row, name);
    GraphView->SetCells(0, row, QString());
    // While a file is shown, the charts hold the file's series, and another one would mix with
    // them. The row is enough: XiButton1Click builds the series from the rows later.
    if (ViewingFile())
        return;
    if (placeholder && EasyGraph->Series().Count() == 1) {
        // The placeholder's series (recording began without variables)
        // becomes this variable's: its samples go under its name.
        EasyGraph->Series().Items(0).SetName(name);
        EasyGraph1->Series().Items(0).SetName(name);
        return;
    }
    AddTrendSeries(name);
}

void TDlg_Graph::Butt_AddNewVariableClick()
{
    if (AddVariableDialog)
        AddVariableDialog([this](const QString &key, const QString &name) { AddTrendVariable(key, name); });
}

void TDlg_Graph::Butt_RemoveSelVariableClick()
{
    // In this mode series row - 1 belongs to the loaded file, not to the live row.
    if (ViewingFile())
        return;
    const int row = GraphView->Row();
    // Rules out the title row, a missing selection and the placeholder, which has no key.
    if (row < 1 || keys_.value(row).isEmpty())
        return;
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete odstranit proměnnou: ") + GraphView->Cells(1, row), CzWarning,
                     CzYesNo) != CzMrYes)
        return;
    // The rows below move up by one and the last one is cut off: removing A from A, B, C leaves B,
    // C. If it was the only variable, its row is emptied instead and becomes the placeholder
    // again.
    const int last = GraphView->RowCount() - 1;
    for (int r = row; r < last; ++r) {
        GraphView->SetCells(0, r, GraphView->Cells(0, r + 1));
        GraphView->SetCells(1, r, GraphView->Cells(1, r + 1));
        keys_[r] = keys_[r + 1];
    }
    if (last > 1) {
        GraphView->SetRowCount(last);
        keys_.resize(last);
    } else {
        GraphView->SetCells(0, 1, QString());
        GraphView->SetCells(1, 1, QString());
        keys_[1].clear();
    }
    // Deleting at the same index moves the later series down just as their rows moved up, so the
    // pairing holds even in the middle of a recording. The count is checked because a row need not
    // have a series.
    for (TEasyGraph *g : {EasyGraph, EasyGraph1})
        if (row - 1 < g->Series().Count())
            g->Series().Delete(row - 1);
}

void TDlg_Graph::RefreshTrendValues(std::set<int> &indexes)
{
    const TMemoryImage &memory = session_.Debug().Memory();
    for (int r = 1; r < GraphView->RowCount(); ++r) {
        const QString &key = keys_.value(r);
        if (key.isEmpty())
            continue;
        // The limits are looked up by the name in the grid, while the value is found by the key.
        // Variables without limits pass a null pointer.
        const auto limits = session_.ViewLst().RealLimitsFor(GraphView->Cells(1, r));
        const QString value = TrendValueText(key, memory, limits ? &*limits : nullptr, &indexes);
        // Cells are written only when the text differs, which spares the grid needless updates on
        // every refresh.
        if (GraphView->Cells(0, r) != value)
            GraphView->SetCells(0, r, value);
    }
    // GraphViewMouseMove skips a row it has already handled. Resetting the row makes it work out
    // the hint again, so a resting pointer shows the new value.
    hintRow_ = -1;
    if (GraphView->isVisible())
        GraphViewMouseMove(GraphView->viewport()->mapFromGlobal(QCursor::pos()));
}

void TDlg_Graph::CollectWordIndexes(std::set<int> &indexes, TPurpose)
{
    // A hidden window must still refresh while recording, because samples are taken from the texts
    // in the grid; without this they would keep repeating old values. Hidden and not recording, it
    // asks for nothing.
    if (isVisible() || Recording())
        RefreshTrendValues(indexes);
}

// ---- recording --------------------------------------------------------------

void TDlg_Graph::SamplingValChange()
{
    if (std::abs(SamplingVal->value() - 1.1) < 1e-9) {
        // setValue emits valueChanged, so this method runs again with 1.0 and that inner call sets
        // the interval to 1000 ms.
        SamplingVal->setValue(1.0); // the up arrow from the minimum lands on whole seconds
        return;
    }
    // Seconds become milliseconds: 0.1 gives 100 and 2.5 gives 2500. Rounding matters, as a
    // decimal value times 1000 may fall just below the whole number and a plain cast would lose 1
    // ms.
    SamplingTim.setInterval(int(std::lround(SamplingVal->value() * 1000)));
}

void TDlg_Graph::CB_ActiveClick()
{
    if (CB_Active->isChecked()) {
        Butt_LoadGraphFromFile->setEnabled(false);
        // A recording starts with empty curves, since its time counts from zero again. With no
        // variables, the placeholder still gets one nameless series, which AddTrendVariable later
        // renames.
        clearSeries();
        addSeriesOfRows();
        setFirstHorizontalRange(0, 100);
        // Each recording may report an unreadable variable once more.
        skipLogged_.clear();
        QString error;
        if (!recorder_.Start(GraphFolder(), &error)) {
            // Nothing records: the box says so and the switch goes off again.
            CB_Active->setChecked(false);
            Butt_LoadGraphFromFile->setEnabled(true);
            SamplingTim.stop();
            CzMessageDlg(QStringLiteral("Záznam grafu nelze spustit.\r\n") + error, CzError, CzOk);
            return;
        }
        if (Log)
            Log(QStringLiteral("Záznam grafu do souboru: ") + QDir::toNativeSeparators(recorder_.Path()), 0);
    } else {
        Butt_LoadGraphFromFile->setEnabled(true);
        recorder_.Stop();
    }
    SamplingTim.setInterval(int(std::lround(SamplingVal->value() * 1000)));
    if (CB_Active->isChecked())
        SamplingTim.start();
    else
        SamplingTim.stop();
    // Restarted last, so the time spent on preparing the charts and the file is not counted in the
    // first sample.
    recorder_.RestartClock();
}

void TDlg_Graph::stopRecording()
{
    // setChecked emits no clicked, so the handler is called directly; it then takes its path for
    // an unchecked box.
    CB_Active->setChecked(false);
    CB_ActiveClick();
}

void TDlg_Graph::CloseTrendFile()
{
    // Ends sampling and writing but leaves the check box alone, unlike stopRecording.
    SamplingTim.stop();
    recorder_.Stop();
}

QString TDlg_Graph::GraphFolder() const
{
    // For a listing /p/main.lst the result is /p/Grafy. With no listing open, the current folder
    // takes its place. Nothing is created here.
    const QString listing = session_.State().listingPath;
    const QString folder = listing.isEmpty() ? QDir::currentPath() : QFileInfo(listing).absolutePath();
    return QDir(folder).filePath(QStringLiteral("Grafy"));
}

void TDlg_Graph::SamplingTimTimer()
{
    if (!CB_Active->isChecked())
        return;
    // The guards span all changes of one tick in both charts, including the move of the visible
    // range at the end.
    TEasyGraph::TUpdateGuard first(*EasyGraph);
    {
        TEasyGraph::TUpdateGuard second(*EasyGraph1);
        // One time is read for the whole sample, so the points of all variables share the same x.
        const double t = recorder_.Elapsed();
        // Gives BuildTrendSample the last value drawn for series s, read from the first chart
        // because both hold the same points. There is none for a missing series or before its
        // first point.
        const TTrendSample sample = BuildTrendSample(Rows(), t, [this](int s) -> std::optional<double> {
            if (s >= EasyGraph->Series().Count())
                return std::nullopt;
            const TPoints &points = EasyGraph->Series().Items(s);
            if (points.Count() == 0)
                return std::nullopt;
            return points.Data()[points.Count() - 1].Y;
        });
        for (const TTrendPlot &plot : sample.plots)
            for (TEasyGraph *g : {EasyGraph, EasyGraph1}) {
                // After the last variable is removed during a recording, the placeholder row has
                // no series, so an index from the sample may lie past the end.
                if (plot.series >= g->Series().Count())
                    continue;
                TPoints &s = g->Series().Items(plot.series);
                // The step point, if there is one, has to go in before the sample's own point, as
                // the line follows the order of adding.
                if (plot.step)
                    s.AddPoint(plot.step->x, plot.step->y);
                s.AddPoint(plot.point.x, plot.point.y);
            }
        // A value that cannot be read would be reported on every tick; the set limits this to one
        // message per variable and recording.
        for (const QString &name : sample.skipped)
            if (!skipLogged_.contains(name)) {
                skipLogged_.insert(name);
                if (Log)
                    Log(QStringLiteral("Hodnotu proměnné \"%1\" nelze přečíst, do grafu se nezaznamenává.").arg(name),
                        0);
            }
        QString error;
        // The flag is true for periods of 1 s and longer, false for shorter ones such as 100 ms.
        // Writing comes after drawing, so a sample that fails to be written is still in the
        // charts. A failure ends the recording before the message appears, so no further ticks
        // follow while it is open.
        if (!recorder_.Write(sample.lines, SamplingTim.interval() >= 1000, &error)) {
            stopRecording();
            CzMessageDlg(QStringLiteral("Záznam grafu byl ukončen.\r\n") + error, CzError, CzOk);
            return;
        }
        if (CB_AutoMove->isChecked()) {
            // The right edge is kept one hundredth of the width ahead of the newest sample. With 0
            // to 100 shown and t = 150, w is 100 and m is 1, which gives 51 to 151. With the left
            // side locked it is 0 to 151, and the width grows with time.
            const TEGVisibleRect r = EasyGraph->VisibleRect();
            const double w = r.Width();
            const double m = w / 100;
            EasyGraph->SetVisibleRect({CB_LockLefSide->isChecked() ? r.XMin : t - w + m, r.YMin, t + m, r.YMax});
        }
    }
}

void TDlg_Graph::CB_AutoMoveClick() { CB_LockLefSide->setEnabled(CB_AutoMove->isChecked()); }

// ---- the two charts --------------------------------------------------------------

void TDlg_Graph::visChanged(TEasyGraph *from, TEasyGraph *to)
{
    if (following_)
        return; // the change came from the other chart: it does not bounce back
    // Setting the other chart's rectangle calls this method again with the roles swapped; the flag
    // ends that inner call at once. Only the horizontal range is copied, each chart keeps its own
    // vertical one.
    following_ = true;
    const TEGVisibleRect r = from->VisibleRect();
    const TEGVisibleRect own = to->VisibleRect();
    to->SetVisibleRect({r.XMin, own.YMin, r.XMax, own.YMax});
    following_ = false;
}

void TDlg_Graph::CB_ShowSecondGraphClick()
{
    if (CB_ShowSecondGraph->isChecked()) {
        EasyGraph1->show();
        // The kept height goes to the first pane, which is EasyGraph, and the rest to EasyGraph1,
        // at least the same amount. With a splitter of 400 and 162 kept, the sizes are 162 and
        // 238; with 200 they are 162 and 162, and the splitter fits them to its space.
        const int total = std::max(Splitter->height(), secondChartHeight_ + 2);
        Splitter->setSizes({secondChartHeight_, std::max(secondChartHeight_, total - secondChartHeight_)});
        Splitter->handle(1)->show();
        // Both charts share the horizontal range, so the numbers under the lower one serve for the
        // upper one too.
        EasyGraph->SetNumbHoriz(false);
    } else {
        // The height of the first pane is kept for the next showing, and only if the second chart
        // is really on screen. Before the dialog is shown, as in the constructor, the splitter has
        // no layout worth keeping.
        if (EasyGraph1->isVisible())
            secondChartHeight_ = std::max(1, Splitter->sizes().value(0, secondChartHeight_));
        EasyGraph1->hide();
        Splitter->handle(1)->hide();
        EasyGraph->SetNumbHoriz(true);
    }
    for (QToolButton *b : std::as_const(secondChartButtons_))
        b->setEnabled(CB_ShowSecondGraph->isChecked());
}

// ---- trend files -----------------------------------------------------------------

void TDlg_Graph::Butt_LoadGraphFromFileClick()
{
    const QString listing = session_.State().listingPath;
    const QString listingFolder = listing.isEmpty() ? QDir::currentPath() : QFileInfo(listing).absolutePath();
    // The recording folder is offered only if it exists; until then the dialog opens in the folder
    // above it.
    const QString folder = QFileInfo(GraphFolder()).isDir() ? GraphFolder() : listingFolder;
    CzFileDialogOptions options;
    options.title = QStringLiteral("Zvolte soubor obsahující požadovaný graf ...");
    options.filter = QStringLiteral("Grafy pro PLC debugger (*.PDG)");
    options.defaultExtension = QStringLiteral("PDG");
    options.folder = folder;
    const QString path = CzOpenFileName(options);
    if (!path.isEmpty())
        LoadGraphFromFile(path);
}

bool TDlg_Graph::LoadGraphFromFile(const QString &path)
{
    QFile file(path);
    // An unreadable file is refused before anything changes, so the charts and a running recording
    // stay as they were.
    if (!file.open(QIODevice::ReadOnly)) {
        CzMessageDlg(QStringLiteral("Soubor \"%1\" nelze otevřít: %2").arg(QDir::toNativeSeparators(path), file.errorString()),
                     CzError, CzOk);
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    ProgressBar1->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clearSeries();
    setFirstHorizontalRange(0, 100);
    // The timer and recorder are stopped directly, because unchecking CB_Active below does not run
    // its handler.
    SamplingTim.stop();
    recorder_.Stop();
    GraphView->hide();
    // From here ViewingFile answers true, and clicks in the legend refer to this grid.
    GraphViewFromFile->show();
    Panel_LoadedFromFile->show();
    Butt_LoadGraphFromFile->hide();
    ProgressBar1->hide();
    CB_Active->setChecked(false);
    CB_Active->setEnabled(false);
    Butt_RemoveSelVariable->setEnabled(false);
    // Drops the names of a file loaded before.
    GraphViewFromFile->SetRowCount(1);
    const TTrendData data = ReadTrendData(bytes);
    {
        TEasyGraph::TUpdateGuard first(*EasyGraph);
        TEasyGraph::TUpdateGuard second(*EasyGraph1);
        GraphViewFromFile->SetRowCount(1 + int(data.series.size()));
        int row = 1;
        for (const TTrendSeriesData &s : data.series) {
            AddTrendSeries(s.name);
            GraphViewFromFile->SetCells(0, row++, s.name);
            for (TEasyGraph *g : {EasyGraph, EasyGraph1}) {
                // AddTrendSeries has just appended to both charts, so the last series is the one
                // to fill. Row n of the file grid thus matches series n - 1, as in the live grid.
                TPoints &points = g->Series().Items(g->Series().Count() - 1);
                points.Reserve(int(s.points.size()));
                for (const TTrendPoint &p : s.points)
                    points.AddPoint(p.x, p.y);
            }
        }
    }
    // Override cursors are stacked, so each one set needs its restore. It comes before the
    // message, which would otherwise appear under a wait cursor.
    QApplication::restoreOverrideCursor();
    // An error line of 0 means the file was read to its end. For a damaged file the result is
    // false, yet the series read so far stay on show and the dialog remains in file mode.
    if (data.errorLine > 0) {
        CzMessageDlg(QStringLiteral("Soubor grafu \"%1\" je poškozen na řádku %2: %3.\r\nZobrazeno je, co bylo načteno "
                                    "před tímto řádkem.")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(data.errorLine)
                         .arg(data.error),
                     CzError, CzOk);
        return false;
    }
    return true;
}

void TDlg_Graph::XiButton1Click()
{
    // Hiding this grid ends file mode. Recording does not resume: CB_Active becomes usable again
    // but stays unchecked.
    GraphViewFromFile->hide();
    Panel_LoadedFromFile->hide();
    GraphView->show();
    Butt_LoadGraphFromFile->show();
    ProgressBar1->show();
    CB_Active->setEnabled(true);
    Butt_RemoveSelVariable->setEnabled(true);
    clearSeries();
    // The live curves come back empty, since their points were cleared when the file was loaded.
    // Without the check, the placeholder would get a nameless series.
    if (variableCount() > 0)
        addSeriesOfRows();
}

// ---- the grid ---------------------------------------------------------------------

void TDlg_Graph::GraphViewClick()
{
    // The grid that is on show decides the row. Grid rows start at 1 under the title and legend
    // items at 0, so row 3 selects item 2; LegendListClick does the reverse.
    TEmiStringGrid *grid = ViewingFile() ? GraphViewFromFile : GraphView;
    const int row = grid->Row();
    if (row >= 1 && row - 1 < LegendList->count())
        LegendList->setCurrentRow(row - 1);
}

void TDlg_Graph::LegendListClick()
{
    TEmiStringGrid *grid = ViewingFile() ? GraphViewFromFile : GraphView;
    const int item = LegendList->currentRow();
    if (item >= 0 && item + 1 < grid->RowCount())
        grid->SetRow(item + 1);
}

void TDlg_Graph::GraphViewDblClick(const QPoint &pos)
{
    const QModelIndex index = GraphView->indexAt(pos);
    // A double click below the rows adds a variable, one on a filled row changes that variable. On
    // the title row or the placeholder the key is empty and nothing happens.
    if (!index.isValid()) {
        Butt_AddNewVariableClick();
        return;
    }
    const int row = GraphView->GridRow(index);
    if (!keys_.value(row).isEmpty() && ChangeVariable)
        ChangeVariable(keys_.value(row), GraphView->Cells(1, row));
}

void TDlg_Graph::GraphViewMouseMove(const QPoint &pos)
{
    if (variableCount() == 0)
        return;
    if (!ValueHintsShown()) {
        GraphView->setToolTip(QString());
        return;
    }
    const QModelIndex index = GraphView->indexAt(pos);
    const int row = index.isValid() ? GraphView->GridRow(index) : -1;
    // Moves within one row need no new hint. RefreshTrendValues resets hintRow_ when the values
    // may have changed.
    if (row == hintRow_)
        return;
    QString hint;
    // A hint is worked out only for keys starting with W that have a value and known limits. The
    // text must be a whole decimal number from 0 to 65535, because the cast to quint16 would wrap
    // anything else: 65536 would turn into 0.
    if (row >= 1 && keys_.value(row).startsWith(u'W') && !GraphView->Cells(index.column(), row).isEmpty())
        if (const auto limits = session_.ViewLst().RealLimitsFor(GraphView->Cells(1, row))) {
            bool whole = false;
            const int raw = GraphView->Cells(0, row).toInt(&whole);
            if (whole && raw >= 0 && raw <= 65535)
                hint = RealValueNumber(quint16(raw), *limits);
        }
    GraphView->setToolTip(hint);
    // Shown at once at the pointer, without the usual delay of a tool tip. An empty hint only
    // clears the old one.
    if (!hint.isEmpty())
        QToolTip::showText(GraphView->viewport()->mapToGlobal(pos), hint, GraphView);
    hintRow_ = row;
}

void TDlg_Graph::cellColor(int row, TCanvasFont &font, QBrush &brush, int col)
{
    // Only values are coloured; the names and the title row keep the grid's own look.
    if (col != 0 || row < 1)
        return;
    const TValueLook look = ValueTextLook(GraphView->Cells(0, row), !keys_.value(row).isEmpty(), font.color);
    font.color = look.color;
    font.font.setBold(look.bold);
    // On a cell whose background differs from the grid's colour, the text colour is chosen again
    // to suit that background. The bold type from the value's look stays.
    if (brush.color() != GraphView->GridColor())
        font.color = FontColorOnBackground(brush.color());
}

// ---- events ----------------------------------------------------------------------

bool TDlg_Graph::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GraphView->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            GraphViewDblClick(static_cast<QMouseEvent *>(event)->position().toPoint());
            // The double click is used up here and does not reach the grid. Mouse moves are only
            // watched and go on to it.
            return true;
        }
        if (event->type() == QEvent::MouseMove)
            GraphViewMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
    }
    return QDialog::eventFilter(watched, event);
}

void TDlg_Graph::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Sent after the base class has handled the event; hideEvent reports the opposite in the same
    // order.
    emit VisibilityChanged(true);
}

void TDlg_Graph::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    emit VisibilityChanged(false);
}

} // namespace norvik

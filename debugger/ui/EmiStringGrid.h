#pragma once
// TEmiStringGrid, the grid under every grid of Norvik: a string grid whose
// cells keep the string grid's addressing (column, row; row 0 and column 0
// are the title row and column when the grid has them), with title texts,
// a default alignment and multi-line cells, and an event that may change
// the font, the brush, the multi-line flag and the alignment of each cell
// before it is drawn.
//
// The title row and column are shown as the view's headers; everything
// else is one model cell per grid cell. Drawing fills the cell with the
// brush and writes the text 2 pixels inside it, word-wrapped when
// multi-line (top alignments only), never reading "&" as a mnemonic.
#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <vector>

namespace norvik {

enum TCellAlignment {
    caTopLeft,
    caTopCenter,
    caTopRight,
    caMiddleLeft,
    caCenter,
    caMiddleRight,
    caBottomLeft,
    caBottomCenter,
    caBottomRight,
};
bool IsTopAlignment(TCellAlignment a);
// The top alignment of the same column (left, centre, right).
TCellAlignment TopAlignmentOf(TCellAlignment a);
// Qt's alignment and text flags for a cell.
int CellTextFlags(TCellAlignment a, bool multiLine);

struct TGridDrawState {
    bool selected = false;
    bool focused = false;
    bool fixed = false;
};

// The canvas font: its face and its colour.
struct TCanvasFont {
    QFont font;
    QColor color;
};

class TEmiStringGrid;

// Cells that another object keeps, for grids too large to copy: the grid
// asks for the text of each data cell when it is drawn.
class IGridCells {
public:
    virtual ~IGridCells() = default;
    // Rows after the title row.
    virtual int DataRowCount() const = 0;
    // col, row in the grid's addressing (row >= FixedRows()).
    virtual QString Cell(int col, int row) const = 0;
};

// What a cell is drawn with.
struct TCellLook {
    TCanvasFont font;
    QBrush brush;
    bool multiLine = false;
    TCellAlignment alignment = caTopLeft;
};

class TEmiStringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TEmiStringGridModel(TEmiStringGrid *grid);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Tells the views that the grid's size or cells changed.
    void Reset();
    void CellChanged(int col, int row);

private:
    TEmiStringGrid *grid_;
};

class TEmiStringGridDelegate : public QStyledItemDelegate {
public:
    explicit TEmiStringGridDelegate(TEmiStringGrid *grid);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TEmiStringGrid *grid_;
};

class TEmiStringGrid : public QTableView {
    Q_OBJECT
public:
    using TGetCellColor = std::function<void(TEmiStringGrid *grid, int row, TCanvasFont &font, QBrush &brush,
                                             bool &multiLine, TCellAlignment &alignment, TGridDrawState state,
                                             int col)>;

    explicit TEmiStringGrid(QWidget *parent = nullptr);
    ~TEmiStringGrid() override;

    // --- the string grid's addressing (title row and column included) ---
    int ColCount() const { return cols_; }
    int RowCount() const { return source_ ? fixedRows_ + source_->DataRowCount() : rows_; }
    void SetColCount(int cols);
    void SetRowCount(int rows);
    // 0 or 1 title row and title column.
    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }
    void SetFixedRows(int rows);
    void SetFixedCols(int cols);
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);
    // The grid cell of a model index, and back.
    int GridRow(const QModelIndex &index) const { return index.row() + fixedRows_; }
    int GridCol(const QModelIndex &index) const { return index.column() + fixedCols_; }
    QModelIndex ModelIndex(int col, int row) const;

    // --- cells kept elsewhere ----------------------------------------------
    // With a source the data cells are the source's (SetCells and
    // SetRowCount then change only the title row); null: the grid's own.
    void SetCellSource(const IGridCells *source);
    const IGridCells *CellSource() const { return source_; }
    // The source's rows changed in number, or their texts.
    void SourceReset();
    void SourceRowsChanged(int firstRow, int lastRow);
    // The first data row shown at the top and how many rows fit wholly.
    int TopRow() const;
    void SetTopRow(int row);
    int VisibleRowCount() const;
    // The current cell (data rows and columns only); -1 when none.
    int Row() const;
    int Col() const;
    void SetRow(int row);

    // --- titles ----------------------------------------------------------
    // Texts of column 0 and of row 0; setting copies them into the cells
    // that exist.
    QStringList RowTitles() const { return rowTitles_; }
    QStringList ColTitles() const { return colTitles_; }
    void SetRowTitles(const QStringList &titles);
    void SetColTitles(const QStringList &titles);

    // --- defaults of the cells -------------------------------------------
    TCellAlignment DefaultCellsAlignment() const { return alignment_; }
    void SetDefaultCellsAlignment(TCellAlignment alignment);
    bool DefaultMultiLineCells() const { return multiLine_; }
    void SetDefaultMultiLineCells(bool multiLine);
    // Off: the cells are drawn as a plain grid draws them.
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool on);

    TGetCellColor OnGetCellColor;

    // The cells draw the grid's lines themselves (much cheaper for large
    // grids than the view's own line drawing).
    void SetCellLines(bool on);
    bool CellLines() const { return cellLines_; }
    QColor LineColor() const;

    // Once the form's properties are set: the titles go into their cells.
    void Loaded();

    // What a cell is drawn with: the defaults, then OnGetCellColor.
    TCellLook CellLook(int col, int row, TGridDrawState state) const;
    QColor GridColor() const;

private:
    void applyTitles();
    void resizeCells(int cols, int rows);

    TEmiStringGridModel *model_;
    std::vector<QStringList> cells_; // by row
    int cols_ = 5;
    int rows_ = 5;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    QStringList rowTitles_;
    QStringList colTitles_;
    TCellAlignment alignment_ = caTopLeft;
    bool multiLine_ = false;
    bool defaultDrawing_ = true;
    const IGridCells *source_ = nullptr;
    bool cellLines_ = false;
};

} // namespace norvik

/*
 * Shows a string grid, addressed by column and row, on top of a Qt table view. The model and the
 * delegate hold no texts: both ask the grid, which answers from its own strings or, for data rows,
 * from a cell source when one is set. Grid addresses count the title row and column while model
 * indexes do not, so positions are shifted by the fixed counts on the way in and out. A change of
 * the row or column count resizes the strings, copies the titles and then resets the model, in
 * that order.
 */
#include "debugger/ui/EmiStringGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace norvik {

bool IsTopAlignment(TCellAlignment a) { return a == caTopLeft || a == caTopCenter || a == caTopRight; }

TCellAlignment TopAlignmentOf(TCellAlignment a)
{
    switch (a) {
    case caTopLeft:
    case caMiddleLeft:
    case caBottomLeft:
        return caTopLeft;
    case caTopCenter:
    case caCenter:
    case caBottomCenter:
        return caTopCenter;
    case caTopRight:
    case caMiddleRight:
    case caBottomRight:
        return caTopRight;
    }
    return caTopLeft;
}

int CellTextFlags(TCellAlignment a, bool multiLine)
{
    static const int horizontal[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const int vertical[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // The enum runs in rows of three, so the remainder picks the horizontal flag and the quotient
    // the vertical one: caMiddleRight is 5, 5 % 3 = 2 gives AlignRight and 5 / 3 = 1 gives
    // AlignVCenter. Reordering TCellAlignment would break this.
    const int i = int(a);
    int flags = horizontal[i % 3] | vertical[i / 3];
    flags |= multiLine && IsTopAlignment(a) ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
    return flags;
}

// ---- model ------------------------------------------------------------------

TEmiStringGridModel::TEmiStringGridModel(TEmiStringGrid *grid) : QAbstractTableModel(grid), grid_(grid) {}

// Cells of a table have no children, so a valid parent gives 0. qMax keeps the count from going
// negative when the grid has fewer rows than title rows.
int TEmiStringGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : qMax(0, grid_->RowCount() - grid_->FixedRows());
}

int TEmiStringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : qMax(0, grid_->ColCount() - grid_->FixedCols());
}

QVariant TEmiStringGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return grid_->Cells(grid_->GridCol(index), grid_->GridRow(index));
}

QVariant TEmiStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Column headers are the texts of row 0, shifted past the title column: with one fixed column,
    // section 2 shows cell (3, 0).
    if (orientation == Qt::Horizontal)
        return grid_->FixedRows() > 0 ? grid_->Cells(section + grid_->FixedCols(), 0) : QString();
    return grid_->FixedCols() > 0 ? grid_->Cells(0, section + grid_->FixedRows()) : QString();
}

void TEmiStringGridModel::Reset()
{
    beginResetModel();
    endResetModel();
}

// Turns a grid address into the matching Qt signal. With one title row and column, cell (2, 0)
// gives r = -1 and c = 1, so header section 1 is refreshed. The corner cell (0, 0) has both values
// negative and signals nothing, as neither header shows it.
void TEmiStringGridModel::CellChanged(int col, int row)
{
    const int r = row - grid_->FixedRows();
    const int c = col - grid_->FixedCols();
    if (r < 0 && c >= 0) {
        emit headerDataChanged(Qt::Horizontal, c, c);
    } else if (c < 0 && r >= 0) {
        emit headerDataChanged(Qt::Vertical, r, r);
    } else if (r >= 0 && c >= 0) {
        const QModelIndex i = index(r, c);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
}

// ---- delegate ---------------------------------------------------------------

TEmiStringGridDelegate::TEmiStringGridDelegate(TEmiStringGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

void TEmiStringGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    if (!grid_->DefaultDrawing()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    TGridDrawState state;
    state.selected = option.state & QStyle::State_Selected;
    state.focused = option.state & QStyle::State_HasFocus;
    const int col = grid_->GridCol(index);
    const int row = grid_->GridRow(index);
    const TCellLook look = grid_->CellLook(col, row, state);
    painter->save();
    QRect cell = option.rect;
    if (grid_->CellLines()) {
        // The lines at the right and the bottom, as the grid would draw them.
        const QColor line = grid_->LineColor();
        painter->fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), line);
        painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), line);
        // Leaves out the pixel column and row just drawn as lines; the brush fill below would
        // paint over them otherwise.
        cell.adjust(0, 0, -1, -1);
    }
    painter->fillRect(cell, look.brush);
    painter->setFont(look.font.font);
    painter->setPen(look.font.color);
    const QRect text = cell.adjusted(2, 2, -2, -2);
    const QString t = grid_->Cells(col, row);
    if (!t.isEmpty()) {
        if (!look.multiLine && (look.alignment == caTopLeft || look.alignment == caMiddleLeft)) {
            // The common cell: one line from the left, drawn without a layout.
            const QFontMetrics fm(look.font.font);
            // drawText with a point expects the baseline, hence the ascent. For a middle cell with
            // 20 pixels of text height and a font of height 14 and ascent 11, the baseline lies
            // (20 - 14) / 2 + 11 = 14 below the top.
            const int y = look.alignment == caTopLeft ? text.top() + fm.ascent()
                                                      : text.top() + (text.height() - fm.height()) / 2 + fm.ascent();
            // Text drawn from a point is not cut at the cell, so a long text would run into the
            // next column without this clip. The restore at the end removes it.
            painter->setClipRect(text, Qt::IntersectClip);
            painter->drawText(QPoint(text.left(), y), t);
        } else {
            painter->drawText(text, CellTextFlags(look.alignment, look.multiLine), t);
        }
    }
    painter->restore();
}

// ---- grid -------------------------------------------------------------------

TEmiStringGrid::TEmiStringGrid(QWidget *parent) : QTableView(parent), model_(new TEmiStringGridModel(this))
{
    // The strings must exist before the view gets the model, because the view may ask for cells
    // from then on.
    resizeCells(cols_, rows_);
    setModel(model_);
    setItemDelegate(new TEmiStringGridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
}

TEmiStringGrid::~TEmiStringGrid() = default;

// Sole place where cols_, rows_ and cells_ change size, which keeps the bounds checks in Cells and
// SetCells valid. Texts inside both the old and the new size survive, new cells are empty, and
// negative counts become 0.
void TEmiStringGrid::resizeCells(int cols, int rows)
{
    cols_ = qMax(0, cols);
    rows_ = qMax(0, rows);
    cells_.resize(size_t(rows_));
    for (QStringList &row : cells_)
        row.resize(cols_);
}

void TEmiStringGrid::SetColCount(int cols)
{
    resizeCells(cols, rows_);
    applyTitles();
    model_->Reset();
}

void TEmiStringGrid::SetRowCount(int rows)
{
    if (source_)
        return;
    resizeCells(cols_, rows);
    applyTitles();
    model_->Reset();
}

void TEmiStringGrid::SetFixedRows(int rows)
{
    fixedRows_ = qBound(0, rows, 1);
    horizontalHeader()->setVisible(fixedRows_ > 0);
    model_->Reset();
}

void TEmiStringGrid::SetFixedCols(int cols)
{
    fixedCols_ = qBound(0, cols, 1);
    verticalHeader()->setVisible(fixedCols_ > 0);
    model_->Reset();
}

QString TEmiStringGrid::Cells(int col, int row) const
{
    // With a source, the title row still comes from the grid's own strings and the rows below it
    // from the source. The bounds are checked here, so the source is not asked for a cell outside
    // the grid.
    if (source_ && row >= fixedRows_) {
        if (row >= RowCount() || col < 0 || col >= cols_)
            return {};
        return source_->Cell(col, row);
    }
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        return {};
    return cells_[size_t(row)][col];
}

// The grid keeps just the pointer, so the source must outlive it or be taken away with null first.
// Setting a source drops the grid's own data rows; after a return to null they are not brought
// back, and SetRowCount has to make new ones.
void TEmiStringGrid::SetCellSource(const IGridCells *source)
{
    source_ = source;
    if (source_)
        resizeCells(cols_, fixedRows_);
    model_->Reset();
}

void TEmiStringGrid::SourceReset() { model_->Reset(); }

// Takes grid rows and cuts the range to the data rows. With one title row and 100 source rows, a
// call with 0 and 500 becomes model rows 0 to 99. An empty range or a grid without data columns
// emits nothing.
void TEmiStringGrid::SourceRowsChanged(int firstRow, int lastRow)
{
    const int first = std::max(firstRow, fixedRows_) - fixedRows_;
    const int last = std::min(lastRow, RowCount() - 1) - fixedRows_;
    if (first > last || cols_ <= fixedCols_)
        return;
    emit model_->dataChanged(model_->index(first, 0), model_->index(last, cols_ - fixedCols_ - 1), {Qt::DisplayRole});
}

int TEmiStringGrid::TopRow() const
{
    // rowAt gives -1 when no row lies at the top edge, as in an empty grid; the first data row is
    // returned then.
    const int r = rowAt(0);
    return (r < 0 ? 0 : r) + fixedRows_;
}

// Relies on item-wise scrolling, where one scroll bar step is one row.
void TEmiStringGrid::SetTopRow(int row) { verticalScrollBar()->setValue(std::max(0, row - fixedRows_)); }

int TEmiStringGrid::VisibleRowCount() const
{
    // Assumes rows of the default height: a viewport of 205 pixels with 20-pixel rows gives 10.
    // The result is at least 1, even before the grid has a usable height.
    const int h = verticalHeader()->defaultSectionSize();
    return h > 0 ? std::max(1, viewport()->height() / h) : 1;
}

void TEmiStringGrid::SetCells(int col, int row, const QString &text)
{
    if (source_ && row >= fixedRows_)
        return;
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_ || cells_[size_t(row)][col] == text)
        return;
    cells_[size_t(row)][col] = text;
    model_->CellChanged(col, row);
}

// A title cell has a negative model position and gives an invalid index.
QModelIndex TEmiStringGrid::ModelIndex(int col, int row) const
{
    return model_->index(row - fixedRows_, col - fixedCols_);
}

int TEmiStringGrid::Row() const { return currentIndex().isValid() ? GridRow(currentIndex()) : -1; }

int TEmiStringGrid::Col() const { return currentIndex().isValid() ? GridCol(currentIndex()) : -1; }

void TEmiStringGrid::SetRow(int row)
{
    // Keeps the current column. Without a current cell Col() is -1, and the first data column is
    // taken.
    const int col = qMax(Col(), fixedCols_);
    setCurrentIndex(ModelIndex(col, row));
}

void TEmiStringGrid::SetRowTitles(const QStringList &titles)
{
    rowTitles_ = titles;
    applyTitles();
    viewport()->update();
}

void TEmiStringGrid::SetColTitles(const QStringList &titles)
{
    colTitles_ = titles;
    applyTitles();
    viewport()->update();
}

// Column titles are written last, so they win in the corner cell (0, 0) when both lists have a
// first entry. Titles beyond the grid's size stay in the lists and reach their cells when the grid
// grows.
void TEmiStringGrid::applyTitles()
{
    if (cols_ > 0)
        for (int r = 0; r < rowTitles_.size() && r < rows_; ++r)
            SetCells(0, r, rowTitles_[r]);
    if (rows_ > 0)
        for (int c = 0; c < colTitles_.size() && c < cols_; ++c)
            SetCells(c, 0, colTitles_[c]);
}

void TEmiStringGrid::Loaded() { applyTitles(); }

// This setter and SetDefaultMultiLineCells keep one rule between them: multi-line goes with a top
// alignment. Here the alignment wins and clears the flag; there the flag wins and moves caCenter,
// for example, to caTopCenter.
void TEmiStringGrid::SetDefaultCellsAlignment(TCellAlignment alignment)
{
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    if (!IsTopAlignment(alignment))
        multiLine_ = false;
    viewport()->update();
}

void TEmiStringGrid::SetDefaultMultiLineCells(bool multiLine)
{
    multiLine_ = multiLine;
    if (multiLine)
        alignment_ = TopAlignmentOf(alignment_);
    viewport()->update();
}

void TEmiStringGrid::SetDefaultDrawing(bool on)
{
    defaultDrawing_ = on;
    viewport()->update();
}

QColor TEmiStringGrid::GridColor() const { return palette().color(QPalette::Base); }

void TEmiStringGrid::SetCellLines(bool on)
{
    cellLines_ = on;
    // The view's own lines are switched off while the delegate draws them, so that they are not
    // drawn twice.
    setShowGrid(!on);
    viewport()->update();
}

QColor TEmiStringGrid::LineColor() const
{
    return QColor::fromRgba(quint32(style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, this)));
}

TCellLook TEmiStringGrid::CellLook(int col, int row, TGridDrawState state) const
{
    TCellLook look;
    look.font.font = font();
    look.font.color = palette().color(state.selected ? QPalette::HighlightedText : QPalette::Text);
    look.brush = state.selected ? palette().brush(QPalette::Highlight) : QBrush(GridColor());
    look.multiLine = multiLine_;
    look.alignment = alignment_;
    if (OnGetCellColor)
        OnGetCellColor(const_cast<TEmiStringGrid *>(this), row, look.font, look.brush, look.multiLine, look.alignment,
                       state, col);
    // The handler may have set any combination, so the rule that multi-line needs a top alignment
    // is applied again after it.
    if (!IsTopAlignment(look.alignment))
        look.multiLine = false;
    return look;
}

} // namespace norvik

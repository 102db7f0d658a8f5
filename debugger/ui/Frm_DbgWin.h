#pragma once
// TFrm_DbgWin, a listing window: one module of the loaded listing in two
// grids that move together, the value grid (the live values of the
// parameters and the bookmarks) at the left and the code grid (label,
// instruction, parameters, comment) beside it. It marks the program
// counter, the breakpoints and the run-to target, folds macro expansions
// and includes, runs to the cursor, sets the program counter, toggles
// breakpoints, keeps ten bookmarks and a history of the modules shown.
//
// Both grids read their cells from the listing model through the list of
// shown rows, so a long listing costs no copies; values are worked out from
// the memory image when a cell is drawn.
#include "debugger/listing/ShownRows.h"
#include "debugger/listing/VariableKey.h"
#include "debugger/plc/ListingWindows.h"
#include "debugger/ui/EmiStringGrid.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;

namespace norvik {

class THlavni;
class TFrm_ViewLst;

class TFrm_DbgWin : public QWidget, public IDbgWindow {
    Q_OBJECT
public:
    static QStringList VarTitles();
    TFrm_DbgWin(int slot, THlavni &main, TFrm_ViewLst &model, QWidget *parent = nullptr);
    ~TFrm_DbgWin() override;

    // --- IDbgWindow --------------------------------------------------------
    int Slot() const override { return slot_; }
    TMdiChildLayout Layout() const override;
    void SetModules(const QStringList &names, const QStringList &ranges, const QString &select) override;
    QString SelectedModule() const override;
    void RestoreLayout(const TMdiChildLayout &layout, bool maximise) override;
    void ClearHistory() override;
    void IncludesChange() override;
    void ShowActAddr(const QString &pc) override;
    void GetVisibleVariables(std::set<int> &indexes) override;
    void RepaintCode() override;

    // --- the window's actions ----------------------------------------------
    void ShowAddr(const QString &address);
    void RunToCursorActionExecute();
    void SET_PCExecute();
    // Toggles the breakpoint of a grid row (F5 and a click into column 0).
    void AddRemBreak(int row);
    void ChangeVal(int col, int row);
    void AddToWatchAtCurrentLine();
    // Sets or clears bookmark n on the current row; goes to it.
    void SetBookmark(int n);
    void GoToBookmark(int n);
    void GoBack();
    void GoForward();
    void SelectModuleIndex(int index);
    // The module shown, its shown rows, its labels.
    int ModuleIndex() const;
    const TShownRows &Shown() const { return shown_; }
    int ModelRow(int gridRow) const;
    // The current row of the code grid (a grid row, 1-based), -1 when none.
    int CurrentRow() const;
    void SetCurrentRow(int row);
    QString LastShownPc() const { return lastPc_; }
    bool Closed() const { return closed_; }
    void SetClosed() { closed_ = true; }
    QList<int> ColumnWidths() const;
    void SetColumnWidths(const QList<int> &widths);
    // The text of a value cell, and of the hints at a cell.
    QString ValueText(int col, int row) const;
    QString CodeText(int col, int row) const;
    QString ValueHint(int col, int row) const;
    QString CodeHint(int col, int row) const;
    int Bookmark(int row) const;

    TEmiStringGrid *CodeView;
    TEmiStringGrid *VarView;
    QComboBox *Includes;
    QToolButton *GoBack_Butt;
    QToolButton *GoForward_Butt;
    QToolButton *ShowMACRO_BUTT;
    QToolButton *ShowINCs_BUTT;
    QMenu *PopupMenu_CodeView;
    QMenu *PopupAddVariablesToWatch;
    QAction *ChangeValueItem;
    QAction *AddToWatchItem;
    QAction *AddToGraphItem;
    std::array<QAction *, 10> BM_CS{};
    std::array<QAction *, 10> BM_C{};

signals:
    // The window became the active one: its labels go to the find dialog.
    void Activated(TFrm_DbgWin *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    class TCells;
    void buildPopup();
    void codeColor(int row, TCanvasFont &font, QBrush &brush, TGridDrawState state, int col) const;
    void varColor(int row, TCanvasFont &font, QBrush &brush, TGridDrawState state, int col) const;
    bool rowHasAddress(int row, int address) const;
    const TListingRow *rowAt(int gridRow) const;
    QString keyAt(int col, int row) const;
    std::optional<TRealLimits> limitsAt(int col, int row) const;
    void updateHistoryButtons();
    void popupAt(const QPoint &pos);
    void foldedIncludeClicked(int row);
    void showHint(TEmiStringGrid *grid, const QPoint &pos, const QPoint &global);
    void refreshHint();

    int slot_;
    THlavni &main_;
    TFrm_ViewLst &model_;
    std::unique_ptr<TCells> codeCells_;
    std::unique_ptr<TCells> valueCells_;
    QStringList moduleNames_;
    QStringList moduleRanges_;
    TShownRows shown_;
    QList<int> history_;
    int historyPos_ = -1;
    QHash<int, int> bookmarks_; // grid row -> bookmark
    QString lastPc_;
    bool closed_ = false;
    bool syncing_ = false;
    QPoint popupPoint_;
    // Where the last value hint was asked for.
    TEmiStringGrid *hintGrid_ = nullptr;
    QPoint hintPos_, hintGlobal_;
    QRect normalBounds_; // of the frame, while neither maximised nor minimised
};

} // namespace norvik

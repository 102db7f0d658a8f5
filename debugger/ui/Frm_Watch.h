#pragma once
// TFrm_Watch, the watch window: the rows of the watch list shown (value and
// name), the named lists in a drop-down list with buttons to add and
// remove a list, and the rows' pop-up menu (add, remove, add to the
// charts, change the value). The rows are reordered with "+" and "-" or by
// dragging; every change is written to the desktop file at once. While it
// is visible, the poll asks for the words of its visible rows.
#include "debugger/plc/SessionInterfaces.h"
#include "debugger/plc/WatchList.h"

#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;

namespace norvik {

class TEmiStringGrid;
class TDlg_AddNewVarToWatch;
class TNorvikSession;

class TFrm_Watch : public QWidget, public IWordIndexSource {
    Q_OBJECT
public:
    TFrm_Watch(TNorvikSession &session, QWidget *parent = nullptr);
    ~TFrm_Watch() override;

    void SetAddDialog(TDlg_AddNewVarToWatch *dialog) { addDialog_ = dialog; }
    // What the main window decides.
    std::function<bool()> RealValuesShown = [] { return false; };
    std::function<bool()> ValueHintsShown = [] { return true; };
    std::function<void(const QString &, const QString &)> AddTrendVariable;

    // Add(key, name); the list shown again from the model.
    void Add(const QString &key, const QString &name);
    void ShowList();
    // The values of the visible rows from the memory image.
    void Refresh();
    void WatchListsChange();
    void NewListClick();
    void RemoveListClick();
    void AddVariableExecute();
    void RemoveRowExecute();
    void ChangeValueExecute();
    // Swaps the current row with the next one (+1) or the previous one (-1).
    void MoveCurrentRow(int step);
    // The data row (0-based) of the grid's current cell; -1 on none.
    int CurrentRow() const;
    QString ValueHint(int row) const;

    void CollectWordIndexes(std::set<int> &indexes, TPurpose purpose) override;

    TEmiStringGrid *WatchView;
    QComboBox *WatchLists;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QMenu *Watch_PopUp;
    QAction *AddItem;
    QAction *RemoveItem;
    QAction *GraphSeparator;
    QAction *GraphItem;
    QAction *ChangeItem;

signals:
    void VisibilityChanged(bool visible);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWatchModel &model() const;
    void fillRows();
    void fitColumns();
    void popupAt(const QPoint &pos);
    void refreshRows(std::set<int> *indexes);

    TNorvikSession &session_;
    TDlg_AddNewVarToWatch *addDialog_ = nullptr;
    int dragRow_ = -1;
    bool dragged_ = false;
};

} // namespace norvik

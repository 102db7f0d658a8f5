#pragma once
// The frames of a project's to-do list (TFRA_TODOs) and material list
// (TFRA_Material), embedded by the views. Each shows the rows of the project
// database it is given, filtered by its legend boxes, with row colours, a
// status line and an overview panel; it refreshes whenever that database
// tells that its lists changed, so every frame on the project shows a write
// of any of them once.
#include "manager/core/db/ProjectLists.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class TDM_ZamborDB;
class TDlg_Todo_Edit;
class TDlg_Material_Edit;
class TDlg_TODO_Realize;

class TFRA_ListBase : public QWidget {
    Q_OBJECT
public:
    ~TFRA_ListBase() override;

    // The project database to show (the current project's); null shows
    // nothing. Refreshes.
    void SetProjectDB(TProjectDB *db);
    TProjectDB *ProjectDB() const { return db_; }
    // The application database for the edit dialogs' lists
    // (TDM_ZamborDB::Instance() unless set).
    void SetZamborDB(TDM_ZamborDB *db) { zamborDB_ = db; }

    // Reloads the rows under the legend filter, keeping the current row.
    void Refresh();
    // The full list (true) or the overview panel (false).
    void ShowFullList(bool full);
    bool FullListShown() const;

    int RowCount() const;
    qint64 CurrentIdx() const;
    void SetCurrentIdx(qint64 idx);
    TListStatus Status() const { return status_; }

    QLabel *LAB_ChangeView;
    QTableView *Grid;
    QStandardItemModel *Model;
    QPlainTextEdit *Memo_Desc;
    QPlainTextEdit *Memo_ProgressNote;
    QPlainTextEdit *Memo_RealizationNote;
    QCheckBox *CB_NotRealiz;
    QCheckBox *CB_Realiz;
    QWidget *Panel_OnlyBasicInfo;
    QLabel *IMG_Warning;
    QLabel *LAB_Status;
    QLabel *LAB_ChangeView1;
    QAction *Act_Add;
    QAction *Act_Edit;
    QAction *Act_Realize;
    QAction *Act_Delete;
    QAction *Act_Refresh;

protected:
    struct Names {
        QString title, fullListLink, realizeCaption;
        QStringList columns;
        const char *edit, *realize, *refresh, *grid, *status;
    };
    TFRA_ListBase(const Names &names, QWidget *parent);

    TDM_ZamborDB *zamborDB() const;
    TDlg_TODO_Realize *realizeDialog();

    // What the frames differ in.
    virtual void loadRows(TProjectDB *db, const TListFilter &filter) = 0;
    virtual int rows() const = 0;
    virtual QStringList cells(int row) const = 0;
    virtual QStringList memos(int row) const = 0;
    virtual bool realizedAt(int row) const = 0;
    virtual qint64 idxAt(int row) const = 0;
    virtual QDateTime creationAt(int row) const = 0;
    virtual TListStatus statusOf() const = 0;
    virtual void addRow() = 0;
    virtual void editRow(int row) = 0;
    virtual void realizeRow(int row) = 0;
    virtual void removeRow(qint64 idx) = 0;

    // Runs a database action; an error shows the error box.
    bool guarded(const std::function<void()> &action);
    // "Nerealizováno" checked for the row just written, without a second refresh.
    void showNotRealized();
    int currentRow() const;

private:
    void updateActions();
    void realize();
    void remove();
    void legendClicked();

    Names names_;
    QPointer<TProjectDB> db_;
    TDM_ZamborDB *zamborDB_ = nullptr;
    TDlg_TODO_Realize *realize_ = nullptr;
    QStackedWidget *stack_;
    TListStatus status_;
    bool refreshing_ = false;
};

// The rows a frame shows, as values.
template <class Row>
class TFRA_ListRows : public TFRA_ListBase {
public:
    const QList<Row> &Rows() const { return rows_; }

protected:
    using TFRA_ListBase::TFRA_ListBase;
    int rows() const override { return int(rows_.size()); }
    bool realizedAt(int row) const override { return rows_[row].realized(); }
    qint64 idxAt(int row) const override { return rows_[row].idx; }
    QDateTime creationAt(int row) const override { return rows_[row].creation; }
    TListStatus statusOf() const override
    {
        int n = 0;
        for (const Row &r : rows_)
            n += r.realized() ? 0 : 1;
        return ListStatus(n);
    }
    QList<Row> rows_;
};

class TFRA_TODOs : public TFRA_ListRows<TTodoRow> {
    Q_OBJECT
public:
    // partName: the caption of the part view that owns the frame ("Jádro",
    // "Konfigurace", "Konfigurace GSM", "PLC", "Zálohovaná data"); empty in
    // the project view and the add-requests dialog.
    explicit TFRA_TODOs(const QString &partName = {}, QWidget *parent = nullptr);
    const QString &PartName() const { return partName_; }
    // The project's part columns, offered as categories in the project view.
    void SetPartCaptions(const QStringList &captions) { partCaptions_ = captions; }
    TDlg_Todo_Edit *EditDialog();

    void TODO_Refresh() { Refresh(); }

protected:
    void loadRows(TProjectDB *db, const TListFilter &filter) override;
    QStringList cells(int row) const override;
    QStringList memos(int row) const override;
    void addRow() override;
    void editRow(int row) override;
    void realizeRow(int row) override;
    void removeRow(qint64 idx) override;

private:
    QString partName_;
    QStringList partCaptions_;
    TDlg_Todo_Edit *edit_ = nullptr;
};

class TFRA_Material : public TFRA_ListRows<TMaterialRow> {
    Q_OBJECT
public:
    explicit TFRA_Material(QWidget *parent = nullptr);
    TDlg_Material_Edit *EditDialog();

    void Material_Refresh() { Refresh(); }

protected:
    void loadRows(TProjectDB *db, const TListFilter &filter) override;
    QStringList cells(int row) const override;
    QStringList memos(int row) const override;
    void addRow() override;
    void editRow(int row) override;
    void realizeRow(int row) override;
    void removeRow(qint64 idx) override;

private:
    TDlg_Material_Edit *edit_ = nullptr;
};

#pragma once
// TDlg_CollectionsDB "Správce sestav": manages the shared collections (manage
// mode) or lets the user pick items of one to copy into a project (select
// mode). Which items are chosen lives in this dialog only: every reload of
// the items chooses all shown items again, and nothing of it is written to
// the shared table.
#include "manager/core/db/Collections.h"

#include <QDialog>
#include <QHash>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QTableWidget;
class QWidget;
class TDM_ZamborDB;
class TDlg_CollTodo_Edit;
class TDlg_CollMaterial_Edit;

class TDlg_CollectionsDB : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_CollectionsDB(TDM_ZamborDB *zamborDB, QWidget *parent = nullptr);
    ~TDlg_CollectionsDB() override;

    // The catalog to use; without it ConnectServer reads the settings file.
    void SetSettings(const TCollectionsSettings &settings);

    // True when connected; otherwise the error box naming the server.
    bool ConnectServer();
    void ShowManage();
    // True when the user closed the dialog with "OK"; SelectedItems() then
    // holds the chosen items in the order shown.
    bool ShowSelect();
    QList<TCollectionItem> SelectedItems() const;

    TCollectionsStore *Store() const { return store_.get(); }
    QString CurrentCollection() const;
    void SetCurrentCollection(const QString &name);

    void RefreshCollections();
    void RefreshContent();

    QTableWidget *CollectionsListGrid;
    QTableWidget *ContentGrid;
    QPlainTextEdit *Memo_Item;
    QComboBox *CBX_FilterTableName;
    QComboBox *CBX_FilterGroup;
    QWidget *Panel_Manage;
    QWidget *Panel_Select;
    QAction *Menu_Coll_Add;
    QAction *Menu_Coll_Edit;
    QAction *Menu_Coll_Remove;
    QAction *Menu_Content_AddTODO;
    QAction *Menu_Content_AddMaterial;
    QAction *Menu_Content_Edit;
    QAction *Menu_Content_Remove;

    TDlg_CollTodo_Edit *CollTodoEdit() const { return todoEdit_; }
    TDlg_CollMaterial_Edit *CollMaterialEdit() const { return materialEdit_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setMode(bool select);
    void addCollection();
    void editCollection();
    void removeCollection();
    void addItem(bool todo);
    void editItem();
    void removeItem();
    std::optional<TCollectionItem> currentItem() const;
    bool guarded(const std::function<void()> &action);
    bool nameRefused(TCollectionsStore::TNameResult result, const QString &name);

    TDM_ZamborDB *zamborDB_;
    std::optional<TCollectionsSettings> settings_;
    std::unique_ptr<TCollectionsStore> store_;
    QList<TCollectionItem> shown_;
    QHash<qint64, bool> chosen_;
    bool selectMode_ = false;
    bool filling_ = false;
    TDlg_CollTodo_Edit *todoEdit_;
    TDlg_CollMaterial_Edit *materialEdit_;
};

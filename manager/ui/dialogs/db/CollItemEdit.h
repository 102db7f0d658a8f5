#pragma once
// The edit dialogs of one collection item: TDlg_CollTodo_Edit (a to-do item:
// category and description) and TDlg_CollMaterial_Edit (a material item:
// group, name and count). They edit a value; the caller stores it on "OK".
#include "manager/core/db/Collections.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TDM_ZamborDB;

class TDlg_CollTodo_Edit : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_CollTodo_Edit(TDM_ZamborDB *zamborDB, QWidget *parent = nullptr);
    // True on "OK", with the item's group and name changed.
    bool Execute(const QString &caption, TCollectionItem &item);

    QComboBox *CBX_Category;
    QComboBox *CBX_Desc;
    QPlainTextEdit *Memo_Desc;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CategoryLeft();
    void accept() override;
    TDM_ZamborDB *db_;
};

class TDlg_CollMaterial_Edit : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_CollMaterial_Edit(TDM_ZamborDB *zamborDB, QWidget *parent = nullptr);
    bool Execute(const QString &caption, TCollectionItem &item);

    QComboBox *CBX_MaterialGroup;
    QComboBox *CBX_MaterialName;
    QLineEdit *Edit_ItemsCount;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void GroupLeft();
    void accept() override;
    TDM_ZamborDB *db_;
};

// Shared by the project lists' edit dialogs.
QStringList TodoCategoryChoices(TDM_ZamborDB *db, const QStringList &extra = {});
void FillTodoDescriptions(TDM_ZamborDB *db, QComboBox *descriptions, const QString &category);
void FillMaterialGroups(TDM_ZamborDB *db, QComboBox *groups);
void FillMaterialNames(TDM_ZamborDB *db, QComboBox *names, const QString &group);
// The checks on "OK" of a category box and a description memo: an error box
// and the focus on the field that fails.
bool CheckTodoFields(QComboBox *category, class QPlainTextEdit *description, int length);
// Focus on showing: the category box when it can be changed, else the memo.
void FocusTodoFields(QComboBox *category, class QPlainTextEdit *description);
// Focus on showing with the text selected.
void FocusCombo(QComboBox *combo);
// "OK" and "Storno" at the bottom of a dialog.
void AddOkCancel(QDialog *dialog, class QBoxLayout *layout);

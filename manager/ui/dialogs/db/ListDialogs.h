#pragma once
// The edit dialogs of the project lists: TDlg_Todo_Edit (a to-do item),
// TDlg_Material_Edit (a material request) and TDlg_TODO_Realize (marking
// either as done). They edit a row value; the frame stores it on "OK".
#include "manager/core/db/ProjectLists.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TDM_ZamborDB;

class TDlg_Todo_Edit : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_Todo_Edit(TDM_ZamborDB *zamborDB, QWidget *parent = nullptr);
    // With a part caption the category is that part's and cannot be changed;
    // without one, partCaptions (the project's part columns) are offered as
    // "_" categories besides the database's and the built-in ones.
    bool Execute(TTodoRow &row, const QString &partName, bool showProgress, const QString &caption,
                 const QStringList &partCaptions = {});

    QLabel *LAB_Creator;
    QComboBox *CBX_Category;
    QComboBox *CBX_Desc;
    QPlainTextEdit *Memo_Desc;
    QWidget *Panel_ProgressNote;
    QPlainTextEdit *Memo_ProgressNote;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void accept() override;
    TDM_ZamborDB *db_;
};

class TDlg_Material_Edit : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_Material_Edit(TDM_ZamborDB *zamborDB, QWidget *parent = nullptr);
    bool Execute(TMaterialRow &row, const QString &caption, bool showProgress);

    QLabel *LAB_Creator;
    QComboBox *CBX_MaterialGroup;
    QComboBox *CBX_MaterialName;
    QLineEdit *Edit_ItemsCount;
    QWidget *Panel_ProgressNote;
    QPlainTextEdit *Memo_ProgressNote;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void accept() override;
    TDM_ZamborDB *db_;
};

class TDlg_TODO_Realize : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_TODO_Realize(QWidget *parent = nullptr);
    // realizator is shown; note is edited.
    bool Execute(const QString &caption, const QString &realizator, QString &note);

    QLabel *LAB_Realizator;
    QPlainTextEdit *Memo_RealizationNote;

private:
    void accept() override;
};

#pragma once
// TDlg_AddRequestsToPrj "Přidat požadavky do projektu ...": both lists of a
// project on two pages, and the links that copy chosen items of a shared
// collection into them or open the collections manager.
#include <QDialog>

class QLabel;
class QTabWidget;
class TDlg_CollectionsDB;
class TFRA_Material;
class TFRA_TODOs;
class TProjectDB;

class TDlg_AddRequestsToPrj : public QDialog {
    Q_OBJECT
public:
    TDlg_AddRequestsToPrj(TProjectDB *db, TDlg_CollectionsDB *collections, QWidget *parent = nullptr);

    // "Přidat sestavu ...": the items chosen in the collections dialog become
    // rows of the project's lists, dated now, entered by the current user.
    // False when the dialog was left without "OK" (or could not connect).
    bool AddCollection();

    TFRA_TODOs *FRA_TODOs;
    TFRA_Material *FRA_Material;
    QTabWidget *Pages;
    QLabel *LAB_CollectionsAdd;
    QLabel *LAB_CollectionsManage;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TProjectDB *db_;
    TDlg_CollectionsDB *collections_;
};

// The items chosen in the collections dialog ("OK") become rows of the
// project's lists, dated now, entered by the current user. False when the
// dialog was left without "OK" (or could not connect) or the rows could
// not be stored (told in a box).
bool AddCollectionToProject(TDlg_CollectionsDB *collections, TProjectDB *db);

#pragma once
// TDlg_About, "O programu ...": the program's version facts over the splash
// picture and the list of the parts the program uses with their versions.
#include <QDialog>
#include <QImage>

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;

// Where the parts of the list lie.
struct TAboutFolders {
    QString programFile; // the program's own file (its version block)
    QString program;
    QString data;
    QString help;
};

class TDlg_About : public QDialog {
    Q_OBJECT
public:
    // changes: the main window's "Seznam novinek a oprav v programu", run by
    // "&Historie úprav ...".
    TDlg_About(const TAboutFolders &folders, QAction *changes, QWidget *parent = nullptr);

    // FormCreate: the labels and the list read anew.
    void FormCreate();

    QLabel *LAB_About_Info;
    QLabel *LAB_Verze;
    QLabel *LAB_Zverejneni;
    QLabel *LAB_Sestaveni;
    QLabel *LAB_ZeDne;
    QLabel *LAB_Firma;
    QLabel *LAB_Autor;
    QLabel *LAB_Adresa;
    QLabel *LAB_Telefon;
    QLabel *LAB_About_Web;
    QLabel *LAB_About_EMail;
    QTreeWidget *DLL_List;
    QPushButton *HistorieButt;
    QPushButton *ZavritButt;

    // Roles of a row's first column: the legal-copyright value and the date.
    static constexpr int CopyrightRole = Qt::UserRole + 1;
    static constexpr int DateRole = Qt::UserRole + 2;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillList();

    TAboutFolders folders_;
    QImage picture_;
};

#pragma once
// TDlg_ImportOldProject "Import projektu z programu "Vonta3"": shows what an
// old project file names, lets the user change each path, and on "OK" runs
// the import (TOldProjectImport). It closes with OK only after a complete
// import; a failed one leaves it open with the user's fields as they were.
#include "manager/core/import/OldProjectImport.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TLog;

class TDlg_ImportOldProject : public QDialog {
    Q_OBJECT
public:
    TDlg_ImportOldProject(IOldProjectImportHost &host, TLog *log, QWidget *parent = nullptr);

    // Fills the dialog from an old project file; the caller then shows it.
    void LoadOldProject(const QString &oldFile);
    // The import as the fields say; true when it was complete (the dialog is
    // closed with OK then).
    bool XiButton1Click();
    // The import's clock (tests).
    void SetClock(TOldProjectImport::Clock clock) { clock_ = std::move(clock); }
    // The fields as an old project.
    TOldProject Fields() const;

    QLabel *FileName;
    QLineEdit *NazevNovehoProjektu;
    QLineEdit *SouborSNovymProjektem;
    QLineEdit *ImportovanySouborSJadrem;
    QLineEdit *ImportovanySouborSKonfiguraci;
    QLineEdit *ImportovanySouborSPLC;
    QToolButton *Browse_NovyProjekt;
    QToolButton *Browse_Jadro;
    QToolButton *Browse_Konfigurace;
    QToolButton *Browse_PLC;
    QPushButton *XiButton1;
    QPushButton *XiButton2;

private:
    void browse(QLineEdit *field, const QString &title, const QString &filter, bool save);
    QString absolute(const QString &typed) const;

    IOldProjectImportHost &host_;
    TLog *log_;
    TOldProjectImport::Clock clock_;
    QString oldFile_;
};

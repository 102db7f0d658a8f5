#pragma once
// The about box: the values of QVT's own version block.
#include "shared/util/VersionInfoValue.h"

#include <QDialog>
#include <QString>

class QLabel;

class TDlg_About : public QDialog {
    Q_OBJECT
public:
    TDlg_About(const QString &programFile, const QString &webServer, QWidget *parent = nullptr);
    // Reads the values again (on every show).
    void Load();
    QString Value(const QString &objectName) const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QString programFile_;
    QString webServer_;
};

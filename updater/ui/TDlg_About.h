#pragma once
// The about box: the values of QVT's own version block.
#include <QDialog>
#include <QString>

class QLabel;

// "FileVersion" as its three shown parts: the first two numbers ("3.0"), the
// third and the fourth; missing numbers stay empty.
struct TFileVersionParts {
    QString version;
    QString release;
    QString build;
};
TFileVersionParts SplitFileVersion(const QString &fileVersion);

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

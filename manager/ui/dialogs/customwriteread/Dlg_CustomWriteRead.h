#pragma once
// The two custom area dialogs: TDlg_Vonta3_CustomWriteRead picks a Vonta3
// area by name, TDlg_QOX01_CustomWriteRead a QOX01 area by number; each
// writes a file into the area, reads the area into a file, or erases it
// (TVonta3CustomArea, TQox01CustomArea). Shown modally; created at start and
// kept, so the chosen area stays between openings.
#include "manager/core/customarea/CustomAreas.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The buttons both dialogs share: "Zapsat", "Vyčíst", "Vymazat", "Zavřít".
class TDlg_CustomWriteReadBase : public QDialog {
    Q_OBJECT
public:
    QPushButton *Butt_Write = nullptr;
    QPushButton *Butt_Read = nullptr;
    QPushButton *Butt_Erase = nullptr;
    QPushButton *Butt_Close = nullptr;

protected:
    TDlg_CustomWriteReadBase(const QString &caption, QWidget *parent);
    // The row that chooses the area, above the buttons.
    void SetAreaRow(QWidget *row, QWidget *chooser);
    // Each opening starts in the area chooser.
    void showEvent(QShowEvent *event) override;
    virtual int ChosenArea() const = 0;
    virtual bool Write(int area) = 0;
    virtual bool Read(int area) = 0;
    virtual bool Erase(int area) = 0;

private:
    QWidget *chooser_ = nullptr;
};

class TDlg_Vonta3_CustomWriteRead : public TDlg_CustomWriteReadBase {
    Q_OBJECT
public:
    TDlg_Vonta3_CustomWriteRead(TVonta3 &model, TEnableCalib enableCalib, QWidget *parent = nullptr);
    // The number of the area chosen in the list.
    int ChosenArea() const override;
    void ChooseArea(int number);

    QComboBox *Oblast = nullptr;

protected:
    bool Write(int area) override { return area_.Write(area); }
    bool Read(int area) override { return area_.Read(area); }
    bool Erase(int area) override { return area_.Erase(area); }

private:
    TVonta3CustomArea area_;
};

class TDlg_QOX01_CustomWriteRead : public TDlg_CustomWriteReadBase {
    Q_OBJECT
public:
    TDlg_QOX01_CustomWriteRead(TQOX01 &model, TEnableCalib enableCalib, QWidget *parent = nullptr);
    int ChosenArea() const override;

    QSpinBox *SpinEdit1 = nullptr;
    QLabel *LAB_AreaName = nullptr;

protected:
    bool Write(int area) override { return area_.Write(area); }
    bool Read(int area) override { return area_.Read(area); }
    bool Erase(int area) override { return area_.Erase(area); }
    void showEvent(QShowEvent *event) override;

private:
    void showName();
    TQox01CustomArea area_;
};

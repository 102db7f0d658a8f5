#pragma once
// The substation list of the main form: up to seven substations, each taken
// from the substation's own configuration file and edited here.
#include "stationcfg/core/StationConfig.h"

#include <QWidget>

class QPushButton;
class QTreeWidget;
class TFProperty;
class THlavni;
class TLinkLabel;
class TMyEdit;

class TFStation : public QWidget {
    Q_OBJECT
public:
    TFStation(THlavni *main, TFProperty *property);

    // Rows again from the main form's records (after a load).
    void Rebuild();
    // Appends a record with the defaults and its row; nullptr when full.
    TRemoteStation *AddStationRow();
    // Adds the substation of a configuration file; false (with a message)
    // when the file holds no configuration.
    bool AddStationFromFile(const QString &file);
    int SelectedRow() const;
    void SelectRow(int row);

    TMyEdit *Field(int n) const { return fields_[n]; } // MyEdit1 .. MyEdit20
    QTreeWidget *List() const { return list_; }

    void B_St_AddClick();
    void B_St_DelClick();
    void LVStationSelectItem(int row);
    void Label1Click();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FieldChanged(int n);
    void LoadFields(int row);
    void ClearFields();
    void UpdateButtons();
    void ShowCount();
    void TargetProperties(int row);
    QString RowTitle(int row) const;

    THlavni *main_;
    TFProperty *property_;
    TStationList &stations_;
    bool placed_ = false;
    bool loading_ = false;
    QTreeWidget *list_;
    TMyEdit *fields_[21] = {};
    TLinkLabel *label1_, *label2_;
    QPushButton *addBtn_, *delBtn_, *okBtn_;
};

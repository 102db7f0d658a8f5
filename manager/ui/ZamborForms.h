#pragma once
// The owner of the forms that Zambor creates at its start: each is created
// once, in the order of ZamborFormOrder(), and lives until the process ends.
// A form of that order that this build does not have keeps its place in the
// order and is created there once it exists.
#include "manager/ui/mainwindow/Hlavni.h"

#include <QStringList>
#include <memory>

class TDlg_CollectionsDB;
class TDlg_CommConfig;
class TFrm_Vonta3_Calib;
class TFrm_Vonta3_CalibModules;
class TFrm_Vonta3_TST;
class TDlg_QOX01_CustomWriteRead;
class TDlg_Vonta3_CustomWriteRead;
class TFrm_QOX01_ActData;
class TFrm_QOX01_Calib;
class TFrm_QOX01_Status;
class TFrm_QOX01_TST;

namespace zambor {

class ZamborSession;

class TZamborForms {
public:
    TZamborForms();
    ~TZamborForms();

    // Walks the order, setting the splash's progress after each group and
    // letting pending messages run where the order says so.
    void Create(ZamborSession &session, const TStartContext &context);

    // The forms that live in the main window (its views and their dialogs),
    // made by their form name; false for a name that is none of them.
    static bool CreateWindowForm(const QString &name, ZamborSession &session, THlavni &hlavni);

    THlavni *Hlavni() const { return hlavni_.get(); }
    TDlg_CommConfig *CommConfig() const { return commConfig_.get(); }
    TFrm_Vonta3_TST *Vonta3Test() const { return vonta3Test_.get(); }
    TFrm_Vonta3_Calib *Vonta3Calib() const { return vonta3Calib_.get(); }
    TFrm_Vonta3_CalibModules *Vonta3CalibModules() const { return vonta3Modules_.get(); }
    TFrm_QOX01_Status *Qox01Status() const { return qoxStatus_.get(); }
    TFrm_QOX01_TST *Qox01Test() const { return qoxTest_.get(); }
    TFrm_QOX01_ActData *Qox01ActData() const { return qoxActData_.get(); }
    TFrm_QOX01_Calib *Qox01Calib() const { return qoxCalib_.get(); }
    TDlg_Vonta3_CustomWriteRead *Vonta3CustomWriteRead() const { return vonta3Custom_.get(); }
    TDlg_QOX01_CustomWriteRead *Qox01CustomWriteRead() const { return qoxCustom_.get(); }
    // Names of the forms created, in order.
    const QStringList &Created() const { return created_; }

private:
    std::unique_ptr<THlavni> hlavni_;
    std::unique_ptr<TDlg_CommConfig> commConfig_;
    std::unique_ptr<TFrm_Vonta3_CalibModules> vonta3Modules_;
    std::unique_ptr<TFrm_Vonta3_Calib> vonta3Calib_;
    std::unique_ptr<TFrm_Vonta3_TST> vonta3Test_;
    std::unique_ptr<TDlg_QOX01_CustomWriteRead> qoxCustom_;
    std::unique_ptr<TFrm_QOX01_TST> qoxTest_;
    std::unique_ptr<TFrm_QOX01_ActData> qoxActData_;
    std::unique_ptr<TFrm_QOX01_Calib> qoxCalib_;
    std::unique_ptr<TFrm_QOX01_Status> qoxStatus_;
    std::unique_ptr<TDlg_Vonta3_CustomWriteRead> vonta3Custom_;
    std::unique_ptr<TDlg_CollectionsDB> collections_;
    QStringList created_;
};

} // namespace zambor

#pragma once
// The forms that Norvik creates at its start, each once and in the order of
// NorvikFormOrder(), living until the program ends. A form of that order
// that this build does not have keeps its place and is created there once
// it exists.
#include <QStringList>
#include <memory>

namespace norvik {

class TDlg_About;
class TDlg_AddNewVarToWatch;
class TDlg_SetAnalog;
class TDlg_TestPage;
class TFrm_Stack;
class TFrm_Watch;
class TDlg_Changes;
class TDlg_DeviceIsNotConnected;
class TDlg_Find;
class TFrm_Breakpoints;
class THlavni;
class TNorvikSession;

QStringList NorvikFormOrder();

class TNorvikForms {
public:
    TNorvikForms();
    ~TNorvikForms();
    // Creates the forms; false when the main window's start found no device
    // manager (nothing after the main window is created then).
    bool Create(TNorvikSession &session);

    THlavni *Hlavni() const { return hlavni_.get(); }
    TDlg_About *About() const { return about_.get(); }
    TDlg_Changes *Changes() const { return changes_.get(); }
    TDlg_DeviceIsNotConnected *DeviceIsNotConnected() const { return notConnected_.get(); }
    TDlg_Find *Find() const { return find_.get(); }
    TFrm_Breakpoints *Breakpoints() const { return breakpoints_.get(); }
    TDlg_TestPage *TestPage() const { return testPage_.get(); }
    TDlg_SetAnalog *SetAnalog() const { return setAnalog_.get(); }
    TDlg_AddNewVarToWatch *AddNewVarToWatch() const { return addVar_.get(); }
    TFrm_Watch *Watch() const { return watch_.get(); }
    TFrm_Stack *Stack() const { return stack_.get(); }
    const QStringList &Created() const { return created_; }

private:
    std::unique_ptr<THlavni> hlavni_;
    std::unique_ptr<TDlg_About> about_;
    std::unique_ptr<TDlg_DeviceIsNotConnected> notConnected_;
    std::unique_ptr<TDlg_Changes> changes_;
    std::unique_ptr<TDlg_Find> find_;
    std::unique_ptr<TFrm_Breakpoints> breakpoints_;
    std::unique_ptr<TDlg_TestPage> testPage_;
    std::unique_ptr<TDlg_SetAnalog> setAnalog_;
    std::unique_ptr<TDlg_AddNewVarToWatch> addVar_;
    std::unique_ptr<TFrm_Watch> watch_;
    std::unique_ptr<TFrm_Stack> stack_;
    QStringList created_;
};

} // namespace norvik

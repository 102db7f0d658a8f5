/*
 * Builds the main window and its dialogs from one list of names, connects them and takes them down
 * again. Create walks the list, matches each name to a constructor and then passes raw pointers
 * between the forms, while the unique_ptr members keep ownership. The main window has to come
 * first, because the other forms are constructed with a pointer to it, and for the same reason it
 * goes last in the destructor.
 */
#include "debugger/ui/NorvikForms.h"

#include "debugger/plc/NorvikSession.h"
#include "debugger/ui/Dlg_About.h"
#include "debugger/ui/Dlg_AddNewVarToWatch.h"
#include "debugger/ui/Dlg_Changes.h"
#include "debugger/ui/Dlg_DeviceIsNotConnected.h"
#include "debugger/ui/Dlg_Find.h"
#include "debugger/ui/Dlg_SetAnalog.h"
#include "debugger/ui/Dlg_TestPage.h"
#include "debugger/ui/Frm_Breakpoints.h"
#include "debugger/ui/Frm_Stack.h"
#include "debugger/ui/Frm_Watch.h"
#include "debugger/ui/Hlavni.h"

namespace norvik {

// Create compares these strings exactly, so a name changed here must change there too; one that
// matches no branch is passed over without an error.
QStringList NorvikFormOrder()
{
    return {QStringLiteral("THlavni"),          QStringLiteral("TDlg_TestPage"),
            QStringLiteral("TFrm_ViewLst"),     QStringLiteral("TDlg_SetAnalog"),
            QStringLiteral("TDlg_About"),       QStringLiteral("TDlg_AddNewVarToWatch"),
            QStringLiteral("TDlg_DeviceIsNotConnected"), QStringLiteral("TDlg_Changes"),
            QStringLiteral("TDlg_Find"),        QStringLiteral("TDlg_Graph"),
            QStringLiteral("TFrm_Watch"),       QStringLiteral("TFrm_Stack"),
            QStringLiteral("TFrm_Breakpoints")};
}

TNorvikForms::TNorvikForms() = default;

TNorvikForms::~TNorvikForms()
{
    // The dialogs belong to the main window's time: they go first.
    stack_.reset();
    // The watch form goes before addVar_, the dialog it was handed through SetAddDialog.
    watch_.reset();
    addVar_.reset();
    setAnalog_.reset();
    testPage_.reset();
    breakpoints_.reset();
    find_.reset();
    changes_.reset();
    notConnected_.reset();
    about_.reset();
    hlavni_.reset();
}

bool TNorvikForms::Create(TNorvikSession &session)
{
    // Of the 13 names TDlg_Graph meets no branch, so a full run leaves 12 in created_.
    for (const QString &name : NorvikFormOrder()) {
        if (name == QLatin1String("THlavni")) {
            hlavni_ = std::make_unique<THlavni>(session);
            created_ << name;
            // On this return hlavni_ stays set, the other form pointers are still null and
            // created_ holds just THlavni; the wiring below the loop is not reached.
            if (!hlavni_->FormCreate())
                return false;
        } else if (name == QLatin1String("TDlg_About")) {
            about_ = std::make_unique<TDlg_About>(QString(), hlavni_.get());
            created_ << name;
        } else if (name == QLatin1String("TDlg_DeviceIsNotConnected")) {
            notConnected_ = std::make_unique<TDlg_DeviceIsNotConnected>(hlavni_.get());
            created_ << name;
        } else if (name == QLatin1String("TDlg_Changes")) {
            changes_ = std::make_unique<TDlg_Changes>(hlavni_.get());
            created_ << name;
        } else if (name == QLatin1String("TFrm_ViewLst")) {
            // The listing model is the session's; the main window is its host.
            created_ << name;
        } else if (name == QLatin1String("TDlg_Find")) {
            find_ = std::make_unique<TDlg_Find>(hlavni_.get());
            created_ << name;
        } else if (name == QLatin1String("TDlg_TestPage")) {
            testPage_ = std::make_unique<TDlg_TestPage>(session.Debug(), hlavni_.get());
            created_ << name;
        } else if (name == QLatin1String("TDlg_SetAnalog")) {
            setAnalog_ = std::make_unique<TDlg_SetAnalog>(hlavni_.get());
            created_ << name;
        } else if (name == QLatin1String("TDlg_AddNewVarToWatch")) {
            addVar_ = std::make_unique<TDlg_AddNewVarToWatch>(hlavni_.get());
            created_ << name;
        } else if (name == QLatin1String("TFrm_Watch")) {
            watch_ = std::make_unique<TFrm_Watch>(session, hlavni_.get());
            created_ << name;
        } else if (name == QLatin1String("TFrm_Stack")) {
            stack_ = std::make_unique<TFrm_Stack>(hlavni_.get());
            created_ << name;
        } else if (name == QLatin1String("TFrm_Breakpoints")) {
            breakpoints_ = std::make_unique<TFrm_Breakpoints>(hlavni_.get());
            created_ << name;
        }
    }
    // The forms are connected after the loop because the pointers are filled at different places
    // in the list. Taking TFrm_Watch out of the list would leave watch_ null for the SetAddDialog
    // call.
    hlavni_->SetForms(about_.get(), changes_.get(), notConnected_.get());
    hlavni_->SetListingForms(find_.get(), breakpoints_.get());
    watch_->SetAddDialog(addVar_.get());
    hlavni_->SetVariableForms(testPage_.get(), setAnalog_.get(), watch_.get(), stack_.get());
    return true;
}

} // namespace norvik

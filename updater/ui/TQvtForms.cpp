/*
 * Builds the main window first, then the three dialogs as its children, and hands them back to it
 * through SetForms, so they are in place before Create runs the start steps.
 */
#include "updater/ui/TQvtForms.h"

#include "updater/ui/TDlg_About.h"
#include "updater/ui/TDlg_Downloading.h"
#include "updater/ui/TDlg_Setup.h"

TQvtForms::TQvtForms(TQvtEnvironment env, const QStringList &parameters)
{
    // Copied out before env is moved from, because the about box needs the path later.
    const QString programFile = env.programFile;
    hlavni_ = std::make_unique<THlavni>(std::move(env), parameters);
    downloading_ = std::make_unique<TDlg_Downloading>(hlavni_.get());
    setup_ = std::make_unique<TDlg_Setup>(&hlavni_->Settings(), &hlavni_->Connection(), hlavni_.get());
    about_ = std::make_unique<TDlg_About>(programFile, hlavni_->Settings().WebServer(), hlavni_.get());
    hlavni_->SetForms(downloading_.get(), setup_.get(), about_.get());
}

TQvtForms::~TQvtForms()
{
    // The dialogs are children of the main window: release them first.
    about_.reset();
    setup_.reset();
    downloading_.reset();
}

bool TQvtForms::Create(TSingleInstance *guard) { return hlavni_->FormCreate(guard); }

#pragma once
// The forms of QVT, created once in their order: the main window, the
// download dialog, the settings dialog and the about box.
#include "updater/ui/THlavni.h"

#include <memory>

class TQvtForms {
public:
    TQvtForms(TQvtEnvironment env, const QStringList &parameters);
    ~TQvtForms();

    // The main window's creation steps; false when QVT must end.
    bool Create(TSingleInstance *guard);

    THlavni *Hlavni() const { return hlavni_.get(); }
    TDlg_Downloading *Downloading() const { return downloading_.get(); }
    TDlg_Setup *Setup() const { return setup_.get(); }
    TDlg_About *About() const { return about_.get(); }

private:
    std::unique_ptr<THlavni> hlavni_;
    std::unique_ptr<TDlg_Downloading> downloading_;
    std::unique_ptr<TDlg_Setup> setup_;
    std::unique_ptr<TDlg_About> about_;
};

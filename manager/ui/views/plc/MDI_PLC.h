#pragma once
// TMDI_PLC "PLC": the view of a project's PLC program. It writes the
// compiled program into the connected Vonta3 or Mobr3 (on the fly or with a
// restart of the PLC), reads it back from a Vonta3, erases it, opens the
// program's source project in the text editor and starts the PLC debugger on
// the program's listing, telling it the listing, the link and the project.
#include "manager/ui/views/node/NodeView.h"

class QToolButton;

namespace zambor {

class TMDI_PLC : public TNodeView {
    Q_OBJECT
public:
    // How long the debugger's start waits for its registration unless
    // [General] "DebuggerStartTimeout" (ms) of Zambor.INI says otherwise.
    static constexpr int DefaultDebuggerStartTimeoutMs = 20000;

    TMDI_PLC(ZamborSession &session, INodeViewHost &host, QWidget *parent = nullptr);

    void ZapsatExecute() override;
    // Writes the part's file into the device without asking; true on success.
    bool ZapisSoubor(bool restart);
    void VycistExecute() override;
    bool VycistSoubor(bool ask);
    void VymazatExecute() override;
    void EditovatExecute() override;
    void LaditPLCExecute();
    void FileNameClick() { OpenHexFileButtClick(); }

    // The debugger program of this system and the wait for its registration.
    QString DebuggerProgram() const;
    int DebuggerStartTimeoutMs() const;
    // The debugger is being started.
    bool StartingDebugger() const { return starting_; }

    QAction *LaditPLC;
    QToolButton *ZapsatPLC_Butt;

protected:
    void ApplyActionState(const TNodeActionState &state) override;

private:
    // Copies the listing to the debugger's copy; the project keeps whether it succeeded.
    void copyListing(TProject &project, const QString &listing, const QString &copy);
    // The mkInit text of a listing path (empty: the debugger keeps its listing).
    void notifyListing(const QString &listingPath, const QString &projectName);
    bool startDebugger();

    bool starting_ = false;
};

} // namespace zambor

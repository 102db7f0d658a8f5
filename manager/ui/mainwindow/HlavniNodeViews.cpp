// What the node views ask of the main window besides the tree: one another
// (the kernel update moves the configuration views), and the window's actions.
#include "manager/ui/logic/TreeRoutes.h"
#include "manager/ui/mainwindow/Hlavni.h"
#include "manager/ui/mainwindow/HlavniTree.h"
#include "manager/ui/dialogs/qox01/Dlg_QOX01_EditCfg.h"

namespace zambor {

TNodeView *THlavniTree::NodeView(TNodeViewKind kind)
{
    switch (kind) {
    case TNodeViewKind::Jadro: return router_.ViewAs<TNodeView>(ViewNames::Jadro);
    case TNodeViewKind::Cfg: return router_.ViewAs<TNodeView>(ViewNames::Cfg);
    case TNodeViewKind::GSM: return router_.ViewAs<TNodeView>(ViewNames::GSM);
    case TNodeViewKind::PLC: return router_.ViewAs<TNodeView>(ViewNames::PLC);
    case TNodeViewKind::BckData: return router_.ViewAs<TNodeView>(ViewNames::BckData);
    }
    return nullptr;
}

QAction *THlavniTree::MainAction(const QString &name) { return window_.Action(name); }

TDlg_QOX01_EditCfg *THlavniTree::Qox01CfgEditor()
{
    // The form made at the start; made at first use where the start has not.
    if (auto *editor = window_.findChild<TDlg_QOX01_EditCfg *>())
        return editor;
    return new TDlg_QOX01_EditCfg(&window_);
}

} // namespace zambor

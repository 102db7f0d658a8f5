#include "manager/ui/ZamborForms.h"

#include "manager/ui/dialogs/comm/Dlg_CommConfig.h"
#include "manager/ui/dialogs/comment/Dlg_EditComment.h"
#include "manager/ui/logic/TreeRoutes.h"
#include "manager/ui/mainwindow/HlavniTree.h"
#include "manager/ui/views/groupview/MDI_ProjectGroupInfo.h"
#include "manager/ui/views/plc/MDI_PLC.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/core/startup/FormOrder.h"
#include "manager/ui/startup/SplashScreen.h"

#include <QApplication>

namespace zambor {

TZamborForms::TZamborForms() = default;

TZamborForms::~TZamborForms()
{
    // The dialogs go before the main window they belong to.
    if (hlavni_)
        hlavni_->SetCommConfig(nullptr);
    commConfig_.reset();
}

bool TZamborForms::CreateWindowForm(const QString &name, ZamborSession &session, THlavni &hlavni)
{
    THlavniTree &tree = hlavni.Tree();
    if (name == ViewNames::PLC)
        tree.AddView(name, new TMDI_PLC(session, tree));
    else if (name == ViewNames::ProjectGroupInfo)
        tree.AddView(name, new TMDI_ProjectGroupInfo(&session.Log()));
    else if (name == QLatin1String("TDlg_EditComment"))
        tree.SetCommentDialog(new TDlg_EditComment(&hlavni));
    else
        return false;
    return true;
}

void TZamborForms::Create(ZamborSession &session, const TStartContext &context)
{
    for (const TFormStep &step : ZamborFormOrder()) {
        if (step.name == QLatin1String("THlavni")) {
            hlavni_ = std::make_unique<THlavni>(session, context);
            created_ << step.name;
        } else if (step.name == QLatin1String("TDM_ZamborDB")) {
            session.OpenDatabase();
            created_ << step.name;
        } else if (hlavni_ && CreateWindowForm(step.name, session, *hlavni_)) {
            created_ << step.name;
        } else if (step.name == QLatin1String("TDlg_CommConfig") && hlavni_) {
            commConfig_ = std::make_unique<TDlg_CommConfig>(session.Settings().FileName(), session.CommTargets(),
                                                            hlavni_.get());
            hlavni_->SetCommConfig(commConfig_.get());
            created_ << step.name;
        }
        if (step.progressAfter && context.splash)
            context.splash->SetProgress(step.progressAfter);
        if (step.processEventsAfter)
            QApplication::processEvents();
    }
}

} // namespace zambor

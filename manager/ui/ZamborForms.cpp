#include "manager/ui/ZamborForms.h"

#include "manager/ui/dialogs/comm/Dlg_CommConfig.h"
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

void TZamborForms::Create(ZamborSession &session, const TStartContext &context)
{
    for (const TFormStep &step : ZamborFormOrder()) {
        if (step.name == QLatin1String("THlavni")) {
            hlavni_ = std::make_unique<THlavni>(session, context);
            created_ << step.name;
        } else if (step.name == QLatin1String("TDM_ZamborDB")) {
            session.OpenDatabase();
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

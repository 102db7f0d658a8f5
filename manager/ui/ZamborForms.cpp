#include "manager/ui/ZamborForms.h"

#include "manager/core/startup/FormOrder.h"
#include "manager/ui/SplashScreen.h"

#include <QApplication>

void TZamborForms::Create(const TStartContext &context)
{
    for (const TFormStep &step : ZamborFormOrder()) {
        if (step.name == QLatin1String("THlavni")) {
            hlavni_ = std::make_unique<THlavni>(context);
            created_ << step.name;
        }
        if (step.progressAfter && context.splash)
            context.splash->SetProgress(step.progressAfter);
        if (step.processEventsAfter)
            QApplication::processEvents();
    }
}

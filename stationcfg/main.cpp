// Stelko, the station configurator: edits one station's configuration file,
// named on the command line (a path with blanks may arrive as several arguments).
#include "stationcfg/StelkoApplication.h"
#include "stationcfg/ui/THlavni.h"
#include "stationcfg/ui/TStelkoForms.h"

int main(int argc, char **argv)
{
    TStelkoApplication app(argc, argv);
    TStelkoForms forms(app.arguments().mid(1));
    forms.Hlavni()->show();
    return app.exec();
}

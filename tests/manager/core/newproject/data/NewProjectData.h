#pragma once
// A small "Data" folder of templates for new projects, as the program
// delivers it beside itself: kernels of each family (written newest first, so
// that the listing cannot lean on the order of creation), version lists,
// configuration templates and PLC templates. The Vonta3 kernels lie in
// "VONTA3", everything else of the family in the same folder reached as
// "Vonta3".
#include <QByteArray>
#include <QString>

namespace kavor::test {

// Writes the tree below dataDir (folders made).
void WriteNewProjectData(const QString &dataDir);
// The bytes of a template file as written (by its name, e.g. "Cfg_3_4.S19").
QByteArray NewProjectTemplateBytes(const QString &name);
// The PLC compiler's project template of a family ("PLC_Vonta3").
QByteArray PlcProjectTemplate(const QString &baseName);

} // namespace kavor::test

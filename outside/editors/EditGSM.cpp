/*
 * Opens a GSM configuration S-record file in the shared byte editor, editable and with no added
 * controls, and passes version updates to ConvertVonta3Layout with the "GSM" prefix. The parent
 * window is kept separately from the configuration editor's, so this editor needs its own Init
 * call.
 */
#include "outside/editors/ByteEditor.h"
#include "outside/editors/Vonta3Editors.h"
#include "outside/editors/Vonta3Layout.h"

namespace {
QPointer<QWidget> application;
}

void Vonta3_EditGSM_Init(QWidget *app)
{
    application = app;
}

void Vonta3_EditGSM_Free()
{
    application = nullptr;
}

bool Vonta3_EditGSM(const QString &gsmFile, const QString &caption)
{
    return EditFileBytes(gsmFile, TByteFileKind::SRecord, caption, QStringLiteral("Konfigurace GSM: %1").arg(gsmFile),
                         false, application);
}

bool Vonta3_UpdateGSM(quint8 oldStruct, quint8 oldData, quint8 newStruct, quint8 newData, const QString &gsmFile,
                      const QString &, const QString &)
{
    return ConvertVonta3Layout(QStringLiteral("GSM"), oldStruct, oldData, newStruct, newData, gsmFile);
}

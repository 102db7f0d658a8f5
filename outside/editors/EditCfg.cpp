/*
 * Opens a configuration S-record file in the shared byte editor with a GSM check box above the
 * table, tells whether a file has the GSM flag set, and passes version updates to
 * ConvertVonta3Layout. The check box and the table work on the same model byte, so a change in
 * either one shows in the other. The parent window comes from the Init call and serves later edits
 * until Free.
 */
#include "outside/common/Vonta3CfgLayout.h"
#include "outside/common/ZamborCommon.h"
#include "outside/editors/ByteEditor.h"
#include "outside/editors/Vonta3Editors.h"
#include "outside/editors/Vonta3Layout.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QVBoxLayout>

namespace {
// QPointer turns null by itself when the window is destroyed, so a later edit opens without a
// parent.
QPointer<QWidget> application;
}

void Vonta3_EditCfg_Init(QWidget *app)
{
    application = app;
}

void Vonta3_EditCfg_Free()
{
    application = nullptr;
}

bool Vonta3_EditCfg(const QString &cfgFile, const QString &projectFile, const QString &caption, int mode)
{
    const QString info = projectFile.isEmpty() ? QStringLiteral("Konfigurace připojeného zařízení: %1").arg(cfgFile)
                                               : QStringLiteral("Konfigurace: %1\nProjekt: %2").arg(cfgFile, projectFile);
    return EditFileBytes(cfgFile, TByteFileKind::SRecord, caption, info, mode != 0, application,
                         [](TByteEditDialog &dialog) {
                             using namespace Vonta3CfgLayout;
                             TByteTableModel *model = dialog.model();
                             // The code below indexes the Flags byte, so data shorter than the
                             // header gets no check box.
                             if (model->bytes().size() < HeaderSize)
                                 return;
                             auto *gsm = new QCheckBox(QStringLiteral("GSM povoleno"), &dialog);
                             gsm->setObjectName(QStringLiteral("GsmEnabled"));
                             gsm->setEnabled(model->flags(model->index(0, Flags)) & Qt::ItemIsEditable);
                             const auto show = [model, gsm] {
                                 gsm->setChecked(quint8(model->bytes()[Flags]) & FlagGsm);
                             };
                             // Runs before toggled is connected, so showing the initial state
                             // writes nothing to the model.
                             show();
                             // setChecked emits toggled only when the state really changes, which
                             // keeps the two connections from calling each other endlessly.
                             QObject::connect(model, &TByteTableModel::bytesChanged, gsm, show);
                             QObject::connect(gsm, &QCheckBox::toggled, model, [model](bool on) {
                                 // The byte is read afresh on each toggle, so edits made to its
                                 // other bits in the table are kept.
                                 const quint8 flags = quint8(model->bytes()[Flags]);
                                 model->setByte(Flags, on ? flags | FlagGsm : flags & ~FlagGsm);
                             });
                             dialog.extraArea()->addWidget(gsm);
                         });
}

bool Vonta3_GSM_In_CFG(const QString &cfgFile)
{
    QByteArray data;
    if (!QFileInfo(cfgFile).isFile() || !TryGetDataFromS19File(cfgFile, data))
        return false;
    return data.size() >= Vonta3CfgLayout::HeaderSize && (quint8(data[Vonta3CfgLayout::Flags]) & Vonta3CfgLayout::FlagGsm);
}

bool Vonta3_UpdateCfg(quint8 oldStruct, quint8 oldData, quint8 newStruct, quint8 newData, const QString &cfgFile,
                      const QString &, const QString &)
{
    return ConvertVonta3Layout(QStringLiteral("Cfg"), oldStruct, oldData, newStruct, newData, cfgFile);
}

#pragma once
// TMDI_Cfg "Konfigurace": the view of a project's configuration. It writes
// the configuration into the connected Vonta3 (area 10) or QOX01 (area 4)
// when it fits the device's kernel, reads it back, erases it, and edits it:
// a Vonta3 configuration in the outside editor, whose GSM flag also decides
// whether the project has a GSM configuration, a QOX01 configuration in the
// editor of its record.
#include "manager/ui/views/node/NodeView.h"

class QToolButton;

namespace zambor {

class TMDI_Cfg : public TNodeView {
    Q_OBJECT
public:
    TMDI_Cfg(ZamborSession &session, INodeViewHost &host, QWidget *parent = nullptr);

    void ZapsatExecute() override;
    // Writes the part's file into the device without asking; true on success.
    bool ZapisSoubor();
    void VycistExecute() override;
    bool VycistSoubor(bool ask);
    void VymazatExecute() override;
    void EditovatExecute() override;
    // Shows the configuration in the editor without changing it.
    void XiButton2Click();
    void OpenHexFileButtClick() { TNodeView::OpenHexFileButtClick(); }

    // The hidden button "Zob&razit konfiguraci".
    QToolButton *XiButton2;

protected:
    // A Vonta3 project has a GSM configuration when the shown configuration enables it.
    void AfterSelection() override;

private:
    // Whether the file fits the kernel of the connected device; a refusal
    // is shown. The QOX01's data are given back for the write.
    bool fitsVonta3Kernel(const QString &file);
    bool fitsQox01Kernel(const QString &file);
    bool readQox01(bool ask);
    void setGsmPresent(const QString &cfgFile);
};

} // namespace zambor

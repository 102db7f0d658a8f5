#pragma once
// TMDI_GSM "Konfigurace GSM": the view of a Vonta3 project's GSM
// configuration. It writes the file into the connected Vonta3 (area 15)
// when it fits the device's kernel, reads it back, erases it and edits it
// in the outside editor.
#include "manager/ui/views/node/NodeView.h"

namespace zambor {

class TMDI_GSM : public TNodeView {
    Q_OBJECT
public:
    TMDI_GSM(ZamborSession &session, INodeViewHost &host, QWidget *parent = nullptr);

    void ZapsatExecute() override;
    bool ZapisSoubor();
    void VycistExecute() override;
    bool VycistSoubor(bool ask);
    void VymazatExecute() override;
    void EditovatExecute() override;
    void OpenHexFileButtClick() { TNodeView::OpenHexFileButtClick(); }
};

} // namespace zambor

#pragma once
// TMDI_Jadro "Jádro": the view of a project's kernel. It writes the kernel
// into the connected Vonta3 (area 2, the kernel stopped meanwhile) or QOX01,
// reads it back from a Vonta3 and erases it, shows the kernel's release
// date, and updates the project to a newer kernel that the program carries
// in its "Data" folder: for a Vonta3 the configuration and GSM configuration
// are converted to the new kernel's formats, and the kernel, configuration
// and GSM configuration are then replaced together or not at all.
#include "manager/ui/views/node/NodeView.h"

#include <QPointer>
#include <functional>

class QLabel;
class TDlg_UpdateKernel;

namespace zambor {

class TMDI_Jadro : public TNodeView {
    Q_OBJECT
public:
    // A converter of a configuration file to another format (old structure
    // and data version, new ones, the file, the project file and name);
    // true when it converted the file.
    using TConverter = std::function<bool(quint8, quint8, quint8, quint8, const QString &, const QString &,
                                          const QString &)>;

    TMDI_Jadro(ZamborSession &session, INodeViewHost &host, QWidget *parent = nullptr);

    void ZapsatExecute() override;
    bool ZapisSoubor();
    void VycistExecute() override;
    bool VycistSoubor(bool ask);
    void VymazatExecute() override;
    void UpdateKernelExecute();
    void OpenHexFileButtClick() { TNodeView::OpenHexFileButtClick(); }

    // The update's dialog, a form of the program.
    void SetUpdateKernelDialog(TDlg_UpdateKernel *dialog);
    TDlg_UpdateKernel *UpdateKernelDialog() const;
    // The converters of the configuration and of the GSM configuration
    // (the outside libraries' by default).
    void SetConverters(TConverter cfg, TConverter gsm);

    QAction *UpdateKernel;
    QLabel *Lab_ReleaseDateCaption;
    QLabel *Lab_ReleaseDate;

protected:
    void ApplyActionState(const TNodeActionState &state) override;
    // The release date of the shown kernel.
    void AfterSelection() override;

private:
    bool writeVonta3(const QString &file);
    bool writeQox01(const QString &file);
    void refreshProjectVersions(TProject &project);
    void selectLive(TNodeViewKind kind, TProject &project);

    QPointer<TDlg_UpdateKernel> dialog_;
    TConverter convertCfg_;
    TConverter convertGsm_;
};

} // namespace zambor

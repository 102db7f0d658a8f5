#pragma once
// TMDI_BckData "Zálohovaná data": the view of a project's backed-up data,
// the device areas kept on the PC so that they can be put back after a
// reprogramming. The part's file, a ".BDT", lists the areas read and the
// data file of each; the view shows the areas of the selected archive with
// check boxes, writes, reads and erases the checked ones, and opens one in
// the outside editor. Only the areas that the device's kernel keeps as
// backed-up data are written or erased, and only data files in the .BDT's
// own folder are taken.
#include "manager/ui/views/node/NodeView.h"

#include <QList>
#include <QSet>

class QGroupBox;
class QMenu;
class QStandardItem;
class QTreeView;

namespace zambor {

struct TBdtArea;

class TMDI_BckData : public TNodeView {
    Q_OBJECT
public:
    // Item roles of the content list's first column.
    static constexpr int AreaRole = Qt::UserRole + 1;
    static constexpr int PathRole = Qt::UserRole + 2;

    TMDI_BckData(ZamborSession &session, INodeViewHost &host, QWidget *parent = nullptr);

    void ZapsatExecute() override;
    // Writes the checked areas; without ask every area, without a question.
    // True when every area written succeeded.
    bool ZapisSoubor(bool ask);
    void VycistExecute() override;
    // Reads the kernel's areas (but those unchecked) into a .BDT, which
    // becomes the part's file; true when every area was read.
    bool VycistSoubor(bool ask);
    void VymazatExecute() override;
    void EditovatExecute() override;
    void OpenHexFileButtClick() { TNodeView::OpenHexFileButtClick(); }
    void Content_LVSelectItem();
    // Builds the content list from the shown .BDT anew.
    void RebuildContent();

    QGroupBox *ContentBox;
    QTreeView *Content_LV;
    QStandardItemModel *ContentList;
    QMenu *Content_PopupMenu;

protected:
    TNodeActionInput ActionInput() const override;
    void AfterSelection() override;

private:
    struct TCheckedRow {
        int area;
        QString caption;
        QString file;
    };
    QList<TCheckedRow> checkedRows() const;
    // The backed-up areas of the connected device's kernel (by the channel's family).
    QList<TBdtArea> deviceAreas(QString *kernelVersion) const;
    // The same for the project's family, from its device's kernel version.
    QList<TBdtArea> projectAreas() const;
    void renewTime(const QString &bdtFile);

    // Entries of a .BDT left out of the list are told once, not at every rebuild.
    QSet<QString> reported_;
};

} // namespace zambor

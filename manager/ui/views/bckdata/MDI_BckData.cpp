/*
 * Lists the areas recorded in the selected .BDT as rows with check marks and moves their data
 * between files and the device. RebuildContent fills the list and stores area number and data file
 * path in item roles, from which the write, erase and edit handlers take their work. Writing and
 * erasing go by the family of the channel and test each area against the kernel's list, while
 * reading plans its areas from the project's family. Each handler first takes a TOperation, and
 * changes to the backed-up data end with a new file time for the .BDT, because that time is its
 * version.
 */
#include "manager/ui/views/bckdata/MDI_BckData.h"

#include "manager/core/project/KernelVersions.h"
#include "manager/core/project/Project.h"
#include "manager/core/project/ProjectFiles.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "manager/ui/logic/BckDataRules.h"
#include "manager/ui/logic/CfgViewRules.h"
#include "outside/common/ZamborCommon.h"
#include "outside/editors/Zalbeck.h"
#include "platform/ini/IniFile.h"
#include "shared/dialogs/Msgdlg.h"

#include <QAction>
#include <QBoxLayout>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTreeView>

namespace zambor {

namespace {

const QString kFiles = QStringLiteral("Files");

// Pairs each key of a section with its value, in the order ReadSection gives. In the Files section
// the key is an area number, as VycistSoubor writes it.
QList<TBdtEntry> sectionEntries(const TIniFile &ini, const QString &section)
{
    QList<TBdtEntry> out;
    for (const QString &key : ini.ReadSection(section))
        out.append({key, ini.ReadString(section, key)});
    return out;
}

// The kernel version leads to a section of the version list, and the entries of that section
// become the areas.
QList<TBdtArea> areasOf(TIniFile &list, const QString &kernelVersion)
{
    return BdtAreasOfSection(sectionEntries(list, FindKernelVersionSection(kernelVersion, list)));
}

} // namespace

TMDI_BckData::TMDI_BckData(ZamborSession &session, INodeViewHost &host, QWidget *parent)
    : TNodeView(session, host, TNodeViewKind::BckData, true, parent)
{
    setObjectName(QStringLiteral("MDI_BckData"));
    // The box gets the same parent widget as GroupBox1, because it is put into that widget's
    // layout below.
    ContentBox = new QGroupBox(QStringLiteral("Obsah vybraného archívu"), GroupBox1->parentWidget());
    ContentBox->setObjectName(QStringLiteral("ContentBox"));
    auto *box = new QVBoxLayout(ContentBox);
    ContentList = new QStandardItemModel(0, 2, this);
    ContentList->setHorizontalHeaderLabels({QStringLiteral("Název"), QStringLiteral("Datum souboru")});
    Content_LV = new QTreeView(ContentBox);
    Content_LV->setObjectName(QStringLiteral("Content_LV"));
    Content_LV->setModel(ContentList);
    Content_LV->setRootIsDecorated(false);
    Content_LV->setItemsExpandable(false);
    Content_LV->setUniformRowHeights(true);
    Content_LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Content_LV->setSelectionBehavior(QAbstractItemView::SelectRows);
    Content_LV->setSelectionMode(QAbstractItemView::SingleSelection);
    Content_LV->setContextMenuPolicy(Qt::CustomContextMenu);
    Content_LV->header()->setSectionsClickable(false);
    Content_LV->header()->resizeSection(0, 280);
    // A few areas are seen without scrolling.
    Content_LV->setMinimumHeight(Content_LV->header()->sizeHint().height() + 5 * Content_LV->fontMetrics().height() + 8);
    box->addWidget(Content_LV);
    // The cast relies on the base view laying out this parent with a box layout. The content goes
    // directly after GroupBox1 and takes stretch 1.
    auto *upper = static_cast<QBoxLayout *>(GroupBox1->parentWidget()->layout());
    upper->insertWidget(upper->indexOf(GroupBox1) + 1, ContentBox, 1);

    Content_PopupMenu = new QMenu(this);
    Content_PopupMenu->setObjectName(QStringLiteral("Content_PopupMenu"));
    // These are the view's own actions, not copies, so their enabled state holds in this menu too.
    Content_PopupMenu->addAction(Zapsat);
    Content_PopupMenu->addAction(Vycist);
    Content_PopupMenu->addAction(Vymazat);
    Content_PopupMenu->addSeparator();
    Content_PopupMenu->addAction(Editovat);
    Content_PopupMenu->setDefaultAction(Editovat);
    connect(Content_LV, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { Content_PopupMenu->popup(Content_LV->viewport()->mapToGlobal(at)); });
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would hang on the old one.
    connect(Content_LV->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMDI_BckData::Content_LVSelectItem);
    // Goes through the action, so a double-click takes the same route as the menu's default entry.
    connect(Content_LV, &QTreeView::doubleClicked, this, [this] { Editovat->trigger(); });
    // Called here because virtual calls made while the base constructor runs do not reach the
    // overrides of this class, and last because those overrides use the content widgets.
    Archive_LVSelectItem();
}

TNodeActionInput TMDI_BckData::ActionInput() const
{
    TNodeActionInput in = TNodeView::ActionInput();
    // Adds to the base view's state whether a content row is selected. Content_LVSelectItem has
    // the actions applied anew whenever that changes.
    in.contentRow = !Content_LV->selectionModel()->selectedRows().isEmpty();
    return in;
}

void TMDI_BckData::AfterSelection() { RebuildContent(); }

void TMDI_BckData::Content_LVSelectItem() { ReapplyActions(); }

void TMDI_BckData::RebuildContent()
{
    // Check marks survive by the area's description.
    QStringList unchecked;
    // Collected before removeRows deletes the items. A mark lasts only from one list to the next:
    // when an archive without that description is shown in between, the area is no longer
    // remembered as unchecked.
    for (int row = 0; row < ContentList->rowCount(); ++row)
        if (const QStandardItem *item = ContentList->item(row, 0); item && item->checkState() == Qt::Unchecked)
            unchecked << item->text();
    ContentList->removeRows(0, ContentList->rowCount());

    const TProjectNode *node = Node();
    const QString file = node ? node->GetFileName() : QString();
    // With no node, no selected archive or no file on disk the list stays empty.
    if (node && !SelectedArchiveName().isEmpty() && QFileInfo(file).isFile()) {
        TIniFile bdt(file);
        const QString folder = QFileInfo(file).absolutePath();
        const TBdtContent content = BdtContent(
            sectionEntries(bdt, kFiles), file,
            [&folder](const QString &name) {
                // An entry counts as usable only when its name resolves against the .BDT's folder
                // and the file exists; otherwise the empty string tells BdtContent that there is
                // none.
                const QString path = prjfiles::ResolveStoredPath(folder, name);
                return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
            },
            unchecked);
        // A .BDT that cannot be written keeps its keys; the list is shown all the same.
        for (const QString &key : content.keysToDelete)
            bdt.DeleteKey(kFiles, key);
        // Told once the list is shown: the list is built while the tree
        // changes its selection, where no box may let the loop run.
        for (const QString &problem : content.problems)
            if (!reported_.contains(problem)) {
                // Noted when the message is queued, not when it is shown, so a second rebuild
                // before the loop runs does not queue the same text again.
                reported_.insert(problem);
                QMetaObject::invokeMethod(this, [this, problem] { error(problem); }, Qt::QueuedConnection);
            }
        for (const TBdtRow &row : content.rows) {
            auto *name = new QStandardItem(row.caption);
            name->setCheckable(true);
            name->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
            // The roles carry what the caption does not: checkedRows and EditovatExecute read area
            // and path from here and need not parse the .BDT again.
            name->setData(row.area, AreaRole);
            name->setData(row.file, PathRole);
            auto *date = new QStandardItem(Vonta3InfoBlock::FormatShortDateTime(QFileInfo(row.file).lastModified()));
            ContentList->appendRow({name, date});
        }
    }
    // The first row becomes current, so a filled list has a row ready for editing.
    if (ContentList->rowCount() > 0)
        Content_LV->selectionModel()->setCurrentIndex(ContentList->index(0, 0), QItemSelectionModel::ClearAndSelect
                                                                                    | QItemSelectionModel::Rows);
    // Needed for an empty list as well, where no row is made current and the actions must still
    // learn that nothing is selected.
    Content_LVSelectItem();
}

// Copies area, caption and path out of the items in list order, so the result stays usable when
// the list is rebuilt and its items are deleted.
QList<TMDI_BckData::TCheckedRow> TMDI_BckData::checkedRows() const
{
    QList<TCheckedRow> out;
    for (int row = 0; row < ContentList->rowCount(); ++row) {
        const QStandardItem *item = ContentList->item(row, 0);
        if (item && item->checkState() == Qt::Checked)
            out.append({item->data(AreaRole).toInt(), item->text(), item->data(PathRole).toString()});
    }
    return out;
}

// Also hands the kernel version to the caller for the text of a refusal. For Mobr3 the list is
// empty and *kernelVersion keeps its value.
QList<TBdtArea> TMDI_BckData::deviceAreas(QString *kernelVersion) const
{
    TDevices &devices = Session().Devices();
    switch (ChannelFamily()) {
    case TDeviceType::Vonta3:
        *kernelVersion = devices.Vonta3().CurrentKernelVersion;
        return areasOf(Session().Vonta3KrnlVersions(), *kernelVersion);
    case TDeviceType::QOX01:
        *kernelVersion = devices.Qox01().CurrentKernelVersion;
        return areasOf(Session().QOX01KrnlVersions(), *kernelVersion);
    case TDeviceType::Mobr3: break;
    }
    return {};
}

// Differs from deviceAreas in the choice of family: a read fills the project's file, so the
// project decides which kernel list applies.
QList<TBdtArea> TMDI_BckData::projectAreas() const
{
    TDevices &devices = Session().Devices();
    switch (ProjectFamily()) {
    case TDeviceType::Vonta3: return areasOf(Session().Vonta3KrnlVersions(), devices.Vonta3().CurrentKernelVersion);
    case TDeviceType::QOX01: return areasOf(Session().QOX01KrnlVersions(), devices.Qox01().CurrentKernelVersion);
    case TDeviceType::Mobr3: break;
    }
    return {};
}

void TMDI_BckData::renewTime(const QString &bdtFile)
{
    // The .BDT's time is its version.
    TIniFile ini(bdtFile);
    // Writing a key and erasing its section again changes the file twice and leaves the other
    // entries as they were; what remains is a new modification time. The section is erased whole,
    // so a .BDT can keep nothing else under TEMP.
    ini.WriteString(QStringLiteral("TEMP"), QStringLiteral("DATETIME"), QStringLiteral("1"));
    ini.EraseSection(QStringLiteral("TEMP"));
}

// ---- Write -------------------------------------------------------------------------------

void TMDI_BckData::ZapsatExecute()
{
    // Held until the method returns. When it converts to false, nothing is started.
    const TOperation operation(*this);
    if (!operation || !Node())
        return;
    // Only a Vonta3 project needs its kernel running first, and the user is asked nothing when
    // that fails.
    if (ProjectFamily() == TDeviceType::Vonta3 && !Session().Devices().Vonta3().EnsureKernelRunning())
        return;
    ZapisSoubor(true);
}

// Collects the checked rows, asks if wanted, then writes area by area. A missing file, a refused
// question and a Mobr3 channel give false before anything is written.
bool TMDI_BckData::ZapisSoubor(bool ask)
{
    const TProjectNode *node = Node();
    if (!node || !QFileInfo(node->GetFileName()).isFile())
        return false;
    // The marks are set in the visible list itself, so they stay checked after the write.
    if (!ask)
        for (int row = 0; row < ContentList->rowCount(); ++row)
            ContentList->item(row, 0)->setCheckState(Qt::Checked);
    const QList<TCheckedRow> rows = checkedRows();
    // Nothing checked means nothing to do and counts as success.
    if (rows.isEmpty())
        return true;
    const TDeviceType family = ChannelFamily();
    if (family == TDeviceType::Mobr3)
        return false;
    const bool qox = family == TDeviceType::QOX01;
    if (ask) {
        QStringList captions;
        for (const TCheckedRow &r : rows)
            captions << r.caption;
        // The question names every checked area, before the kernel's list is consulted; an area
        // named here can still be refused in the loop.
        if (CzMessageDlg(BdtWriteQuestion(FamilyUpperText(qox), ChannelDeviceName(), captions), CzConfirmation, CzYesNo)
            != CzMrYes)
            return false;
    }
    QString kernel;
    const QList<TBdtArea> areas = deviceAreas(&kernel);
    TDevices &devices = Session().Devices();
    // Every area is tried; the write succeeded when each of them did.
    bool ok = true;
    // The progress text counts rows, refused ones included. With three checked rows of which the
    // first is refused, the next one is announced with 2 and 3.
    for (int k = 0; k < rows.size(); ++k) {
        const TCheckedRow &r = rows[k];
        if (!IsBdtArea(areas, r.area)) {
            error(BdtAreaRefusedText(r.area, r.caption, kernel, false));
            ok = false;
            continue;
        }
        if (!qox) {
            if (!devices.Vonta3().WriteArea(r.file, r.file, r.area, BdtProgressText(k + 1, int(rows.size()))))
                ok = false;
            continue;
        }
        QByteArray data;
        try {
            // An exception leaves data empty, so the test below covers an unreadable file as well
            // as an empty one. The unreadable file gives two messages, first the cause and then
            // the refusal to write.
            data = LoadQOX01DataFromFile(r.file);
        } catch (const EZamborCommon &e) {
            error(e.message());
        }
        if (data.isEmpty()) {
            error(QStringLiteral("Zapisovaný soubor: \"") + r.file
                  + QStringLiteral("\" je prázdný! V zápisu nelze pokračovat."));
            ok = false;
        } else if (!devices.Qox01().Area().WriteArea(r.area, data)) {
            ok = false;
        }
    }
    return ok;
}

// ---- Read ---------------------------------------------------------------------------------

void TMDI_BckData::VycistExecute() { VycistSoubor(true); }

// Chooses the target file, plans the areas, then for each area enters it in the .BDT, reads the
// device and saves the data file. An area that fails makes the result false but does not stop the
// others.
bool TMDI_BckData::VycistSoubor(bool ask)
{
    const TOperation operation(*this);
    TProjectNode *node = Node();
    if (!operation || !node)
        return false;
    QStringList captions;
    QList<int> unchecked;
    // Only areas listed and unchecked are left out, so areas the list does not show are still
    // read. If the kernel keeps 3, 5 and 7 and the list shows 3 checked and 5 unchecked, then 3
    // and 7 are read.
    for (int row = 0; row < ContentList->rowCount(); ++row) {
        const QStandardItem *item = ContentList->item(row, 0);
        if (item->checkState() == Qt::Checked)
            captions << item->text();
        else
            unchecked << item->data(AreaRole).toInt();
    }
    const TReadTarget target = SelectReadTargetFile(node->GetFileName(), ask, QStringLiteral("ZÁLOHOVANÁ DATA"),
                                                    BdtReadQuestionWord(captions), QStringLiteral("BDT"));
    // An empty name means that no target was chosen; neither file nor device has been touched yet.
    if (target.file.isEmpty())
        return false;
    QStringList problems;
    const QList<TBdtReadItem> plan = BdtReadPlan(projectAreas(), unchecked, target.file, &problems);
    for (const QString &problem : problems)
        error(problem);
    // Planning problems make the result false from the start, yet the areas that remain in the
    // plan are read.
    bool ok = problems.isEmpty();
    const bool qox = ProjectFamily() == TDeviceType::QOX01;
    TDevices &devices = Session().Devices();
    for (int k = 0; k < plan.size(); ++k) {
        const TBdtReadItem &item = plan[k];
        TIniFile bdt(target.file);
        // Entered before the area is read. When this fails the whole read ends, because a data
        // file without an entry would not appear in the list, and the part keeps its former file.
        if (!bdt.WriteString(kFiles, QString::number(item.area), item.filesValue)) {
            error(QStringLiteral("Do souboru \"") + target.file + QStringLiteral("\" nelze zapsat: ") + bdt.lastError());
            return false;
        }
        if (!qox) {
            QByteArray data;
            if (!devices.Vonta3().ReadArea(item.dataFile, item.dataFile, data, item.area,
                                           BdtProgressText(k + 1, int(plan.size()))))
                ok = false;
        } else {
            // No value and an empty one are treated alike, so an empty area cannot overwrite an
            // earlier backup.
            const std::optional<QByteArray> data = devices.Qox01().Area().ReadArea(item.area);
            // A failed read leaves the data file as it was.
            if (!data || data->isEmpty()) {
                error(QStringLiteral("Oblast %1 se nepodařilo vyčíst, soubor \"%2\" zůstal beze změny.")
                          .arg(item.area)
                          .arg(item.dataFile));
                ok = false;
            } else {
                try {
                    SaveQOX01DataToFile(*data, item.dataFile);
                } catch (const EZamborCommon &e) {
                    error(e.message());
                    ok = false;
                }
            }
        }
        // Done after each area, also after one whose read failed.
        renewTime(target.file);
    }
    // The target is the part's file from now on, also an existing one chosen instead.
    if (Node()) {
        // Comes before the rebuild, which takes the file name from the node and would otherwise
        // list the former .BDT.
        TakeNewFile(target.file);
        RebuildContent();
    }
    return ok;
}

// ---- Erase and edit ------------------------------------------------------------------------

void TMDI_BckData::VymazatExecute()
{
    // The checks run before the question, so the user is asked only when a file, a checked area
    // and a suitable channel are at hand.
    const TOperation operation(*this);
    const TProjectNode *node = Node();
    if (!operation || !node || !QFileInfo(node->GetFileName()).isFile())
        return;
    const QList<TCheckedRow> rows = checkedRows();
    const TDeviceType family = ChannelFamily();
    if (rows.isEmpty() || family == TDeviceType::Mobr3)
        return;
    QStringList captions;
    for (const TCheckedRow &r : rows)
        captions << r.caption;
    const bool qox = family == TDeviceType::QOX01;
    if (CzMessageDlg(BdtEraseQuestion(FamilyUpperText(qox), ChannelDeviceName(), captions), CzWarning, CzYesNo)
        != CzMrYes)
        return;
    QString kernel;
    const QList<TBdtArea> areas = deviceAreas(&kernel);
    // Each row is judged by itself: a refused area is reported and the loop goes on with the next.
    // The flag of the refusal text is true here and false in ZapisSoubor.
    for (const TCheckedRow &r : rows) {
        if (!IsBdtArea(areas, r.area))
            error(BdtAreaRefusedText(r.area, r.caption, kernel, true));
        else if (qox)
            Session().Devices().Qox01().Area().ClearArea(r.area);
        else
            Session().Devices().Vonta3().EraseArea(r.area);
    }
}

// Opens the data file of the selected row, not of the checked ones, in the outside editor.
void TMDI_BckData::EditovatExecute()
{
    const TOperation operation(*this);
    TProjectNode *node = Node();
    const QModelIndexList selected = Content_LV->selectionModel()->selectedRows();
    if (!operation || !node || selected.isEmpty())
        return;
    const QStandardItem *item = ContentList->item(selected.first().row(), 0);
    // Kept before the editor opens, so that the time renewed afterwards is that of the .BDT whose
    // area was edited.
    const QString bdt = node->GetFileName();
    bool changed = false;
    {
        // The inner block ends the editor's scope before the view is refreshed.
        const TOutsideEditorScope editor(this, &Zalbeck_Init);
        changed = Zalbeck(item->data(PathRole).toString(), node->Project().Name(), item->text(),
                          quint8(ProjectFamily()), item->data(AreaRole).toInt());
    }
    // An unchanged area must not get a new time, because that would look like a new version.
    if (!changed || !Node())
        return;
    // The editor changes the data file, not the .BDT, whose time would stay old by itself.
    // RefreshVersion comes after it, so that it meets the new time.
    renewTime(bdt);
    node->RefreshVersion(ArchiveList);
    RebuildContent();
    Host().CheckProjectButtons();
}

} // namespace zambor

/*
 * Builds the common frame of a project part's view and runs what its kinds share: binding, archive
 * selection, file choice and the questions around device reads and writes. Control goes through
 * the selected archive row: a change of it runs Archive_LVSelectItem, which points the part at
 * that archive, shows its file and enables the actions anew. The part is held as a raw pointer
 * guarded by a QPointer to its project, so code asks Node() again after a dialog or device read
 * that let the event loop run. Derived views supply the device handlers through virtual methods.
 */
#include "manager/ui/views/node/NodeView.h"

#include "manager/core/project/ArchiveNames.h"
#include "manager/core/project/KernelVersions.h"
#include "manager/core/project/Project.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/core/vonta3/Vonta3InfoBlock.h"
#include "manager/core/qox01/Qox01InfoBlock.h"
#include "manager/ui/dialogs/comment/Dlg_EditComment.h"
#include "manager/ui/logic/CfgViewRules.h"
#include "manager/ui/dialogs/db/ListFrames.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/widgets/FlowLayout.h"
#include "shared/util/Facts.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace zambor {

namespace {

// The kernel kind breaks out to the plain caption: the switch stays complete, though that view
// hides its edit action.
QString editCaption(TNodeViewKind kind)
{
    switch (kind) {
    case TNodeViewKind::PLC: return QStringLiteral("&Editovat zdroják");
    case TNodeViewKind::Cfg: return QStringLiteral("Editovat konfiguraci");
    case TNodeViewKind::GSM: return QStringLiteral("&Editovat konfig. GSM");
    case TNodeViewKind::BckData: return QStringLiteral("&Editovat / zobrazit");
    case TNodeViewKind::Jadro: break;
    }
    return QStringLiteral("&Editovat");
}

// The program's open or save dialog for a request of the views' rules (a
// filter in the form "Text (*.EXT)|*.EXT").
QString chooseFile(const TFileDialogRequest &r)
{
    CzFileDialogOptions o;
    o.title = r.title;
    // Only the text before the bar is passed on: "Text (*.EXT)|*.EXT" becomes "Text (*.EXT)".
    o.filter = r.filter.section(QLatin1Char('|'), 0, 0);
    o.defaultExtension = r.defaultExtension;
    o.folder = r.folder;
    o.fileName = r.fileName;
    return r.save ? CzSaveFileName(o) : CzOpenFileName(o);
}

} // namespace

QFrame *MakeFileBar(QWidget *parent, QLabel **fileName)
{
    auto *bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setAutoFillBackground(true);
    // The gradient is tied to the object name, so widgets put into the bar later do not inherit
    // it. Renaming the frame would lose the style.
    bar->setStyleSheet(QStringLiteral("#Panel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                      "stop:0 #1c3f7a, stop:1 #8aa8d8); } #Panel1 QLabel { color: white; }"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(5);
    row->addWidget(new QLabel(QStringLiteral("Umístění souboru:"), bar));
    auto *name = new QLabel(bar);
    name->setObjectName(QStringLiteral("FileName"));
    // A path is shown letter for letter; automatic format detection could take parts of it for
    // markup.
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    row->addWidget(name);
    *fileName = name;
    return bar;
}

QLabel *MakeHeading(QWidget *parent)
{
    auto *heading = new QLabel(parent);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setTextFormat(Qt::PlainText);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    heading->setFont(big);
    heading->setStyleSheet(QStringLiteral("color: grey;"));
    heading->hide();
    return heading;
}

// The object is named so that it can be found through its owner; it starts disabled and waits for
// ApplyActionState.
QAction *MakeViewAction(QObject *owner, const QString &name, const QString &text)
{
    auto *a = new QAction(text, owner);
    a->setObjectName(name);
    a->setEnabled(false);
    return a;
}

QTreeView *MakeArchiveList(QWidget *parent, QAbstractItemModel *model)
{
    auto *list = new QTreeView(parent);
    list->setObjectName(QStringLiteral("Archive_LV"));
    list->setModel(model);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->header()->setSectionsClickable(false);
    list->header()->setStretchLastSection(true);
    return list;
}

// Everything is built in display order, and the actions come before the buttons and the menu that
// refer to them. Caption() and the kind tests rely on kind_ having been set in the initialiser
// list.
TNodeView::TNodeView(ZamborSession &session, INodeViewHost &host, TNodeViewKind kind, bool fileChoice, QWidget *parent)
    : QWidget(parent), session_(session), host_(host), kind_(kind), fileChoice_(fileChoice)
{
    setWindowTitle(Caption());
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);

    // The file's location.
    Panel1 = MakeFileBar(this, &FileName);
    // The cast holds because MakeFileBar gives the bar a QHBoxLayout; another layout there would
    // make it invalid.
    auto *panel = static_cast<QHBoxLayout *>(Panel1->layout());
    // A label has no click signal, so eventFilter watches it. Without the file choice no filter is
    // installed and the button stays hidden.
    if (fileChoice_) {
        FileName->setCursor(Qt::PointingHandCursor);
        FileName->installEventFilter(this);
    }
    OpenHexFileButt = new QToolButton(Panel1);
    OpenHexFileButt->setObjectName(QStringLiteral("OpenHexFileButt"));
    OpenHexFileButt->setText(QStringLiteral("..."));
    OpenHexFileButt->setToolTip(QStringLiteral("Vybrat jiný soubor"));
    OpenHexFileButt->setVisible(fileChoice_);
    connect(OpenHexFileButt, &QToolButton::clicked, this, &TNodeView::OpenHexFileButtClick);
    panel->addWidget(OpenHexFileButt);
    panel->addStretch(1);
    top->addWidget(Panel1);

    // The heading the loader sets; kept hidden.
    Label1 = MakeHeading(this);
    top->addWidget(Label1);

    // The actions.
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    Zapsat = makeAction("Zapsat", QStringLiteral("Zapsat do zařízení"));
    Vycist = makeAction("Vycist", QStringLiteral("Vyčíst ze zařízení"));
    Vymazat = makeAction("Vymazat", QStringLiteral("Vymazat v zařízení"));
    Editovat = makeAction("Editovat", editCaption(kind_));
    MakeArchive = makeAction("MakeArchive", QStringLiteral("Vytvořit &nový archív"));
    EditComment = makeAction("EditComment", QStringLiteral("Editovat &komentář"));
    DeleteArchive = makeAction("DeleteArchive", QStringLiteral("O&dstranit archív"));
    Zapsat->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    Vycist->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    Vymazat->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    Editovat->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    MakeArchive->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    EditComment->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    DeleteArchive->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Editovat->setVisible(kind_ != TNodeViewKind::Jadro);
    // The four device and edit handlers are virtual, so each trigger reaches the override of the
    // derived view. The two archive handlers connected below are the frame's own.
    connect(Zapsat, &QAction::triggered, this, [this] { ZapsatExecute(); });
    connect(Vycist, &QAction::triggered, this, [this] { VycistExecute(); });
    connect(Vymazat, &QAction::triggered, this, [this] { VymazatExecute(); });
    connect(Editovat, &QAction::triggered, this, [this] { EditovatExecute(); });
    connect(MakeArchive, &QAction::triggered, this, &TNodeView::MakeArchiveExecute);
    connect(EditComment, &QAction::triggered, this, &TNodeView::EditCommentExecute);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    auto *upper = new QWidget(split);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);

    GroupBox1 = new QGroupBox(QStringLiteral("Archívy"), upper);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *box = new QVBoxLayout(GroupBox1);
    // Three columns: date, version or file date, and comment. SelectedRowText(1) and
    // SelectedRowText(2) depend on this order.
    ArchiveList = new QStandardItemModel(0, 3, this);
    ArchiveList->setHorizontalHeaderLabels({QStringLiteral("Datum archívu"),
                                            kind_ == TNodeViewKind::Jadro ? QStringLiteral("Verze")
                                                                           : QStringLiteral("Datum souboru"),
                                            QStringLiteral("Komentář")});
    Archive_LV = MakeArchiveList(GroupBox1, ArchiveList);
    Archive_LV->header()->resizeSection(0, 140);
    Archive_LV->header()->resizeSection(1, 140);
    box->addWidget(Archive_LV);
    upperLayout->addWidget(GroupBox1, 1);
    // Made after setModel, because setting a model gives the list a new selection model and a
    // connection to the earlier one would no longer be served.
    connect(Archive_LV->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Archive_LVSelectItem(); });
    // A double click edits the source for PLC, Cfg and GSM and the comment for the other kinds. It
    // goes through trigger(), so a disabled action does nothing.
    connect(Archive_LV, &QTreeView::doubleClicked, this, [this] {
        const bool edits = kind_ == TNodeViewKind::PLC || kind_ == TNodeViewKind::Cfg || kind_ == TNodeViewKind::GSM;
        (edits ? Editovat : EditComment)->trigger();
    });

    ButtonPanel = new QWidget(upper);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    // The buttons wrap into a second row rather than lose their texts.
    auto *buttons = new TFlowLayout(ButtonPanel, 2);
    buttons->setContentsMargins(0, 0, 0, 0);
    // This order is also the order of buttons_, where AddViewAction looks up the edit button to
    // find its place.
    for (QAction *a : {Zapsat, Vycist, Vymazat, Editovat, MakeArchive, EditComment, DeleteArchive})
        addButton(a);
    ButtonOf(Zapsat)->setObjectName(QStringLiteral("Zapsat_Butt"));
    // The kernel view has no edit action.
    ButtonOf(Editovat)->setVisible(kind_ != TNodeViewKind::Jadro);
    upperLayout->addWidget(ButtonPanel);

    Archive_PopupMenu = new QMenu(this);
    Archive_PopupMenu->setObjectName(QStringLiteral("Archive_PopupMenu"));
    Archive_PopupMenu->addAction(Zapsat);
    Archive_PopupMenu->addAction(Vycist);
    Archive_PopupMenu->addAction(Vymazat);
    Archive_PopupMenu->addSeparator();
    Archive_PopupMenu->addAction(Editovat);
    Archive_PopupMenu->setDefaultAction(Editovat);
    // Kept as the insertion point for AddViewAction: a view's own items land between the edit item
    // and this separator.
    menuAnchor_ = Archive_PopupMenu->addSeparator();
    Archive_PopupMenu->addAction(MakeArchive);
    Archive_PopupMenu->addAction(EditComment);
    Archive_PopupMenu->addAction(DeleteArchive);
    connect(Archive_LV, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { Archive_PopupMenu->popup(Archive_LV->viewport()->mapToGlobal(at)); });

    FRA_TODOs1 = new TFRA_TODOs(Caption(), split);
    FRA_TODOs1->setObjectName(QStringLiteral("FRA_TODOs1"));
    split->addWidget(upper);
    split->addWidget(FRA_TODOs1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    top->addWidget(split, 1);

    // Puts the still unbound view into its initial state. Virtual calls made from a constructor
    // stay in this class, so overrides of ApplyActionState and AfterSelection do not run here; a
    // derived view has to set its own actions itself.
    Archive_LVSelectItem();
}

TNodeView::~TNodeView()
{
    // The children go after this part of the view: none of their signals may reach it.
    disconnect(Archive_LV->selectionModel(), nullptr, this, nullptr);
}

QAction *TNodeView::makeAction(const char *name, const QString &text)
{
    return MakeViewAction(ActionList1, QString::fromLatin1(name), text);
}

// The same index goes to the layout and to buttons_, which keeps both in one order; a negative one
// appends. The default action gives the button its text, icon and enabled state, so nothing has to
// be updated on the button itself.
QToolButton *TNodeView::addButton(QAction *action, int index)
{
    auto *b = new QToolButton(ButtonPanel);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setObjectName(action->objectName() + QStringLiteral("_Butt"));
    static_cast<TFlowLayout *>(ButtonPanel->layout())->insertWidget(index, b);
    if (index < 0)
        buttons_.append(b);
    else
        buttons_.insert(index, b);
    return b;
}

QAction *TNodeView::AddViewAction(const QString &name, const QString &text)
{
    QAction *a = MakeViewAction(ActionList1, name, text);
    // After the device buttons, before the edit button.
    addButton(a, int(buttons_.indexOf(ButtonOf(Editovat))));
    Archive_PopupMenu->insertAction(menuAnchor_, a);
    return a;
}

QToolButton *TNodeView::ButtonOf(QAction *action) const
{
    // Gives null for an action that has no button in the row.
    for (QToolButton *b : buttons_)
        if (b->defaultAction() == action)
            return b;
    return nullptr;
}

// The library is unbound before the window is disabled, and the destructor goes the other way
// round, so the library is never bound to a disabled window by this scope. A null view or a null
// bind function just skips its step.
TOutsideEditorScope::TOutsideEditorScope(QWidget *view, Bind bind) : window_(view ? view->window() : nullptr), bind_(bind)
{
    if (bind_)
        bind_(nullptr);
    if (window_)
        window_->setEnabled(false);
}

TOutsideEditorScope::~TOutsideEditorScope()
{
    // window_ is a QPointer: if the window was destroyed while the editor was open, it reads as
    // null here and nothing is enabled.
    if (window_)
        window_->setEnabled(true);
    if (bind_)
        bind_(window_);
}

// Only the instance that found the view idle sets busy_, and only that one clears it. If a second
// starts while the first lives, it tests false, logs the refusal and leaves the flag alone when it
// goes. Callers must test the object before they begin. The view has to outlive it.
TNodeView::TOperation::TOperation(TNodeView &view) : view_(view), started_(!view.busy_)
{
    if (started_)
        view_.busy_ = true;
    else
        view_.info(QStringLiteral("Operace s částí \"%1\" již probíhá, další nelze zahájit.").arg(view_.Caption()));
}

TNodeView::TOperation::~TOperation()
{
    if (started_)
        view_.busy_ = false;
}

void TNodeView::error(const QString &text) const { session_.Log().AddMessage(text, TLog::Error); }

void TNodeView::info(const QString &text) const { session_.Log().AddMessage(text, TLog::Info); }

void TNodeView::closeEvent(QCloseEvent *event)
{
    // The views stay for the life of the program; their sub-window ignores a close with them.
    event->ignore();
}

bool TNodeView::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the event before the label does, even when the label is disabled, so it must
    // test Panel1 itself; otherwise a click would open the file choice on an archived row.
    // Returning true ends the event here.
    if (watched == FileName && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && Panel1->isEnabled()) {
        OpenHexFileButtClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Binding ------------------------------------------------------------------------------

TProjectNode *TNodeView::Node() const { return project_ ? node_ : nullptr; }

// Tests project_ before it touches node_: once the project is destroyed the QPointer is null,
// while node_ would still hold the old address.
TProject *TNodeView::Project() const { return project_ && node_ ? &node_->Project() : nullptr; }

// The part is set first, because filling and selecting both run the selection handler, which works
// on Node(). The archive selected in the part survives the refill, since the handler changes the
// part only when a row is selected.
void TNodeView::Bind(TProjectNode *node)
{
    if (!node) {
        Unbind();
        return;
    }
    node_ = node;
    project_ = node->Project().Identity();
    fillArchives(node);
    SelectArchiveRow(node->SelectedArchiveName().isEmpty() ? ArchiveCurrentName : node->SelectedArchiveName());
    // Repeated after the selection for the case that the archive's row was not found: the handler
    // then leaves the old text, and this shows the part's own file with the bar disabled.
    UpdateFileName(node->GetFileName());
    Label1->setText(node->Project().Name() + QStringLiteral("\r\n") + SpaceOutText(Caption()));
    FRA_TODOs1->SetProjectDB(node->Project().Database());
}

void TNodeView::Unbind()
{
    // Cleared before the rows go: removing a selected row runs the selection handler, which must
    // find no part by then.
    node_ = nullptr;
    project_ = nullptr;
    ArchiveList->removeRows(0, ArchiveList->rowCount());
    FileName->clear();
    Label1->clear();
    FRA_TODOs1->SetProjectDB(nullptr);
    // An explicit run, because an empty or unselected list sends no selection change and the
    // actions would keep their old state.
    Archive_LVSelectItem();
}

void TNodeView::fillArchives(TProjectNode *node)
{
    // Filling empties the list first: the selection handler sees no row.
    node->FillArchiveList(ArchiveList);
    // An entry with more items than the list has columns shows the list's three.
    ArchiveList->setColumnCount(3);
}

// Compares the key stored in the first column and not the visible text. Rows without an item there
// are passed over, the first match wins, and -1 means none.
int TNodeView::rowOf(const QString &archiveName) const
{
    for (int row = 0; row < ArchiveList->rowCount(); ++row)
        if (const QStandardItem *item = ArchiveList->item(row, 0); item && item->data(ArchiveKeyRole).toString() == archiveName)
            return row;
    return -1;
}

// ---- The frame ------------------------------------------------------------------------------

const QStandardItem *TNodeView::selectedItem(int column) const
{
    // The list selects whole rows one at a time, so the first entry is the only one. The result is
    // null without a selection or when that cell has no item.
    const QModelIndexList rows = Archive_LV->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : ArchiveList->item(rows.first().row(), column);
}

QString TNodeView::SelectedArchiveName() const
{
    const QStandardItem *item = selectedItem(0);
    return item ? item->data(ArchiveKeyRole).toString() : QString();
}

QString TNodeView::SelectedRowText(int column) const
{
    const QStandardItem *item = selectedItem(column);
    return item ? item->text() : QString();
}

// Without a selection the name is empty, so this is false; ActionInput, in contrast, counts that
// case as live.
bool TNodeView::SelectedRowIsLive() const { return SelectedArchiveName() == ArchiveCurrentName; }

void TNodeView::SelectArchiveRow(const QString &archiveName)
{
    // selectionRuns_ tells whether the handler ran during the selection below. If it was 7 and the
    // row changes, the handler makes it 8 and the last test fails. If the row was already
    // selected, no signal comes, it stays 7 and the handler is called here. So callers can rely on
    // a run in either case.
    const int runs = selectionRuns_;
    const int row = rowOf(archiveName);
    if (row < 0) {
        Archive_LV->selectionModel()->clearSelection();
    } else {
        const QModelIndex index = ArchiveList->index(row, 0);
        Archive_LV->selectionModel()->setCurrentIndex(index,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Archive_LV->scrollTo(index);
    }
    if (selectionRuns_ == runs)
        Archive_LVSelectItem();
}

// Another file can be chosen only for the live row, so the bar follows the selection as well as
// the path. Call it after the row has been selected.
void TNodeView::UpdateFileName(const QString &path)
{
    FileName->setText(path);
    const bool live = SelectedRowIsLive();
    Panel1->setEnabled(live);
    OpenHexFileButt->setEnabled(live);
}

TDeviceType TNodeView::ChannelFamily() const { return session_.Devices().GetDeviceType(); }

// The family the project was made for, which may differ from ChannelFamily(), the one the channel
// is set to.
TDeviceType TNodeView::ProjectFamily() const
{
    const TProject *project = Project();
    return project ? TDeviceType(project->DeviceType()) : TDeviceType::Vonta3;
}

QString TNodeView::ChannelDeviceName() const
{
    TDevices &devices = session_.Devices();
    switch (ChannelFamily()) {
    case TDeviceType::Vonta3: return devices.Vonta3().Informations().DeviceName;
    case TDeviceType::Mobr3: return devices.Mobr3().Informations().DeviceName;
    case TDeviceType::QOX01: return devices.Qox01().Informations().DeviceName;
    }
    // Reached only for a family value outside the three cases.
    return {};
}

bool TNodeView::AskErase()
{
    // Names the device on the channel, not the project's, as that is the one to be erased.
    const QString question = EraseQuestionStart(kind_, ChannelFamily()) + ChannelDeviceName() + QStringLiteral(" ?");
    return CzMessageDlg(question, CzWarning, CzYesNo) == CzMrYes;
}

// Asks for a target, reads the area into it, then brings the part up to date. The return value
// tells only whether the read succeeded, even when the part has gone meanwhile.
bool TNodeView::ReadVonta3Area(int area, bool ask, const QString &titleWord, const QString &questionWord,
                               const QString &extension)
{
    TProjectNode *node = Node();
    if (!node)
        return false;
    const TReadTarget target = SelectReadTargetFile(node->GetFileName(), ask, titleWord, questionWord, extension);
    if (target.file.isEmpty())
        return false;
    QByteArray data;
    const bool ok = session_.Devices().Vonta3().ReadArea(target.file, target.file, data, area, QString());
    // The project may have gone while the read let the loop run.
    if (!(node = Node()))
        return ok;
    // TakeNewFile refreshes the version itself, so the other branch does it for a read into the
    // present target and also after a failed read.
    if (ok && target.isNew)
        TakeNewFile(target.file);
    else
        node->RefreshVersion(ArchiveList);
    return ok;
}

QString TNodeView::ChannelFamilyName() const { return DeviceTypeName(int(ChannelFamily())); }

TNodeActionInput TNodeView::ActionInput() const
{
    TNodeActionInput in;
    in.view = kind_;
    const TProject *project = Project();
    in.family = project ? TDeviceType(project->DeviceType()) : TDeviceType::Vonta3;
    in.groupOpen = session_.ProjectGroup() != nullptr;
    const QString key = SelectedArchiveName();
    in.row = !key.isEmpty();
    // No selected row counts as live, so the rule gets row false and live true together.
    in.live = key.isEmpty() || key == ArchiveCurrentName;
    TDevices &devices = session_.Devices();
    // Presence is asked of the project's family, not the channel's: a connected device of another
    // family does not count as present.
    switch (in.family) {
    case TDeviceType::Vonta3: in.present = devices.Vonta3().IsPresent(); break;
    case TDeviceType::Mobr3: in.present = devices.Mobr3().IsPresent(); break;
    case TDeviceType::QOX01: in.present = devices.Qox01().IsPresent(); break;
    }
    // This and the facts below are filled in whatever the family is; it is up to the rule which of
    // them it uses.
    in.running = devices.Qox01().KernelRunning();
    in.serial = session_.Channel().CommType() == TCommType::Serial;
    TIniFile &versions = session_.Vonta3KrnlVersions();
    // The section is looked up by the connected device's kernel version. A missing entry reads as
    // 0, and only the value 1 means supported.
    in.debuggingSupported =
        versions.ReadInteger(FindKernelVersionSection(devices.Vonta3().CurrentKernelVersion, versions),
                             QStringLiteral("DebuggingIsSupported"), 0)
        == 1;
    return in;
}

void TNodeView::ApplyActionState(const TNodeActionState &s)
{
    Zapsat->setEnabled(s.Zapsat);
    Vycist->setEnabled(s.Vycist);
    Vymazat->setEnabled(s.Vymazat);
    Editovat->setEnabled(s.Editovat);
    MakeArchive->setEnabled(s.MakeArchive);
    EditComment->setEnabled(s.EditComment);
    DeleteArchive->setEnabled(s.DeleteArchive);
}

void TNodeView::Archive_LVSelectItem()
{
    // Counted before anything else, so that SelectArchiveRow can see that the handler ran.
    ++selectionRuns_;
    TProjectNode *node = Node();
    const QString key = SelectedArchiveName();
    // With no open group, part or row, the shown path stays and only the bar is disabled.
    if (session_.ProjectGroup() && node && !key.isEmpty()) {
        try {
            node->SelectArchiveByName(key);
        } catch (const std::exception &) {
            // A row that is no archive leaves the part's source as it was.
        }
        // Asked from the part after the switch, so the path is that of the chosen archive, or the
        // earlier one when the switch was refused.
        UpdateFileName(node->GetFileName());
    } else {
        Panel1->setEnabled(false);
        OpenHexFileButt->setEnabled(false);
    }
    // Comes after the switch, as the enabling facts are read from the new state; AfterSelection
    // then finds the frame finished.
    ReapplyActions();
    AfterSelection();
}

void TNodeView::ReapplyActions()
{
    // An unbound view offers nothing.
    ApplyActionState(Node() ? NodeActionState(ActionInput()) : TNodeActionState{});
}

void TNodeView::OpenHexFileButtClick()
{
    TProjectNode *node = Node();
    if (!node)
        return;
    const QString shown = FileName->text();
    const QString file = chooseFile(NodeFileChoice(kind_, TDeviceType(node->Project().DeviceType()), shown,
                                                             QFileInfo(shown).isFile(), node->Project().ProjectFolder()));
    // The dialog lets the event loop run, so the project may have gone by now; then the choice is
    // dropped.
    if (file.isEmpty() || !Node())
        return;
    TakeNewFile(file);
}

void TNodeView::TakeNewFile(const QString &path)
{
    TProjectNode *node = Node();
    if (!node)
        return;
    UpdateFileName(path);
    // A refusal by the part is logged and does not leave the method: the version in the list and
    // the save commands are refreshed either way.
    try {
        node->SetFileName(path);
    } catch (const EProjectError &e) {
        error(e.message());
    }
    node->RefreshVersion(ArchiveList);
    host_.CheckProjectButtons();
}

QString TNodeView::ExistingFile() const
{
    const TProjectNode *node = Node();
    const QString file = node ? node->GetFileName() : QString();
    // isFile() is false for a folder, so a path to one counts as missing.
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

// An unbound view gives an empty result silently; only a missing file of a bound part brings the
// message.
QString TNodeView::FileFor(const QString &refusal) const
{
    const TProjectNode *node = Node();
    if (!node)
        return {};
    const QString file = ExistingFile();
    if (file.isEmpty())
        CzMessageDlg(CfgFileMissingText(node->GetFileName(), refusal), CzError, CzOk);
    return file;
}

// Goes round until the file is there, the user answers No, or the part is gone. Cancelling the
// file choice therefore leads back to the question. The part is asked for anew in each round
// because the dialogs let the loop run.
bool TNodeView::EnsureFileExists()
{
    for (;;) {
        TProjectNode *node = Node();
        if (!node)
            return false;
        const QString file = node->GetFileName();
        if (QFileInfo(file).isFile())
            return true;
        // The file of an archive cannot be replaced by another: the choice
        // would become the part's live file, and the archive stay missing.
        if (!SelectedArchiveName().isEmpty() && !SelectedRowIsLive()) {
            CzMessageDlg(MissingArchivedFileText(file), CzError, CzOk);
            return false;
        }
        if (CzMessageDlg(MissingFileQuestion(file), CzError, CzYesNo) != CzMrYes)
            return false;
        OpenHexFileButtClick();
    }
}

bool TNodeView::ConfirmWriteToDevice(const QString &partWord, const QString &deviceDate, const QString &devicePc)
{
    // With no row selected the live one is taken, which also sets the part's source, so the checks
    // below concern the file that is about to be written.
    if (SelectedArchiveName().isEmpty())
        SelectArchiveRow(ArchiveCurrentName);
    if (!EnsureFileExists())
        return false;
    // Fetched only after the file check, whose dialogs may have outlived the project.
    const TProject *project = Project();
    if (!project)
        return false;
    TWriteConfirmation c;
    c.partWord = partWord;
    c.familyName = ChannelFamilyName();
    c.deviceDate = deviceDate;
    c.devicePc = devicePc;
    c.projectName = project->Name();
    // The second column, whose heading is a version for the kernel view and a file date for the
    // others.
    c.fileDate = SelectedRowText(1);
    c.computerName = ComputerNameText();
    TDevices &devices = session_.Devices();
    switch (ChannelFamily()) {
    case TDeviceType::Vonta3: {
        const TVonta3_Informations &info = devices.Vonta3().Informations();
        c.deviceName = info.DeviceName;
        // Names are compared only once the information block has been loaded; before that there is
        // nothing to compare with. The device's name width goes into the comparison. Mobr3 gets
        // its name shown but no such check.
        if (info.IsLoaded() && DeviceNameDiffers(project->Name(), info.DeviceName, Vonta3InfoBlock::DeviceNameWidth))
            c.warning = NameMismatchWarning();
        break;
    }
    case TDeviceType::Mobr3: c.deviceName = devices.Mobr3().Informations().DeviceName; break;
    case TDeviceType::QOX01: {
        const TQOX01_Informations &info = devices.Qox01().Informations();
        c.deviceName = info.DeviceName;
        if (info.IsLoaded() && DeviceNameDiffers(project->Name(), info.DeviceName, Qox01InfoBlock::DeviceNameWidth))
            c.warning = NameMismatchWarning();
        break;
    }
    }
    return CzMessageDlg(WriteConfirmationText(c), CzConfirmation, CzYesNo) == CzMrYes;
}

// Combines the user's answer with whether the current file exists into a step. Only two of the
// steps open a file dialog; for the others chosen stays empty and ResolveReadTarget works from the
// step and the current file.
TReadTarget TNodeView::SelectReadTargetFile(const QString &currentFile, bool ask, const QString &titleWord,
                                            const QString &questionWord, const QString &extension)
{
    const TProject *project = Project();
    if (!project)
        return {};
    // Without a question the answer is Yes, the same as agreeing to overwrite.
    TReadAnswer answer = TReadAnswer::Yes;
    if (ask) {
        const int r = CzMessageDlg(ReadOverwriteQuestion(questionWord, ChannelFamilyName()), CzConfirmation, CzYesNoCancel);
        // Whatever is neither Yes nor No, such as a closed box, counts as Cancel.
        answer = r == CzMrYes ? TReadAnswer::Yes : r == CzMrNo ? TReadAnswer::No : TReadAnswer::Cancel;
    }
    const TReadTargetStep step = ReadTargetStep(answer, QFileInfo(currentFile).isFile());
    QString chosen;
    if (step == TReadTargetStep::AskNewInProject || step == TReadTargetStep::AskAny)
        chosen = chooseFile(ReadTargetDialog(step, titleWord, questionWord, extension, project->ProjectFolder(),
                                             currentFile));
    return ResolveReadTarget(step, currentFile, chosen);
}

// ---- Archives --------------------------------------------------------------------------------

void TNodeView::MakeArchiveExecute()
{
    TProjectNode *node = Node();
    TDlg_EditComment *dialog = host_.CommentDialog();
    if (!node || !dialog)
        return;
    // The archive's time in whole minutes, as its name keeps it.
    const QDateTime time = ArchiveNameToDateTime(DateTimeToArchiveName(QDateTime::currentDateTime()));
    QString comment;
    if (!dialog->AskComment(comment, QStringLiteral("Vytvoření nového archívu ..."), prjfiles::DefaultDateTimeText(time)))
        return;
    // The part is asked for again after the comment dialog, and once more after the archive is
    // made, before it is used further.
    if (!(node = Node()))
        return;
    TProject &project = node->Project();
    host_.ClearLoadedProject();
    // A part whose archive could not be made gets no row in the project's list.
    if (node->CreateArchive(QString(), comment, time) == TProjectNode::ArchiveDone && Node())
        project.AddArchiveListRow(QString(), time);
    if (!(node = Node()))
        return;
    // The refill drops the selection, so the part's own selected archive is selected again, or the
    // live row when it names none.
    fillArchives(node);
    SelectArchiveRow(node->SelectedArchiveName().isEmpty() ? ArchiveCurrentName : node->SelectedArchiveName());
    host_.ProjectArchivesChanged(project);
    host_.CheckProjectButtons();
}

void TNodeView::EditCommentExecute()
{
    TProjectNode *node = Node();
    TDlg_EditComment *dialog = host_.CommentDialog();
    // The key is taken before the dialog opens, so the comment goes to this row whatever is
    // selected by the time it closes.
    const QString key = SelectedArchiveName();
    if (!node || !dialog || key.isEmpty())
        return;
    // The live row has no archive date, so its key stands in the dialog in place of one.
    const QString dateText = key == ArchiveCurrentName ? ArchiveCurrentName : ShortDateTimeToText(SelectedRowText(0));
    QString comment = SelectedRowText(2);
    if (!dialog->AskComment(comment, QStringLiteral("Editace komentáře archívu ..."), dateText))
        return;
    if (!(node = Node()))
        return;
    // By the row's key: a two-digit year is never read back.
    try {
        node->SetArchiveCommentByName(key, comment);
    } catch (const EProjectError &e) {
        error(e.message());
    }
    fillArchives(node);
    SelectArchiveRow(node->SelectedArchiveName().isEmpty() ? ArchiveCurrentName : node->SelectedArchiveName());
    host_.CheckProjectButtons();
}

} // namespace zambor

/*
 * Collects the settings of a new project on three pages and lays out its folder when the user
 * finishes. Each showing runs FormShow, which prefills the fields from a create request or the
 * current group, returns to the first page and reloads what depends on the device type. The tree
 * selection is kept in selectedFolder_, from which finalPath builds the path that is shown.
 * Finishing goes through accept to JvWizardFinishButtonClick, which checks, asks and lays out, and
 * fills the result fields only when everything succeeded. The folder for the templates and kernel
 * versions must be set before the first showing, or the program's own Data folder is taken and
 * kept.
 */
#include "manager/ui/dialogs/wizard/Wiz_CreateNewProject.h"

#include "manager/core/newproject/NewProjectLayout.h"
#include "platform/paths/Paths.h"
#include "shared/dialogs/Msgdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    return l;
}

// A value shown under its caption on the last page.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// A page that asks the wizard whether it may be left by Next, since QWizard calls validatePage at
// that moment. The check comes in as a function because it needs the wizard's private members.
class TPathPage : public QWizardPage {
public:
    explicit TPathPage(std::function<bool()> validate) : validate_(std::move(validate)) {}
    bool validatePage() override { return validate_(); }

private:
    std::function<bool()> validate_;
};

// A page that lets the wizard fill it when it is entered by Next. QWizard forgets that a page was
// initialized when the user goes back from it, so the summary is built anew on each way forward
// and shows later edits.
class TFinalPage : public QWizardPage {
public:
    explicit TFinalPage(std::function<void()> enter) : enter_(std::move(enter)) {}
    void initializePage() override { enter_(); }

private:
    std::function<void()> enter_;
};

} // namespace

// Builds the pages first, then connects the signals, then fills the lists. The handlers use
// controls of more than one page, so no signal may be connected before all of them exist.
TWiz_CreateNewProject::TWiz_CreateNewProject(QWidget *parent) : QWizard(parent)
{
    setObjectName(QStringLiteral("Wiz_CreateNewProject"));
    setWindowTitle(QStringLiteral("Vytvoření nového projektu ..."));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::NoDefaultButton, false);
    // Texts for the standard buttons, in place of the ones Qt supplies.
    setButtonText(QWizard::BackButton, QStringLiteral("< Zpět"));
    setButtonText(QWizard::NextButton, QStringLiteral("Další >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("Dokončit"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Storno"));
    resize(620, 520);

    // ---- Základní údaje ----
    PG_BaseInfo = new QWizardPage(this);
    PG_BaseInfo->setObjectName(QStringLiteral("PG_BaseInfo"));
    PG_BaseInfo->setTitle(QStringLiteral("Základní údaje"));
    PG_BaseInfo->setSubTitle(QStringLiteral("Vyplňte základní údaje o vytvářeném projektu"));
    {
        auto *grid = new QVBoxLayout(PG_BaseInfo);
        Edit_ProjectName = new QLineEdit(PG_BaseInfo);
        Edit_ProjectName->setObjectName(QStringLiteral("Edit_ProjectName"));
        Edit_ProjectName->setMaxLength(255);
        CBX_DeviceType = new QComboBox(PG_BaseInfo);
        CBX_DeviceType->setObjectName(QStringLiteral("CBX_DeviceType"));
        Sablona = new QComboBox(PG_BaseInfo);
        Sablona->setObjectName(QStringLiteral("Sablona"));
        LST_KrnlVersions = new QListWidget(PG_BaseInfo);
        LST_KrnlVersions->setObjectName(QStringLiteral("LST_KrnlVersions"));
        LST_KrnlVersions->setSelectionMode(QAbstractItemView::SingleSelection);
        LST_KrnlVersions->setMaximumHeight(110);
        CB_AddRequests = new QCheckBox(QStringLiteral("Po vytvoření projektu přidat TODO položky a materiál"), PG_BaseInfo);
        CB_AddRequests->setObjectName(QStringLiteral("CB_AddRequests"));
        CB_AddRequests->setChecked(true);
        auto *note = new QLabel(QStringLiteral("Po vytvoření projektu bude zobrazen dialog pro přidání TODO položek a "
                                               "materiálu.\nPoložku lze také přidávat / odebírat kdykoliv během práce "
                                               "s projektem."),
                                PG_BaseInfo);
        note->setWordWrap(true);
        grid->addWidget(caption(QStringLiteral("Název nového projektu:"), PG_BaseInfo));
        grid->addWidget(Edit_ProjectName);
        grid->addWidget(caption(QStringLiteral("Typ zařízení pro nový projekt:"), PG_BaseInfo));
        grid->addWidget(CBX_DeviceType);
        grid->addWidget(caption(QStringLiteral("Vytvořit projekt podle šablony:"), PG_BaseInfo));
        grid->addWidget(Sablona);
        grid->addWidget(caption(QStringLiteral("Verze jádra pro nový projekt:"), PG_BaseInfo));
        grid->addWidget(LST_KrnlVersions);
        grid->addSpacing(6);
        grid->addWidget(CB_AddRequests);
        grid->addWidget(note);
        grid->addStretch(1);
    }
    setPage(PG_BaseInfoId, PG_BaseInfo);

    // ---- Umístění projektu ----
    PG_PrjPath = new TPathPage([this] { return checkNames(); });
    PG_PrjPath->setObjectName(QStringLiteral("PG_PrjPath"));
    PG_PrjPath->setTitle(QStringLiteral("Umístění projektu"));
    PG_PrjPath->setSubTitle(QStringLiteral("Zvolte umístění, název nové složky projektu a název souboru projektu"));
    {
        auto *grid = new QVBoxLayout(PG_PrjPath);
        folders_ = new QFileSystemModel(this);
        // Folders and drives only, without the dot entries; files can't be picked as a location.
        folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
        folders_->setReadOnly(true);
        // The model reads nothing until a root path is set. The empty path stands for the whole
        // file system, with the drives at the top on Windows.
        folders_->setRootPath(QString());
        STV_ProjectPath = new QTreeView(PG_PrjPath);
        STV_ProjectPath->setObjectName(QStringLiteral("STV_ProjectPath"));
        STV_ProjectPath->setModel(folders_);
        // Column 0 holds the name; the others, such as size and date, are of no use for choosing a
        // folder.
        for (int c = 1; c < folders_->columnCount(); ++c)
            STV_ProjectPath->hideColumn(c);
        STV_ProjectPath->header()->hide();
        STV_ProjectPath->setSelectionMode(QAbstractItemView::SingleSelection);
        Edit_ProjectFolderName = new QLineEdit(PG_PrjPath);
        Edit_ProjectFolderName->setObjectName(QStringLiteral("Edit_ProjectFolderName"));
        Edit_ProjectFolderName->setMaxLength(255);
        Edit_ProjectFileName = new QLineEdit(PG_PrjPath);
        Edit_ProjectFileName->setObjectName(QStringLiteral("Edit_ProjectFileName"));
        Edit_ProjectFileName->setMaxLength(255);
        Lab_FinalProjectPath = valueLabel(PG_PrjPath, "Lab_FinalProjectPath");
        grid->addWidget(caption(QStringLiteral("Složka, do které bude umístěna složka projektu:"), PG_PrjPath));
        grid->addWidget(STV_ProjectPath, 1);
        auto *form = new QFormLayout;
        form->addRow(caption(QStringLiteral("Název nové složky projektu:"), PG_PrjPath), Edit_ProjectFolderName);
        form->addRow(caption(QStringLiteral("Název souboru pro nový projekt:"), PG_PrjPath), Edit_ProjectFileName);
        grid->addLayout(form);
        grid->addWidget(caption(QStringLiteral("Výsledné umístění projektu:"), PG_PrjPath));
        grid->addWidget(Lab_FinalProjectPath);
    }
    setPage(PG_PrjPathId, PG_PrjPath);

    // ---- Vytvoření projektu ----
    JvWizardInteriorPage6 = new TFinalPage([this] { JvWizardInteriorPage6EnterPage(); });
    JvWizardInteriorPage6->setObjectName(QStringLiteral("JvWizardInteriorPage6"));
    JvWizardInteriorPage6->setTitle(QStringLiteral("Vytvoření projektu"));
    JvWizardInteriorPage6->setSubTitle(QStringLiteral("Projekt bude vytvořen s následujícími parametry"));
    JvWizardInteriorPage6->setFinalPage(true);
    {
        auto *grid = new QVBoxLayout(JvWizardInteriorPage6);
        Lab_PrjName = valueLabel(JvWizardInteriorPage6, "Lab_PrjName");
        Lab_DvcType = valueLabel(JvWizardInteriorPage6, "Lab_DvcType");
        Lab_PrjPath = valueLabel(JvWizardInteriorPage6, "Lab_PrjPath");
        grid->addWidget(caption(QStringLiteral("Název projektu:"), JvWizardInteriorPage6));
        grid->addWidget(Lab_PrjName);
        grid->addSpacing(8);
        grid->addWidget(caption(QStringLiteral("Typ zařízení:"), JvWizardInteriorPage6));
        grid->addWidget(Lab_DvcType);
        grid->addSpacing(8);
        grid->addWidget(caption(QStringLiteral("Umístění projektu:"), JvWizardInteriorPage6));
        grid->addWidget(Lab_PrjPath);
        grid->addStretch(1);
    }
    setPage(JvWizardInteriorPage6Id, JvWizardInteriorPage6);
    setStartId(PG_BaseInfoId);

    connect(CBX_DeviceType, &QComboBox::currentIndexChanged, this, [this] { CBX_DeviceTypeChange(); });
    connect(Edit_ProjectFolderName, &QLineEdit::textChanged, this, [this] { Edit_ProjectFolderNameChange(); });
    // setModel gave the view a new selection model, so this connection has to come after it and be
    // made again if the model is ever replaced.
    connect(STV_ProjectPath->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { STV_ProjectPathChange(); });
    // The model lists folders as it reads them: show the selection once its
    // folder has been read.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        // Only folders on the way to the selection matter: with "D:/A/B" selected, the loading of
        // "D:/A" goes on, that of "C:/" is ignored.
        if (selectedFolder_.isEmpty() || !selectedFolder_.startsWith(loaded))
            return;
        const QModelIndex index = folders_->index(selectedFolder_);
        if (index.isValid() && STV_ProjectPath->currentIndex() != index) {
            // selectedFolder_ already holds this folder, so the change handler is kept out while
            // the tree catches up.
            const QSignalBlocker block(STV_ProjectPath->selectionModel());
            STV_ProjectPath->setCurrentIndex(index);
        }
        // Done even when the row was current already, because newly read rows can push it out of
        // view.
        if (index.isValid())
            STV_ProjectPath->scrollTo(index);
    });
    // QLineEdit has no signals for gaining and losing focus in general, so eventFilter watches for
    // both.
    Edit_ProjectName->installEventFilter(this);

    FormCreate();
}

// Fills the two combo boxes once. The device type's signal is blocked because its handler would
// list kernel versions before the caller could set the data folder; FormShow runs that handler
// later.
void TWiz_CreateNewProject::FormCreate()
{
    Sablona->clear();
    Sablona->addItem(QStringLiteral("Běžný projekt"));
    Sablona->setCurrentIndex(0);
    const QSignalBlocker block(CBX_DeviceType);
    CBX_DeviceType->clear();
    CBX_DeviceType->addItems(NewProjectDeviceTypeNames());
    CBX_DeviceType->setCurrentIndex(0);
}

// Packs the result fields into one object. The project folder isn't stored but taken from the
// file's path: "D:/Prj/X/A.PR3" gives "D:/Prj/X", and an empty file name gives an empty folder.
TNewProjectResult TWiz_CreateNewProject::Result() const
{
    TNewProjectResult r;
    r.ProjectFolder = ProjectFile.isEmpty() ? QString() : QFileInfo(ProjectFile).absolutePath();
    r.ProjectFile = ProjectFile;
    r.KernelFile = KernelFile;
    r.CfgFile = CfgFile;
    r.PlcFile = PlcFile;
    r.BckDataFile = BckDataFile;
    r.MissingTemplates = MissingTemplates;
    return r;
}

QString TWiz_CreateNewProject::ProjectName() const { return Edit_ProjectName->text(); }
int TWiz_CreateNewProject::DeviceType() const { return CBX_DeviceType->currentIndex(); }
bool TWiz_CreateNewProject::AddRequests() const { return CB_AddRequests->isChecked(); }

QString TWiz_CreateNewProject::KernelVersion() const
{
    QListWidgetItem *item = LST_KrnlVersions->currentItem();
    return item ? item->text() : QString();
}

void TWiz_CreateNewProject::showEvent(QShowEvent *event)
{
    // Before the base class, so that the window appears with its fields already filled.
    FormShow();
    QWizard::showEvent(event);
}

bool TWiz_CreateNewProject::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit_ProjectName) {
        if (event->type() == QEvent::FocusIn)
            Edit_ProjectNameEnter();
        else if (event->type() == QEvent::FocusOut)
            Edit_ProjectNameExit();
    }
    // The event is only observed; the edit still has to receive it to show its cursor and
    // selection.
    return QWizard::eventFilter(watched, event);
}

// Selects a folder from code. The path is cleaned first, so "D:/A//B/../C/" becomes "D:/A/C". The
// tree's signal is blocked and the handler called once at the end, which updates the path label
// even if the row was current before.
void TWiz_CreateNewProject::SetSelectedFolder(const QString &folder)
{
    selectedFolder_ = QDir::cleanPath(folder);
    const QModelIndex index = folders_->index(selectedFolder_);
    if (index.isValid()) {
        const QSignalBlocker block(STV_ProjectPath->selectionModel());
        STV_ProjectPath->setCurrentIndex(index);
        STV_ProjectPath->scrollTo(index);
    }
    STV_ProjectPathChange();
}

// Empty when the tree shows the whole file system, which is the case unless a create request
// supplied an existing folder.
QString TWiz_CreateNewProject::RootFolder() const
{
    const QModelIndex root = STV_ProjectPath->rootIndex();
    return root.isValid() ? folders_->filePath(root) : QString();
}

// Prepares the wizard for each use, as the same object is shown again and again. The order
// matters: the data folder comes first, since the kernel list is read from it, and the device type
// comes last, since its handler sets the folder name and that list.
void TWiz_CreateNewProject::FormShow()
{
    const QString dataDir = dataDir_.isEmpty() ? platform::ProgramPath(u"Data") : dataDir_;
    // The fallback is stored, so the kernel list and the later layout use the same folder.
    dataDir_ = dataDir;
    // Undoes the narrowed root that an earlier create request may have left.
    STV_ProjectPath->setRootIndex(QModelIndex());
    QString folder;
    int deviceType = CBX_DeviceType->currentIndex();
    if (createRequest_) {
        const QString temp = tempDir_.isEmpty() ? platform::writableProgramPath(u"Zambor", u"Temp") : tempDir_;
        const TCreateProjectRequest r = ReadCreateProjectRequest(QDir(temp).filePath(CreateNewProjectDefName));
        Edit_ProjectName->setText(r.ProjectName);
        // The file name starts equal to the project name, which lets it follow later edits of that
        // name; see Edit_ProjectNameExit.
        Edit_ProjectFileName->setText(r.ProjectName);
        if (!r.ProjectPath.isEmpty() && QFileInfo(r.ProjectPath).isDir()) {
            folder = QDir::cleanPath(QFileInfo(r.ProjectPath).absoluteFilePath());
            // Narrows the tree to the requested folder, so the user can pick only something
            // beneath it. A path that is empty or not a folder leaves the full tree.
            STV_ProjectPath->setRootIndex(folders_->index(folder));
        }
        deviceType = r.DeviceType;
    } else {
        Edit_ProjectName->setText(QStringLiteral("Nový projekt"));
        Edit_ProjectFileName->setText(QStringLiteral("Nový projekt"));
        if (!groupFile_.isEmpty() && QFileInfo(QFileInfo(groupFile_).absolutePath()).isDir())
            folder = QFileInfo(groupFile_).absolutePath();
    }
    // The home folder is only the last resort: a folder chosen in an earlier use stays selected
    // when neither the request nor the group supplies one.
    if (folder.isEmpty() && selectedFolder_.isEmpty())
        folder = QDir::homePath();
    if (!folder.isEmpty())
        SetSelectedFolder(folder);

    // Returns to the first page. None of the edits is registered as a wizard field, so restarting
    // doesn't clear the values set above.
    restart();
    Edit_ProjectName->setFocus();
    Edit_ProjectName->selectAll();
    // Set directly, because the focus event may come only after the window is active.
    nameOnEnter_ = Edit_ProjectName->text();
    {
        // Blocked so the handler runs exactly once, by the call below. Relying on the signal
        // wouldn't do, as it isn't sent when the index stays the same.
        const QSignalBlocker block(CBX_DeviceType);
        CBX_DeviceType->setCurrentIndex(deviceType);
    }
    CBX_DeviceTypeChange();
}

// Gives the fields that depend on the device type their defaults. A folder name typed by the user
// is replaced, and the new text refreshes the path label through its own signal. The last kernel
// version in the list is preselected; with an empty list KernelVersion returns an empty text.
void TWiz_CreateNewProject::CBX_DeviceTypeChange()
{
    const int type = CBX_DeviceType->currentIndex();
    Edit_ProjectFolderName->setText(NewProjectDefaultFolderName(type));
    LST_KrnlVersions->clear();
    LST_KrnlVersions->addItems(NewProjectKernelVersions(dataDir_, type));
    if (LST_KrnlVersions->count() > 0)
        LST_KrnlVersions->setCurrentRow(LST_KrnlVersions->count() - 1);
}

void TWiz_CreateNewProject::Edit_ProjectNameEnter() { nameOnEnter_ = Edit_ProjectName->text(); }

// Lets the file name follow the project name until the user gives it a text of its own. If both
// were "Nový projekt" and the name becomes "Kotelna", the file name becomes "Kotelna"; had the
// file name been "K1", it would stay.
void TWiz_CreateNewProject::Edit_ProjectNameExit()
{
    if (Edit_ProjectFileName->text() == nameOnEnter_)
        Edit_ProjectFileName->setText(Edit_ProjectName->text());
    nameOnEnter_ = Edit_ProjectName->text();
}

// Takes over the tree's current folder. Without a current row the earlier folder is kept, so the
// label still shows a path.
void TWiz_CreateNewProject::STV_ProjectPathChange()
{
    const QModelIndex current = STV_ProjectPath->currentIndex();
    if (current.isValid())
        selectedFolder_ = folders_->filePath(current);
    Edit_ProjectFolderNameChange();
}

// Joins the chosen folder and the new folder's name with one slash. A drive root already ends in
// one: "C:/" and "X" give "C:/X", while "D:/Prj" and "X" give "D:/Prj/X".
QString TWiz_CreateNewProject::finalPath() const
{
    QString base = selectedFolder_;
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + Edit_ProjectFolderName->text();
}

void TWiz_CreateNewProject::Edit_ProjectFolderNameChange() { Lab_FinalProjectPath->setText(finalPath()); }

void TWiz_CreateNewProject::JvWizardInteriorPage6EnterPage()
{
    Lab_PrjName->setText(Edit_ProjectName->text());
    Lab_DvcType->setText(CBX_DeviceType->currentText());
    Lab_PrjPath->setText(finalPath());
}

// Checks the names and the parent folder, stopping at the first problem so the user sees one
// message at a time. It runs when the location page is left and again on finishing, because the
// folder can disappear in between.
bool TWiz_CreateNewProject::checkNames()
{
    const std::pair<QLineEdit *, QString> fields[] = {
        {Edit_ProjectFolderName, QStringLiteral("Název nové složky projektu")},
        {Edit_ProjectFileName, QStringLiteral("Název souboru pro nový projekt")},
    };
    for (const auto &[edit, what] : fields) {
        const QString problem = NewProjectNameProblem(edit->text());
        if (!problem.isEmpty()) {
            CzMessageDlg(NewProjectNameErrorText(what, edit->text(), problem), CzError, CzOk);
            return false;
        }
    }
    // The parent has to exist already; only the project's own folder is created later.
    if (selectedFolder_.isEmpty() || !QFileInfo(selectedFolder_).isDir()) {
        CzMessageDlg(QStringLiteral("Zadaná cesta:\r\n%1\r\nNení korektní cesta k místnímu nebo síťovému disku. Nebo "
                                    "nemáte k tomuto umístění dostatečná oprávnění.\r\nZadejte platné umístění.")
                         .arg(selectedFolder_),
                     CzError, CzOk);
        return false;
    }
    return true;
}

void TWiz_CreateNewProject::backToPathPage()
{
    setCurrentId(PG_PrjPathId);
    // After the page change, since an edit on a hidden page can't take the focus.
    Edit_ProjectFolderName->setFocus();
}

// Runs the steps from harmless to lasting: the checks and the open-project test come before
// anything is created on disk. A false result keeps the wizard open.
bool TWiz_CreateNewProject::JvWizardFinishButtonClick()
{
    // Cleared first, so an attempt that ends early leaves no results of a previous project behind.
    ProjectFile.clear();
    KernelFile.clear();
    CfgFile.clear();
    PlcFile.clear();
    BckDataFile.clear();
    MissingTemplates.clear();
    if (!checkNames()) {
        backToPathPage();
        return false;
    }
    TNewProjectRequest request;
    request.DataDir = dataDir_;
    request.DeviceType = DeviceType();
    request.KernelVersion = KernelVersion();
    request.ParentFolder = selectedFolder_;
    request.FolderName = Edit_ProjectFolderName->text();
    request.FileName = Edit_ProjectFileName->text();

    const QString folder = NewProjectFolder(request);
    // A project that is open in the group keeps its files.
    if (projectInUse_) {
        if (const QString refusal = projectInUse_(NewProjectFile(request)); !refusal.isEmpty()) {
            CzMessageDlg(refusal, CzError, CzOk);
            backToPathPage();
            return false;
        }
    }
    // mkpath also succeeds when the folder is there already; whether it holds a project is asked
    // next.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        CzMessageDlg(QStringLiteral("Zadaná cesta:\r\n%1\r\nNení korektní cesta k místnímu nebo síťovému disku. Nebo "
                                    "nemáte k tomuto umístění dostatečná oprávnění.\r\nZadejte platné umístění.")
                         .arg(finalPath()),
                     CzError, CzOk);
        backToPathPage();
        return false;
    }
    if (NewProjectExists(request)) {
        const QString question =
            QStringLiteral("Ve složce \"%1\" již existuje projekt \"%2\".\r\nPřejete si jej nahradit novým projektem "
                           "?\r\nSoubor projektu a jeho databáze budou nahrazeny, jádro a konfigurace přepsány; zdrojové "
                           "soubory PLC a zálohovaná data zůstanou zachovány.")
                .arg(folder, request.FileName + QStringLiteral(".PR3"));
        // Any answer but Yes counts as a refusal. ReplaceExisting is set only after an explicit
        // Yes.
        if (CzMessageDlg(question, CzConfirmation, CzYesNo, 0, CzBtnNo) != CzMrYes) {
            backToPathPage();
            return false;
        }
        request.ReplaceExisting = true;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TNewProjectResult r = LayOutNewProject(request);
    // Restored before any message box opens, or the user would answer it under the wait cursor.
    // Every override needs its own restore.
    QApplication::restoreOverrideCursor();
    if (!r.Ok()) {
        CzMessageDlg(QStringLiteral("Projekt se nepodařilo vytvořit:\r\n") + r.Errors.join(QStringLiteral("\r\n")),
                     CzError, CzOk);
        return false;
    }
    if (!r.MissingTemplates.isEmpty()) {
        const QString question =
            QStringLiteral("Tyto šablony nebyly nalezeny, jejich soubory budou v projektu chybět:\r\n%1\r\nPřejete si "
                           "přesto projekt vytvořit ?")
                .arg(r.MissingTemplates.join(QStringLiteral("\r\n")));
        // Declining leaves the wizard on this page with the result fields still empty.
        if (CzMessageDlg(question, CzWarning, CzYesNo) != CzMrYes)
            return false;
    }
    ProjectFile = r.ProjectFile;
    KernelFile = r.KernelFile;
    CfgFile = r.CfgFile;
    PlcFile = r.PlcFile;
    BckDataFile = r.BckDataFile;
    MissingTemplates = r.MissingTemplates;
    return true;
}

// Reached from the finish button. The dialog closes as accepted only after a successful layout,
// which is what callers of exec rely on.
void TWiz_CreateNewProject::accept()
{
    if (JvWizardFinishButtonClick())
        QWizard::accept();
}

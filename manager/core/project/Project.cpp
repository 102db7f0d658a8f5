/*
 * Keeps one project: its ini file, its five part nodes, its rows in the tree and its database.
 * Each node reads its file name and root path from the ini section named by its caption and builds
 * its paths from the project folder. The constructor checks the file, then build makes the nodes
 * and rows; later changes are written to the ini by the setters. A node outlives its row, so a
 * missing row only means that the part is not shown. Device type and configuration file decide
 * which rows exist.
 */
#include "manager/core/project/Project.h"

#include "manager/core/db/ProjectDB.h"
#include "manager/core/log/Log.h"
#include "manager/core/project/ArchiveNames.h"
#include "manager/core/project/KernelVersions.h"
#include "outside/common/OutsidePaths.h"
#include "outside/common/ZamborCommon.h"
#include "outside/editors/Vonta3Editors.h"
#include "platform/text/UpperCaseCz.h"
#include "shared/util/FileDate.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString General = QStringLiteral("General");

// Stored paths keep backslashes; they are turned into real paths only when resolved.
QString defaultRootPath(TNodeKind kind)
{
    switch (kind) {
    case nkJadro: return QStringLiteral("Jadro\\");
    case nkCfg: return QStringLiteral("Konfigurace\\");
    case nkGSM: return QStringLiteral("GSM\\");
    case nkPLC: return QStringLiteral("PLC\\");
    case nkBckData: return QStringLiteral("ZalohovanaData\\");
    }
    return {};
}

// An item counts as its own descendant, which RemoveTreeItem relies on to clear the pointer to the
// removed row itself.
bool isDescendantOf(const QStandardItem *item, const QStandardItem *ancestor)
{
    for (const QStandardItem *p = item; p; p = p->parent())
        if (p == ancestor)
            return true;
    return false;
}

} // namespace

QString DeviceTypeName(int deviceType)
{
    switch (deviceType) {
    case dtVonta3: return QStringLiteral("Vonta03");
    case dtMobr3: return QStringLiteral("Mobr03");
    case dtQOX01: return QStringLiteral("QOX01");
    }
    return {};
}

int ProjectImages::FolderNode(int deviceType, bool inGroup)
{
    switch (deviceType) {
    case dtMobr3: return inGroup ? 11 : 12;
    case dtQOX01: return inGroup ? 19 : 20;
    default: return inGroup ? 1 : 6;
    }
}

// ---- TProjectNode ------------------------------------------------------------

TProjectNode::TProjectNode(TProject &project, TNodeKind kind, const QString &caption, QStandardItem *parent)
    : project_(project), kind_(kind), caption_(caption)
{
    // Without a parent the node has no row but still reads its settings below.
    if (parent) {
        item_ = project_.addItem(parent, caption, kind, kind);
        item_->setData(int(kind), NodeKindRole);
    }
    fileName_ = ini().ReadString(caption_, QStringLiteral("FileName"), QString());
    // The default applies to a missing key only; a present empty value stays.
    rootPath_ = ini().ValueExists(caption_, QStringLiteral("RootPath"))
                    ? ini().ReadString(caption_, QStringLiteral("RootPath"))
                    : defaultRootPath(kind);
}

TProjectNode::~TProjectNode() = default;

TIniFile &TProjectNode::ini() const { return project_.ProjectFile(); }
QString TProjectNode::projectFolder() const { return project_.ProjectFolder(); }
void TProjectNode::logError(const QString &text) const { project_.logError(text); }
void TProjectNode::logInfo(const QString &text) const { project_.logInfo(text); }

void TProjectNode::SetVersionText(const QString &text) { versionText_ = text; }

// Root "Jadro\", archive "2024_03_05-10_20" and file "K.S19" give "Jadro\2024_03_05-10_20\K.S19";
// with an empty archive name the result is "Jadro\K.S19". The separator is added only where it is
// lacking.
QString TProjectNode::StoredPartPath(const QString &rootPath, const QString &fileName, const QString &archiveName)
{
    if (rootPath.isEmpty() && archiveName.isEmpty())
        return fileName;
    QString path = rootPath + archiveName;
    if (!path.endsWith(u'\\') && !path.endsWith(u'/'))
        path += u'\\';
    return path + fileName;
}

QString TProjectNode::ResolvePartPath(const QString &projectFolder, const QString &rootPath, const QString &fileName,
                                      const QString &archiveName)
{
    // An absolute Windows root has no place below the project folder, so the result is empty and
    // the part counts as having no file.
    if (prjfiles::IsWindowsAbsolutePath(rootPath))
        return {};
    const QString stored = StoredPartPath(rootPath, fileName, archiveName);
    // With root, archive and file name all empty the result is the project folder itself. A
    // non-empty path is therefore no proof of a file, and callers also test isFile.
    if (stored.isEmpty())
        return prjfiles::FullPath(projectFolder);
    return prjfiles::ResolveStoredPath(projectFolder, stored);
}

// The result ends in exactly one added "/" when it had none; an empty result means that the part
// has no usable root folder.
QString TProjectNode::ResolveRootDir(const QString &projectFolder, const QString &rootPath)
{
    if (rootPath.isEmpty())
        return {};
    const QString dir = prjfiles::ResolveStoredPath(projectFolder, rootPath);
    if (dir.isEmpty())
        return {};
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

// Follows the selected archive, while GetCurrentFileName passes no archive and so gives the live
// file.
QString TProjectNode::GetFileName() const
{
    return ResolvePartPath(projectFolder(), rootPath_, fileName_, selectedArchive_);
}

QString TProjectNode::GetCurrentFileName() const { return ResolvePartPath(projectFolder(), rootPath_, fileName_, {}); }

QString TProjectNode::GetRootDir() const { return ResolveRootDir(projectFolder(), rootPath_); }

void TProjectNode::writeKey(const QString &key, const QString &value)
{
    if (!ini().WriteString(caption_, key, value))
        throw EProjectError(QStringLiteral("Do souboru projektu \"%1\" nelze zapsat: %2")
                                .arg(project_.FileName(), ini().lastError()));
}

// Splits a path into the stored pair of file name and root path, relative to the project folder.
// An empty path stores both as empty. Raises EProjectError when a key cannot be written.
void TProjectNode::SetFileName(const QString &path)
{
    QString name, root;
    if (!path.isEmpty()) {
        const QString full = QFileInfo(path).isRelative() ? prjfiles::ResolveStoredPath(projectFolder(), path)
                                                          : prjfiles::FullPath(path);
        const QFileInfo fi(full);
        name = fi.fileName();
        root = prjfiles::ExtractRelativePath(projectFolder(), fi.absolutePath());
        // A file directly in the project folder gets ".\" and not an empty root, because
        // ResolveRootDir reads an empty root as no folder.
        root = root.isEmpty() ? QStringLiteral(".\\") : root + u'\\';
    }
    writeKey(QStringLiteral("FileName"), name);
    writeKey(QStringLiteral("RootPath"), root);
    // The fields change only after both writes, since a failing writeKey leaves by an exception.
    fileName_ = name;
    rootPath_ = root;
    // Zero makes the next RefreshVersion build the version text anew even if the new file has the
    // same time as the old one.
    fileAge_ = 0;
    // The GSM part depends on the content of the configuration file. Setting the GSM file itself
    // does not come through here, so ensureFile can call SetFileName without a loop.
    if (kind_ == nkCfg)
        project_.decideGsm();
}

// Brings the version text up to date with the live file and, when a list is given, writes it into
// the second column of the last row.
void TProjectNode::RefreshVersion(QStandardItemModel *list)
{
    const QFileInfo live(GetCurrentFileName());
    const bool exists = !live.filePath().isEmpty() && live.isFile();
    if (exists) {
        const QDateTime modified = live.lastModified();
        const qint64 age = modified.toMSecsSinceEpoch();
        // The text is rebuilt only when the modification time differs from the remembered one,
        // which spares reading an unchanged file on each refresh.
        if (age != fileAge_) {
            fileAge_ = age;
            SetVersionText(prjfiles::VersionDateText(modified));
        }
    } else {
        fileAge_ = 0;
        SetVersionText(VersionNone);
    }
    if (list && list->rowCount() > 0 && list->columnCount() > 1) {
        const int last = list->rowCount() - 1;
        if (QStandardItem *cell = list->item(last, 1))
            cell->setText(versionText_);
        else
            list->setItem(last, 1, new QStandardItem(versionText_));
    }
}

// ---- the five kinds ------------------------------------------------------------

TJadro::TJadro(TProject &project, QStandardItem *parent, int deviceType)
    : TProjectNode(project, nkJadro, ProjectCaptions::Jadro, parent), deviceType_(deviceType)
{
}

// The version text is made differently for each family, so a new type drops the remembered file
// time and with it the old text.
void TJadro::SetDeviceType(int deviceType)
{
    if (deviceType_ != deviceType) {
        deviceType_ = deviceType;
        fileAge_ = 0;
    }
}

// Ignores the passed text and takes the version from the live kernel file.
void TJadro::SetVersionText(const QString &)
{
    const QString file = GetCurrentFileName();
    kernelDate_.clear();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        versionText_ = VersionNone;
        return;
    }
    // For this family the first ten characters of the file's date text stand in for a version.
    if (deviceType_ == dtMobr3) {
        versionText_ = FileDateText(file).left(10);
        return;
    }
    try {
        QString version, date;
        GetKernelVersionAndDateFromS19File(file, version, date);
        versionText_ = version;
        kernelDate_ = date;
    } catch (const std::exception &) {
        // A kernel file without a readable version has no version to show.
        versionText_ = VersionNone;
    }
}

TCfg::TCfg(TProject &project, QStandardItem *parent) : TProjectNode(project, nkCfg, ProjectCaptions::Cfg, parent) {}

TGSM::TGSM(TProject &project, QStandardItem *parent, TJadro &jadro)
    : TProjectNode(project, nkGSM, ProjectCaptions::GSM, parent), jadro_(jadro), present_(item_ != nullptr)
{
}

// Shows or hides the GSM row under the configuration row. Asking again for a part already present
// still checks its file, since the kernel or the file may have changed meanwhile.
void TGSM::SetPresent(bool present)
{
    if (present == present_) {
        if (present)
            ensureFile();
        return;
    }
    // Only the row goes; the GSM file and its keys in the project stay.
    if (!present) {
        present_ = false;
        if (item_)
            project_.RemoveTreeItem(item_);
        return;
    }
    QStandardItem *parent = project_.Cfg().TreeNode();
    if (!parent)
        return; // no configuration shown: nowhere to hang the GSM part
    present_ = true;
    item_ = project_.addItem(parent, caption_, nkGSM, nkGSM);
    item_->setData(int(nkGSM), NodeKindRole);
    parent->setData(true, ExpandedRole);
    ensureFile();
}

// Makes sure that a shown GSM part has a file: a file already there is kept, otherwise the
// template fitting the kernel's version is copied to "GSM\GSM.S19". Failures are logged and not
// raised, so the project stays usable.
void TGSM::ensureFile()
{
    // The template is chosen by the kernel's version, so without a kernel file there is nothing to
    // choose by.
    const QString kernel = jadro_.GetFileName();
    if (kernel.isEmpty() || !QFileInfo(kernel).isFile())
        return;
    const QString current = GetCurrentFileName();
    if (!current.isEmpty() && QFileInfo(current).isFile())
        return;
    const QString target = prjfiles::ResolveStoredPath(projectFolder(), QStringLiteral("GSM\\GSM.S19"));
    try {
        // The path is stored before the file exists; if a later step fails, the project already
        // points to the place where the file belongs.
        SetFileName(target);
    } catch (const EProjectError &e) {
        logError(e.message());
        return;
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        logError(QStringLiteral("Nelze vytvořit adresář \"%1\" pro konfiguraci GSM !").arg(QFileInfo(target).absolutePath()));
        return;
    }
    // A file at the standard place that the project did not point to before is taken over, not
    // overwritten.
    if (QFileInfo(target).isFile())
        return;
    QString version;
    try {
        version = GetKernelVersionFromS19File(kernel);
    } catch (const std::exception &e) {
        logError(QStringLiteral("Konfiguraci GSM nelze vytvořit, verzi jádra ze souboru \"%1\" nelze přečíst: %2")
                     .arg(kernel, QString::fromUtf8(e.what())));
        return;
    }
    const TIniFile versions(project_.DataFile(QStringLiteral("Vonta3\\KrnlVersions.INI")));
    const QString section = FindKernelVersionSection(version, versions);
    // The two numbers form the template's name: structure 2 and data 5 give "GSM_2_5.S19". A
    // missing key counts as 0.
    const int structVersion = versions.ReadInteger(section, QStringLiteral("GSM_StructVersion"), 0);
    const int dataVersion = versions.ReadInteger(section, QStringLiteral("GSM_DataVersion"), 0);
    const QString templ =
        project_.DataFile(QStringLiteral("VONTA3\\GSM_%1_%2.S19").arg(structVersion).arg(dataVersion));
    if (templ.isEmpty() || !QFileInfo(templ).isFile())
        return; // no template: the GSM file stays missing
    QString why;
    if (!prjfiles::CopyFileAtomic(templ, target, &why))
        logError(QStringLiteral("Konfiguraci GSM nelze vytvořit: %1").arg(why));
}

TPLC::TPLC(TProject &project, QStandardItem *parent) : TProjectNode(project, nkPLC, ProjectCaptions::PLC, parent) {}

TBckData::TBckData(TProject &project, QStandardItem *parent)
    : TProjectNode(project, nkBckData, ProjectCaptions::BckData, parent)
{
}

// ---- TProject ------------------------------------------------------------------

TProject::TProject(const QString &fileName, TLog *log, QStandardItemModel *tree, QStandardItem *parent, bool inGroup,
                   const TProjectContext &context)
    : fileName_(prjfiles::FullPath(fileName)), log_(log), tree_(tree), inGroup_(inGroup), context_(context)
{
    // Without a tree from the caller the project builds its rows in a private model, so the rest
    // of the code need not handle a missing tree.
    if (!tree_) {
        ownTree_ = std::make_unique<QStandardItemModel>();
        tree_ = ownTree_.get();
    }
    const QFileInfo fi(fileName_);
    const QString parentFolder = QDir::cleanPath(fi.absolutePath() + QStringLiteral("/.."));
    const QString folderName = QFileInfo(fi.absolutePath()).fileName();
    // build needs to know whether the project is new: a missing part folder hides the part only in
    // a project that existed.
    const bool existed = fi.exists();
    ini_ = std::make_unique<TIniFile>(fileName_);

    name_ = ini_->ReadString(General, QStringLiteral("ProjectName"), QStringLiteral("Nový projekt"));
    // Tested right after the first read, so that a file that cannot be read is not taken for one
    // with default values.
    if (!ini_->lastError().isEmpty())
        throw EProjectError(QStringLiteral("Soubor projektu \"%1\" nelze otevřít: %2").arg(fileName_, ini_->lastError()));
    if (existed && !fi.isFile())
        throw EProjectError(QStringLiteral("\"%1\" není soubor projektu.").arg(fileName_));
    dbObjIdx_ = ini_->ReadInteger(General, QStringLiteral("DBObjIDX"), -1);
    // Read as text so that the message can quote a value that is no number.
    const QString typeText = ini_->ReadString(General, QStringLiteral("DeviceType"), QStringLiteral("0"));
    int type = 0;
    if (!TIniFile::ParseInteger(typeText, &type) || type < dtVonta3 || type > dtQOX01)
        throw EProjectError(QStringLiteral("Projekt \"%1\" má nepodporovaný typ zařízení \"%2\" (DeviceType), "
                                           "projekt nebyl otevřen.")
                                .arg(fileName_, typeText));
    deviceType_ = type;
    deviceTypeName_ = ::DeviceTypeName(type);
    dateOfLastChange_ = ini_->ReadString(General, QStringLiteral("DateOfLastChange"), QStringLiteral("Nezjištěno"));
    lastChangeOnPC_ = ini_->ReadString(General, QStringLiteral("LastChangeOnPC"), QStringLiteral("Nezjištěno"));

    QStandardItem *root = parent ? parent : tree_->invisibleRootItem();
    // The destructor does not run for a constructor that throws, so the rows already added to the
    // tree have to be taken out in the handler.
    try {
        build(root, folderName, parentFolder, existed);
    } catch (...) {
        // Nothing of a project that failed to open stays in the tree.
        QStandardItem *top = TopNode();
        for (TProjectNode *node : Nodes())
            if (node)
                node->item_ = nullptr;
        if (top)
            RemoveTreeItem(top);
        throw;
    }
    selectedArchive_ = ArchiveCurrentName;
    if (context_.OpenDatabase) {
        try {
            database_ = std::make_unique<TProjectDB>(fileName_);
        } catch (const std::exception &e) {
            // The project opens without its lists rather than not at all.
            logError(QStringLiteral("Databázi projektu \"%1\" nelze otevřít: %2")
                         .arg(TProjectDB::DatabaseFileFor(fileName_), QString::fromUtf8(e.what())));
        }
    }
}

// Makes the rows and the nodes, leaves out parts without a folder, and lists the neighbouring
// folders when the project is in a group.
void TProject::build(QStandardItem *root, const QString &folderName, const QString &parentFolder, bool existed)
{
    const int type = deviceType_;
    // In a group the project has a row with its name and below it a row with its folder's name;
    // alone, a single folder row carries the project's name.
    if (inGroup_) {
        projectItem_ = addItem(root, name_, ProjectImages::Project, ProjectImages::Project);
        folderItem_ = addItem(projectItem_, folderName, ProjectImages::FolderNode(type, true),
                              ProjectImages::FolderNode(type, true));
        projectItem_->setData(true, ExpandedRole);
    } else {
        folderItem_ = addItem(root, name_, ProjectImages::FolderNode(type, false), ProjectImages::FolderNode(type, false));
    }

    jadro_ = std::make_unique<TJadro>(*this, folderItem_, type);
    cfg_ = std::make_unique<TCfg>(*this, folderItem_);
    // Kernel and configuration must exist by now: the GSM row hangs under the configuration row,
    // and the node keeps a reference to the kernel.
    gsm_ = std::make_unique<TGSM>(*this, cfg_->TreeNode(), *jadro_);
    plc_ = std::make_unique<TPLC>(*this, folderItem_);
    bckData_ = std::make_unique<TBckData>(*this, folderItem_);
    applyDeviceTypeToNodes();
    folderItem_->setData(true, ExpandedRole);

    if (inGroup_) {
        // A part of an existing project whose root folder is missing loses its row but keeps its
        // node. A new project keeps all rows, as its folders may not be there yet.
        if (existed)
            for (TProjectNode *node : Nodes())
                if (node->TreeNode()) {
                    const QString dir = node->GetRootDir();
                    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
                        RemoveTreeItem(node->TreeNode());
                        if (node == gsm_.get())
                            gsm_->present_ = false;
                    }
                }
        otherItem_ = addItem(projectItem_, ProjectCaptions::OtherFolders, ProjectImages::OtherFolders,
                             ProjectImages::OtherFolders);
        otherItem_->setData(QVariant::fromValue(TFolderPath{parentFolder}), FolderPathRole);
        // One counter serves the whole recursion, so the limit holds for all levels together.
        int count = 0;
        fillOtherFolders(parentFolder, otherItem_, folderName, 1, count);
    }

    constructed_ = true;
    // The type equals deviceType_ here, so this call writes the key if it is missing and sets the
    // images, but does not bring back the rows removed above.
    SetDeviceType(type);
}

TProject::~TProject()
{
    // The nodes forget their items first: removing rows may run selection
    // handlers that look at this project.
    QStandardItem *top = TopNode();
    for (TProjectNode *node : Nodes())
        if (node)
            node->item_ = nullptr;
    if (gsm_)
        gsm_->present_ = false;
    // Cleared before the rows go, because the items behind these pointers are deleted with them.
    otherItem_ = projectItem_ = folderItem_ = nullptr;
    if (top && tree_) {
        if (QStandardItem *p = top->parent())
            p->removeRow(top->row());
        else if (top->model())
            top->model()->removeRow(top->row());
        else
            delete top;
    }
    jadro_.reset();
    plc_.reset();
    cfg_.reset();
    gsm_.reset();
    bckData_.reset();
    database_.reset();
}

// Entries are null until build has made the nodes, so code that may run earlier or after a failed
// build tests each one.
std::array<TProjectNode *, 5> TProject::Nodes() const
{
    return {jadro_.get(), plc_.get(), cfg_.get(), gsm_.get(), bckData_.get()};
}

TProjectNode *TProject::NodeByCaption(const QString &caption) const
{
    for (TProjectNode *node : Nodes())
        if (node && node->Caption() == caption)
            return node;
    return nullptr;
}

QString TProject::ProjectFolder() const { return QFileInfo(fileName_).absolutePath(); }

void TProject::logError(const QString &text) const
{
    if (log_)
        log_->AddMessage(text, TLog::Error);
}

void TProject::logInfo(const QString &text) const
{
    if (log_)
        log_->AddMessage(text, TLog::Info);
}

// The data folder of the context wins; when it is empty, "Data" beside the program is used.
QString TProject::DataFile(const QString &stored) const
{
    const QString dataDir =
        context_.DataDir.isEmpty() ? prjfiles::ResolveStoredPath(OutsideProgramDir(), QStringLiteral("Data"))
                                   : context_.DataDir;
    return prjfiles::ResolveStoredPath(dataDir, stored);
}

QStandardItem *TProject::addItem(QStandardItem *parent, const QString &text, int image, int selectedImage, int row)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(image, ImageIndexRole);
    item->setData(selectedImage, SelectedImageRole);
    // A negative row, or one past the end, appends.
    if (row < 0 || row > parent->rowCount())
        parent->appendRow(item);
    else
        parent->insertRow(row, item);
    return item;
}

// Removes a row with everything below it. The model deletes the items, so each pointer into the
// removed branch is cleared first; removing the configuration row thus also marks the GSM part as
// not present.
void TProject::RemoveTreeItem(QStandardItem *item)
{
    if (!item)
        return;
    for (TProjectNode *node : Nodes())
        if (node && node->item_ && isDescendantOf(node->item_, item)) {
            node->item_ = nullptr;
            if (node == gsm_.get())
                gsm_->present_ = false;
        }
    if (otherItem_ && isDescendantOf(otherItem_, item))
        otherItem_ = nullptr;
    if (folderItem_ && isDescendantOf(folderItem_, item))
        folderItem_ = nullptr;
    if (projectItem_ && isDescendantOf(projectItem_, item))
        projectItem_ = nullptr;
    // parent() is null for a top-level row, which has to be removed through its model; an item in
    // no model is deleted directly.
    if (QStandardItem *p = item->parent())
        p->removeRow(item->row());
    else if (item->model())
        item->model()->removeRow(item->row());
    else
        delete item;
}

// Adds and removes rows until they match the device type. dtVonta3 gets all four parts, dtMobr3
// the kernel and PLC, dtQOX01 all but PLC.
void TProject::applyDeviceTypeToNodes()
{
    if (!folderItem_)
        return;
    const bool cfgWanted = deviceType_ != dtMobr3;
    const bool plcWanted = deviceType_ != dtQOX01;
    const bool bdtWanted = deviceType_ != dtMobr3;
    const std::pair<TProjectNode *, bool> order[] = {
        {jadro_.get(), true}, {cfg_.get(), cfgWanted}, {plc_.get(), plcWanted}, {bckData_.get(), bdtWanted}};
    // Counts the rows present so far, so that a new one lands in its place. Going from dtMobr3 to
    // dtVonta3, the configuration is inserted at row 1, PLC moves on to row 2 and the backed-up
    // data comes in at row 3.
    int row = 0;
    for (const auto &[node, wanted] : order) {
        if (wanted && !node->item_) {
            node->item_ = addItem(folderItem_, node->Caption(), node->Kind(), node->Kind(), row);
            node->item_->setData(int(node->Kind()), NodeKindRole);
        } else if (!wanted && node->item_) {
            RemoveTreeItem(node->item_);
        }
        if (node->item_)
            ++row;
    }
    // Comes last because the configuration row, which carries the GSM row, may just have come or
    // gone.
    decideGsm();
}

void TProject::decideGsm()
{
    if (!gsm_ || !folderItem_)
        return;
    // GSM is shown only for dtVonta3, with a configuration row present and a configuration file
    // that contains GSM.
    if (deviceType_ == dtVonta3 && cfg_->TreeNode())
        gsm_->SetPresent(Vonta3_GSM_In_CFG(cfg_->GetFileName()));
    else
        gsm_->SetPresent(false);
}

void TProject::fillOtherFolders(const QString &folder, QStandardItem *item, const QString &excluded, int depth,
                                int &count)
{
    if (depth > context_.OtherFoldersDepth)
        return;
    for (const QString &name : prjfiles::SubFolders(folder)) {
        // Applied at every depth, so a deeper folder with the name of the project's own folder is
        // left out as well.
        if (platform::EqualsCz(name, excluded))
            continue;
        // The walk goes depth first: with a limit of 3, a folder A with two subfolders uses it up
        // and its neighbour B is not listed.
        if (count >= context_.OtherFoldersMax)
            return;
        ++count;
        const QString path = folder + u'/' + name;
        QStandardItem *child = addItem(item, name, ProjectImages::Folder, ProjectImages::FolderSelected);
        child->setData(QVariant::fromValue(TFolderPath{path}), FolderPathRole);
        fillOtherFolders(path, child, excluded, depth + 1, count);
    }
}

// Raises on a failed write, so callers change their own fields only after it returns.
void TProject::writeGeneral(const QString &key, const QString &value)
{
    if (!ini_->WriteString(General, key, value))
        throw EProjectError(
            QStringLiteral("Do souboru projektu \"%1\" nelze zapsat: %2").arg(fileName_, ini_->lastError()));
}

// The setters write their keys as they go; this only reports whether the project file exists.
bool TProject::Save() { return QFileInfo(fileName_).isFile(); }

// Copies the project file and goes on working with the copy. The project switches to the new name
// only after the root paths are written; the old project file and the part files stay in place.
bool TProject::SaveAs(const QString &newFileName)
{
    const QString target = prjfiles::FullPath(newFileName);
    if (target.isEmpty())
        return false;
    if (target == fileName_)
        return Save();
    QString why;
    if (!prjfiles::CopyFileAtomic(fileName_, target, &why)) {
        logError(QStringLiteral("Projekt \"%1\" se nepodařilo uložit jako \"%2\": %3").arg(fileName_, target, why));
        return false;
    }
    const QString oldFolder = ProjectFolder();
    const QString newFolder = QFileInfo(target).absolutePath();
    auto newIni = std::make_unique<TIniFile>(target);
    if (oldFolder != newFolder) {
        // The parts stay where they are: their root paths are written as
        // seen from the new folder.
        for (TProjectNode *node : Nodes()) {
            const QString &root = node->RootPath();
            // An empty root names no folder, and an absolute one does not depend on the project's
            // place, so both are kept as they are.
            if (root.isEmpty() || prjfiles::IsWindowsAbsolutePath(root))
                continue;
            const QString dir = prjfiles::ResolveStoredPath(oldFolder, root);
            // Saving from "/a/old" to "/a/new" turns the root "PLC\" into "..\old\PLC\".
            QString rel = prjfiles::ExtractRelativePath(newFolder, dir);
            rel = rel.isEmpty() ? QStringLiteral(".\\") : rel + u'\\';
            if (!newIni->WriteString(node->Caption(), QStringLiteral("RootPath"), rel)) {
                logError(QStringLiteral("Projekt \"%1\" se nepodařilo uložit jako \"%2\": %3")
                             .arg(fileName_, target, newIni->lastError()));
                return false;
            }
            node->rootPath_ = rel;
        }
    }
    // The to-do and material lists go with the project when the new place
    // has no database of that name yet.
    const QString oldDb = TProjectDB::DatabaseFileFor(fileName_);
    const QString newDb = TProjectDB::DatabaseFileFor(target);
    // A failed copy of the database is only logged, and an existing database at the new place is
    // never overwritten.
    if (QFileInfo(oldDb).isFile() && !QFileInfo::exists(newDb) && !prjfiles::CopyFileAtomic(oldDb, newDb, &why))
        logError(QStringLiteral("Databázi projektu se nepodařilo zkopírovat do \"%1\": %2").arg(newDb, why));
    ini_ = std::move(newIni);
    fileName_ = target;
    // A project opened without a database stays without one. The old one is closed first, and if
    // the new one cannot be opened the save still counts as done.
    if (database_) {
        database_.reset();
        try {
            database_ = std::make_unique<TProjectDB>(fileName_);
        } catch (const std::exception &e) {
            logError(QStringLiteral("Databázi projektu \"%1\" nelze otevřít: %2").arg(newDb, QString::fromUtf8(e.what())));
        }
    }
    return true;
}

// Written first, so a failed write leaves both the field and the row text unchanged. The row that
// shows the name depends on whether the project is in a group.
void TProject::SetName(const QString &name)
{
    writeGeneral(QStringLiteral("ProjectName"), name);
    name_ = name;
    if (QStandardItem *item = inGroup_ ? projectItem_ : folderItem_)
        item->setText(name);
}

void TProject::SetDBObjIDX(int index)
{
    writeGeneral(QStringLiteral("DBObjIDX"), QString::number(index));
    dbObjIdx_ = index;
}

void TProject::SetDeviceType(int deviceType)
{
    if (deviceType < dtVonta3 || deviceType > dtQOX01)
        throw EProjectError(QStringLiteral("Nepodporovaný typ zařízení: %1").arg(deviceType));
    const bool changed = deviceType != deviceType_;
    deviceType_ = deviceType;
    deviceTypeName_ = ::DeviceTypeName(deviceType);
    // The default -1 is no valid type, so a missing key always counts as different and gets
    // written.
    if (ini_->ReadInteger(General, QStringLiteral("DeviceType"), -1) != deviceType)
        ini_->WriteInteger(General, QStringLiteral("DeviceType"), deviceType); // a failing write is ignored
    if (folderItem_) {
        folderItem_->setData(ProjectImages::FolderNode(deviceType, inGroup_), ImageIndexRole);
        folderItem_->setData(ProjectImages::FolderNode(deviceType, inGroup_), SelectedImageRole);
    }
    // A real change also brings back wanted parts whose rows build had left out for a missing
    // folder.
    if (changed && constructed_) {
        jadro_->SetDeviceType(deviceType);
        applyDeviceTypeToNodes();
    }
}

/*
 * Keeps an open project group in step across four places: the project array, the nodes under the
 * group node, the list rows and the numbered keys of the group file. Loading reads the keys, opens
 * what it can and rewrites them; later changes alter memory and models first and then rewrite the
 * whole key section through writeProjectKeys. Entries without an open project wait in dormant_ and
 * are written after the others. A failed write is logged and clears saved_, which only a
 * successful Save sets again.
 */
#include "manager/core/project/ProjectGroup.h"

#include "manager/core/log/Log.h"
#include "platform/text/UpperCaseCz.h"
#include "shared/dialogs/Msgdlg.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>

namespace {

const QString General = QStringLiteral("General");
const QString Projects = QStringLiteral("Projects");
const QString DefaultGroupName = QStringLiteral("Nová skupina projektů");

// Accepts plain ASCII digits only, so "-1", "+1" and " 1" are no project keys. Nine digits at
// most, 999999999, fit an int, so toInt cannot overflow. The number is left unset when the result
// is false.
bool keyNumber(const QString &key, int *number)
{
    if (key.isEmpty() || key.size() > 9)
        return false;
    for (QChar c : key)
        if (c < u'0' || c > u'9')
            return false;
    *number = key.toInt();
    return true;
}

} // namespace

TProjectGroup::TProjectGroup(const QString &groupFile, TLog *log, QStandardItemModel *list, QStandardItemModel *tree,
                             const TProjectContext &context)
    : fileName_(prjfiles::FullPath(groupFile)), tree_(tree), list_(list), log_(log), context_(context)
{
    // Models made here live as long as the group. Those passed in are held through QPointer and
    // may be gone before it, which is why the destructor tests both.
    if (!tree_) {
        ownTree_ = std::make_unique<QStandardItemModel>();
        tree_ = ownTree_.get();
    }
    if (!list_) {
        ownList_ = std::make_unique<QStandardItemModel>();
        list_ = ownList_.get();
    }
    ini_ = std::make_unique<TIniFile>(fileName_);
    load();
}

TProjectGroup::~TProjectGroup()
{
    // Each project leaves the array before its items go, so that a selection
    // handler running meanwhile never meets a half-freed project.
    current_ = -1;
    while (!projects_.empty()) {
        std::unique_ptr<TProject> p = std::move(projects_.back());
        projects_.pop_back();
        p.reset();
    }
    if (list_)
        list_->removeRows(0, list_->rowCount());
    // The model owns the group node. If the tree is already gone, the node went with it and must
    // not be touched. The member is cleared before the row is removed, so that a handler running
    // meanwhile does not find a dying node through GroupNode.
    if (groupItem_ && tree_) {
        QStandardItem *item = groupItem_;
        groupItem_ = nullptr;
        tree_->removeRow(item->row());
    }
}

void TProjectGroup::logError(const QString &text) const
{
    if (log_)
        log_->AddMessage(text, TLog::Error);
}

void TProjectGroup::logInfo(const QString &text) const
{
    if (log_)
        log_->AddMessage(text, TLog::Info);
}

QString TProjectGroup::Readable(const QString &groupFile)
{
    const QString full = prjfiles::FullPath(groupFile);
    const QFileInfo fi(full);
    if (fi.exists() && !fi.isFile())
        return QStringLiteral("\"%1\" není soubor skupiny projektů.").arg(full);
    const TIniFile ini(full);
    // The value is thrown away; the read is made for the error state it leaves behind.
    ini.ReadString(General, QStringLiteral("ProjectGroupName"));
    return ini.lastError();
}

// Runs once, from the constructor. The check for readability comes before any change to the
// models, so a refused file leaves the window's list and tree as they were.
void TProjectGroup::load()
{
    if (const QString why = Readable(fileName_); !why.isEmpty())
        throw EProjectError(QStringLiteral("Soubor skupiny projektů \"%1\" nelze otevřít: %2").arg(fileName_, why));
    name_ = ini_->ReadString(General, QStringLiteral("ProjectGroupName"), DefaultGroupName);
    list_->removeRows(0, list_->rowCount());
    groupItem_ = new QStandardItem(name_);
    groupItem_->setEditable(false);
    groupItem_->setData(true, ExpandedRole);
    tree_->invisibleRootItem()->insertRow(0, groupItem_);
    current_ = -1;

    // Every numbered entry in the order of its number, also those after a gap.
    std::map<int, QString> entries;
    // The map sorts by number, so "10" follows "9" and not "1". If two keys give the same number,
    // such as "1" and "01", emplace keeps the one read first. Keys with an empty value are passed
    // over.
    for (const QString &key : ini_->ReadSection(Projects)) {
        int n;
        if (keyNumber(key, &n)) {
            const QString value = ini_->ReadString(Projects, key);
            if (!value.isEmpty())
                entries.emplace(n, value);
        }
    }
    // With more than three entries, missing ones counted, the project nodes start collapsed and
    // the log announces the loading.
    const bool many = entries.size() > 3;
    if (many)
        logInfo(QStringLiteral("Zahájeno načítání skupiny projektů ...."));

    const QString folder = QFileInfo(fileName_).absolutePath();
    QStringList missing;
    for (const auto &[n, stored] : entries) {
        const QString path = prjfiles::ResolveStoredPath(folder, stored);
        // The resolved path is empty for a Windows drive or server path, and the message then
        // shows the stored text. Missing projects are only gathered here, so that the user gets
        // one question after the loading and not one for each project.
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            logError(QStringLiteral("Projekt: \"%1 nebyl nalezen! Program bude pokračovat v otevírání dalších.")
                         .arg(path.isEmpty() ? stored : path));
            missing.append(stored);
            continue;
        }
        try {
            // addProject gives null for a file already in the group. Such a repeated entry goes
            // neither to the array nor to dormant_, so the rewrite at the end drops it.
            if (TProject *p = addProject(path, false); p && many)
                p->ProjectNode()->setData(false, ExpandedRole);
        } catch (const EProjectError &e) {
            logError(e.message());
            // The file exists but did not open as a project. Its entry is kept without asking the
            // user.
            dormant_.append(stored);
        }
    }
    saved_ = true;
    if (!missing.isEmpty()) {
        const QString question =
            QStringLiteral("Tyto projekty skupiny projektů nebyly nalezeny (mohou ležet například na nepřipojeném "
                           "disku):\r\n%1\r\nPřejete si je trvale odebrat ze skupiny projektů ?\r\nPokud ne, zůstanou "
                           "ve skupině projektů zapsány a otevřou se, až budou opět dostupné.")
                .arg(missing.join(QStringLiteral("\r\n")));
        // Any answer but Yes keeps the entries, so projects are dropped only by a clear decision.
        if (CzMessageDlg(question, CzConfirmation, CzYesNo) != CzMrYes)
            dormant_.append(missing);
    }
    // Closes gaps in the numbers and puts kept entries last: with 0=A, 3=B and 5=C, where B is
    // missing and kept, the file becomes 0=A, 1=C, 2=B.
    writeProjectKeys();
}

QString TProjectGroup::storedPathOf(const QString &fullPath) const
{
    return prjfiles::ExtractRelativePath(QFileInfo(fileName_).absolutePath(), fullPath);
}

// Replaces the whole section, so keys of removed projects do not linger. The size of the list so
// far is the next number: two projects and one dormant entry give keys 0, 1 and 2. Success does
// not set saved_, as an earlier failed write of the group name may still be open.
bool TProjectGroup::writeProjectKeys()
{
    QStringList lines;
    for (const auto &p : projects_)
        lines.append(QString::number(lines.size()) + u'=' + storedPathOf(p->FileName()));
    for (const QString &stored : dormant_)
        lines.append(QString::number(lines.size()) + u'=' + stored);
    if (!ini_->WriteSection(Projects, lines)) {
        saved_ = false;
        logError(QStringLiteral("Skupinu projektů \"%1\" se nepodařilo zapsat: %2").arg(fileName_, ini_->lastError()));
        return false;
    }
    return true;
}

// Column 0 holds the caption and column 1 the file; RenameProject and SaveProjectAs rely on this
// order. The model takes ownership of both items.
void TProjectGroup::addListRow(int row, TProject *project)
{
    auto *caption = new QStandardItem(project->Name());
    caption->setEditable(false);
    caption->setData(ProjectImages::FolderNode(project->DeviceType(), true), ImageIndexRole);
    auto *file = new QStandardItem(project->FileName());
    file->setEditable(false);
    list_->insertRow(row, QList<QStandardItem *>{caption, file});
}

// Shared by load and AddProject. Loading passes write as false, because a rewrite after each
// project would drop the entries not yet reached. The project is constructed before the array and
// list change, so when its constructor raises, neither holds a trace of it.
TProject *TProjectGroup::addProject(const QString &fullPath, bool write)
{
    if (FindProjectByFile(fullPath))
        return nullptr;
    auto project = std::make_unique<TProject>(fullPath, log_, tree_, groupItem_, true, context_);
    TProject *p = project.get();
    projects_.push_back(std::move(project));
    groupItem_->setData(true, ExpandedRole);
    addListRow(list_->rowCount(), p);
    if (write)
        writeProjectKeys();
    return p;
}

TProject *TProjectGroup::AddProject(const QString &projectFile)
{
    // A relative name counts from the group file's folder, as stored entries do. FullPath alone
    // would take it from the working directory.
    const QString full = QFileInfo(projectFile).isRelative()
                             ? prjfiles::ResolveStoredPath(QFileInfo(fileName_).absolutePath(), projectFile)
                             : prjfiles::FullPath(projectFile);
    return addProject(full, true);
}

bool TProjectGroup::RemoveProject(int index)
{
    if (index < 0 || index >= ProjectCount())
        return false;
    // The project leaves the array and the list before it is destroyed, so lookups made during its
    // destruction cannot find it.
    std::unique_ptr<TProject> p = std::move(projects_[size_t(index)]);
    projects_.erase(projects_.begin() + index);
    // The current index keeps pointing at the same project: with 3 current, removing 1 makes it 2.
    // Removing the current project leaves none selected.
    if (current_ == index)
        current_ = -1;
    else if (current_ > index)
        --current_;
    if (list_ && index < list_->rowCount())
        list_->removeRow(index);
    p.reset();
    writeProjectKeys();
    return true;
}

void TProjectGroup::RenameProject(int index, const QString &name)
{
    TProject *p = GetProject(index);
    if (!p)
        return;
    p->SetName(name);
    if (list_ && index < list_->rowCount())
        if (QStandardItem *item = list_->item(index, 0))
            item->setText(p->Name());
}

bool TProjectGroup::MoveProject(int from, int to)
{
    const int n = ProjectCount();
    if (from < 0 || from >= n || to < 0 || to >= n)
        return false;
    try {
        if (from != to) {
            // Each rotation moves one project and shifts those between by one place. In A B C,
            // moving 0 to 2 gives B C A, and moving 2 to 0 gives C A B. For the models, taking the
            // row out and inserting it at the target index gives the same order in both
            // directions.
            auto first = projects_.begin();
            if (from < to)
                std::rotate(first + from, first + from + 1, first + to + 1);
            else
                std::rotate(first + to, first + from, first + from + 1);
            const QList<QStandardItem *> node = groupItem_->takeRow(from);
            groupItem_->insertRow(to, node);
            // A list whose row count differs from the project count is left alone, since its rows
            // could not be matched by index.
            if (list_ && list_->rowCount() == n) {
                const QList<QStandardItem *> row = list_->takeRow(from);
                list_->insertRow(to, row);
            }
        }
        if (QStandardItem *item = projects_[size_t(to)]->ProjectNode())
            item->setData(true, ExpandedRole);
        current_ = to;
    } catch (...) {
        return false;
    }
    // The new order stays in memory and in the models even if this write fails; the result then is
    // false and Save can write the keys again.
    return writeProjectKeys();
}

bool TProjectGroup::MoveProjectUp(int index)
{
    return index > 0 && MoveProject(index, index - 1);
}

bool TProjectGroup::MoveProjectDown(int index)
{
    if (index < 0 || index + 1 >= ProjectCount())
        return false;
    // Going down is done by moving the lower neighbour up. MoveProject makes that neighbour
    // current, so the index is then set to the place the wanted project has reached: for index 1,
    // project 2 moves to 1 and the current index becomes 2.
    const bool ok = MoveProject(index + 1, index);
    current_ = index + 1;
    return ok;
}

// Compares whole absolute paths without case, so two files whose paths differ only in case count
// as one project, and addProject refuses the second.
TProject *TProjectGroup::FindProjectByFile(const QString &fileName) const
{
    const QString wanted = platform::UpperCaseCzText(prjfiles::FullPath(fileName));
    for (const auto &p : projects_)
        if (platform::UpperCaseCzText(p->FileName()) == wanted)
            return p.get();
    return nullptr;
}

TProject *TProjectGroup::FindProject(const QString &name) const
{
    for (const auto &p : projects_)
        if (platform::EqualsCz(p->Name(), name))
            return p.get();
    return nullptr;
}

TProject *TProjectGroup::GetProject(int index) const
{
    if (index < 0 || index >= ProjectCount())
        return nullptr;
    return projects_[size_t(index)].get();
}

int TProjectGroup::IndexOf(const TProject *project) const
{
    for (int i = 0; i < ProjectCount(); ++i)
        if (projects_[size_t(i)].get() == project)
            return i;
    return -1;
}

// SetCurrentIndex takes any number unchecked; the range test in GetProject turns -1 or an outdated
// index into null.
TProject *TProjectGroup::GetCurrentProject() const { return GetProject(current_); }

void TProjectGroup::SetName(const QString &name)
{
    name_ = name;
    if (groupItem_)
        groupItem_->setText(name);
    // The new name stays in memory and on the node when the write fails, so a later Save can store
    // it.
    if (!ini_->WriteString(General, QStringLiteral("ProjectGroupName"), name)) {
        saved_ = false;
        logError(QStringLiteral("Skupinu projektů \"%1\" se nepodařilo zapsat: %2").arg(fileName_, ini_->lastError()));
    }
}

bool TProjectGroup::Save()
{
    bool ok = ini_->WriteString(General, QStringLiteral("ProjectGroupName"), name_);
    if (!ok)
        logError(QStringLiteral("Skupinu projektů \"%1\" se nepodařilo zapsat: %2").arg(fileName_, ini_->lastError()));
    // The keys are written first in this expression, so a failed name write does not skip them.
    ok = writeProjectKeys() && ok;
    saved_ = ok;
    return ok;
}

bool TProjectGroup::SaveAs(const QString &newFileName)
{
    const QString target = prjfiles::FullPath(newFileName);
    if (target.isEmpty())
        return false;
    if (target == fileName_)
        return Save();
    QString why;
    // A new group may have no file yet, and then there is nothing to copy. Otherwise the copy
    // carries over whatever else the group file holds, beyond the name and the keys that Save
    // writes.
    if (QFileInfo(fileName_).isFile() && !prjfiles::CopyFileAtomic(fileName_, target, &why)) {
        logError(QStringLiteral("Skupinu projektů \"%1\" se nepodařilo uložit jako \"%2\": %3").arg(fileName_, target, why));
        return false;
    }
    // Entries kept without a project were relative to the old folder.
    const QString oldFolder = QFileInfo(fileName_).absolutePath();
    const QString newFolder = QFileInfo(target).absolutePath();
    // For example, "A\x.PR3" kept under /p/old becomes "..\old\A\x.PR3" for /p/new. An entry that
    // cannot be resolved, such as one with a Windows drive, keeps its text.
    for (QString &stored : dormant_) {
        const QString path = prjfiles::ResolveStoredPath(oldFolder, stored);
        if (!path.isEmpty())
            stored = prjfiles::ExtractRelativePath(newFolder, path);
    }
    ini_ = std::make_unique<TIniFile>(target);
    // Must be set before Save, since storedPathOf derives the relative keys from the folder of
    // fileName_.
    fileName_ = target;
    return Save();
}

bool TProjectGroup::SaveProjectAs(const QString &oldProjectFile, const QString &newProjectFile)
{
    TProject *p = FindProjectByFile(oldProjectFile);
    // The new file must not belong to any project of the group, the project itself included, so
    // saving under its present name is refused too.
    if (!p || FindProjectByFile(newProjectFile))
        return false;
    const QString oldFile = p->FileName();
    const QString remembered = p->Name();
    if (!p->SaveAs(newProjectFile))
        return false;
    const QString leftover = oldFile + QStringLiteral(".TMP");
    if (QFileInfo(leftover).isFile())
        QFile::remove(leftover);
    QString name;
    CzInputQueryDefault(QStringLiteral("Uložit projekt jako ..."), QStringLiteral("Zadejte název projektu:"), remembered,
                        name);
    p->SetName(name);
    p->Save();
    // The project's path has changed, so its key must follow. A failure here does not alter the
    // result; it shows in the log and in Saved.
    writeProjectKeys();
    const int row = IndexOf(p);
    if (list_ && row >= 0 && row < list_->rowCount()) {
        list_->item(row, 0)->setText(p->Name());
        if (QStandardItem *file = list_->item(row, 1))
            file->setText(p->FileName());
    }
    return true;
}

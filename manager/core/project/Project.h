#pragma once
// A project: everything the device manager keeps about one installed device,
// over its project file (".PR3", an INI file in code page 1250 that is
// written on every change), with the five part nodes (kernel, PLC,
// configuration, GSM, backed-up data) and the project's branch of the main
// window's project tree.
//
// The tree is a QStandardItemModel owned by the main window. The project
// creates and removes its own items; the nodes keep non-owning pointers to
// theirs, which only the project clears (when it removes an item, every node
// whose item lies in the removed branch forgets it first).
#include "manager/core/link/CommTypes.h"
#include "manager/core/project/ProjectFiles.h"
#include "manager/core/project/ProjectTree.h"
#include "platform/ini/IniFile.h"

#include <QDateTime>
#include <QPointer>
#include <QStandardItemModel>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class TLog;
class TProject;
class TProjectDB;

// Device families as the numbers stored in project files (TDeviceType).
enum : int {
    dtVonta3 = int(TDeviceType::Vonta3),
    dtMobr3 = int(TDeviceType::Mobr3),
    dtQOX01 = int(TDeviceType::QOX01),
};
// The display names of the device types, by TDeviceType.
QString DeviceTypeName(int deviceType);

inline const QString VersionNone = QStringLiteral("Není");

// One part of a project.
class TProjectNode {
public:
    TProjectNode(TProject &project, TNodeKind kind, const QString &caption, QStandardItem *parent);
    virtual ~TProjectNode();
    TProjectNode(const TProjectNode &) = delete;
    TProjectNode &operator=(const TProjectNode &) = delete;

    TProject &Project() const { return project_; }
    TNodeKind Kind() const { return kind_; }
    const QString &Caption() const { return caption_; }
    // The part's tree node; none when the part is not shown.
    QStandardItem *TreeNode() const { return item_; }
    bool HasTreeNode() const { return item_ != nullptr; }

    // As stored: "FileName" and "RootPath" of the part's section.
    const QString &FileName() const { return fileName_; }
    const QString &RootPath() const { return rootPath_; }
    // The selected archive's name; empty for the live file.
    const QString &SelectedArchiveName() const { return selectedArchive_; }
    const QString &VersionText() const { return versionText_; }

    virtual void SetVersionText(const QString &text);

    // Full path of the part's file in the selected archive (or the live
    // file); empty when the root path cannot resolve here (a Windows drive).
    QString GetFileName() const;
    // Full path of the live file.
    QString GetCurrentFileName() const;
    // Full path of the root folder with a trailing "/"; empty for an empty
    // or unresolvable root path.
    QString GetRootDir() const;
    // Takes the path's name as "FileName" and its folder, relative to the
    // project file, as "RootPath" (".\" for the project's own folder); an
    // empty path clears both. Raises EProjectError when the file cannot be
    // written.
    void SetFileName(const QString &path);
    // Re-reads the live file's time and version; puts the version into the
    // first sub-item of the list's last row (the "<Aktuální>" row).
    void RefreshVersion(QStandardItemModel *list = nullptr);

    // The path rules, as pure functions of their inputs: the stored path of
    // the root path + archive + file name ("Jadro\2004_05_10-11_03\Jadro.S19"),
    // and its full path seen from the project folder.
    static QString StoredPartPath(const QString &rootPath, const QString &fileName, const QString &archiveName);
    static QString ResolvePartPath(const QString &projectFolder, const QString &rootPath, const QString &fileName,
                                   const QString &archiveName);
    static QString ResolveRootDir(const QString &projectFolder, const QString &rootPath);

    // ---- Archives of the part ----
    // Results of CreateArchive and DeleteArchive.
    enum ArchiveResult : int { ArchiveDone = 0, ArchiveDeclined = 253, ArchiveFolderFailed = 254, ArchiveFileFailed = 255 };

    // Copies every file of the source folder (or of the root folder) into the
    // archive folder of the date and writes its entry. An archive of the same
    // minute is replaced only after the user agrees (253 when not).
    int CreateArchive(const QString &sourceFolder, const QString &comment, const QDateTime &date);
    int DeleteArchive(bool deleteFiles, const QDateTime &date);
    // By display text ("dd.mm.yy - hh:nn:ss" or "dd.mm.yy hh:nn:ss") or
    // "<Aktuální>"; display texts that are no date raise EConvertError.
    void SetArchiveComment(const QString &displayText, const QString &comment);
    void SelectArchive(const QString &displayText);
    // The same by archive name (the key a list row keeps in ArchiveKeyRole).
    void SetArchiveCommentByName(const QString &archiveName, const QString &comment);
    void SelectArchiveByName(const QString &archiveName);
    QString GetArchiveDisplayName() const;
    // Rows of the part's archive list (only while the part has a tree node).
    virtual void FillArchiveList(QStandardItemModel *list);

    QString ArchiveSection() const { return caption_ + QStringLiteral("_ARC"); }
    // Full path of the archive folder of a date, with a trailing "/"; empty
    // when the root path is empty or cannot resolve.
    QString ArchiveFolder(const QDateTime &date) const;
    // Archive names of the part's entries, in file order.
    QStringList ArchiveNames() const;
    // The version of the newest archive; empty and *found false when none.
    QString NewestArchiveVersion(bool *found = nullptr) const;

protected:
    friend class TProject;
    TIniFile &ini() const;
    void logError(const QString &text) const;
    void logInfo(const QString &text) const;
    QString projectFolder() const;
    void writeKey(const QString &key, const QString &value);
    void writeArchiveEntry(const QString &archiveName, QStringList items);

    TProject &project_;
    TNodeKind kind_;
    QString caption_;
    QStandardItem *item_ = nullptr;
    QString fileName_;
    QString rootPath_;
    QString selectedArchive_;
    QString versionText_;
    qint64 fileAge_ = 0; // the live file's modification time (ms), 0 = not seen
};

class TJadro : public TProjectNode {
public:
    TJadro(TProject &project, QStandardItem *parent, int deviceType);
    // Reads the version from the live kernel file (the argument is ignored).
    void SetVersionText(const QString &text) override;
    const QString &KernelDate() const { return kernelDate_; }
    int DeviceType() const { return deviceType_; }
    void SetDeviceType(int deviceType);

private:
    QString kernelDate_;
    int deviceType_;
};

class TCfg : public TProjectNode {
public:
    TCfg(TProject &project, QStandardItem *parent);
};

class TGSM : public TProjectNode {
public:
    TGSM(TProject &project, QStandardItem *parent, TJadro &jadro);
    bool Present() const { return present_; }
    // Shows or hides the GSM part under the configuration node. Present,
    // with the kernel file there and no GSM file yet, the GSM file is made
    // from the template of the kernel's version ("GSM\GSM.S19").
    void SetPresent(bool present);

private:
    friend class TProject;
    void ensureFile();
    TJadro &jadro_;
    bool present_ = true;
};

class TPLC : public TProjectNode {
public:
    TPLC(TProject &project, QStandardItem *parent);
};

class TBckData : public TProjectNode {
public:
    TBckData(TProject &project, QStandardItem *parent);
};

// What a project needs from the program around it.
struct TProjectContext {
    // The "Data" folder beside the program (templates, version lists); empty
    // = the program's own.
    QString DataDir;
    // Open (and create when missing) the project's database, the to-do and
    // material lists beside the .PR3, as the last step of opening.
    bool OpenDatabase = true;
    // Upper bound of the folder walk under "Ostatní složky".
    int OtherFoldersDepth = 8;
    int OtherFoldersMax = 2000;
};

class TProject {
public:
    // Opens the project file (a missing one is created by the first write)
    // and builds its branch under parent (the model's root when none). Raises
    // EProjectError, with nothing built and the file untouched, for a file
    // that cannot be read or whose "DeviceType" is not 0..2.
    TProject(const QString &fileName, TLog *log, QStandardItemModel *tree, QStandardItem *parent, bool inGroup,
             const TProjectContext &context = {});
    virtual ~TProject();
    TProject(const TProject &) = delete;
    TProject &operator=(const TProject &) = delete;

    const QString &Name() const { return name_; }
    TIniFile &ProjectFile() const { return *ini_; }
    // Full path of the .PR3.
    const QString &FileName() const { return fileName_; }
    QString ProjectFolder() const;
    TLog *Log() const { return log_; }
    QStandardItemModel *Tree() const { return tree_; }
    QStandardItem *ProjectNode() const { return projectItem_; }
    QStandardItem *FolderNode() const { return folderItem_; }
    QStandardItem *OtherFoldersNode() const { return otherItem_; }
    // The item that holds the whole branch (project node in a group, else the
    // folder node).
    QStandardItem *TopNode() const { return inGroup_ ? projectItem_ : folderItem_; }

    TJadro &Jadro() const { return *jadro_; }
    TPLC &PLC() const { return *plc_; }
    TCfg &Cfg() const { return *cfg_; }
    TGSM &GSM() const { return *gsm_; }
    TBckData &BckData() const { return *bckData_; }
    // The five nodes in the order kernel, PLC, configuration, GSM, backed-up data.
    std::array<TProjectNode *, 5> Nodes() const;
    // The node shown with that caption (exact compare); none otherwise.
    TProjectNode *NodeByCaption(const QString &caption) const;

    const QString &SelectedProjectArchive() const { return selectedArchive_; }
    void SetSelectedProjectArchive(const QString &displayText) { selectedArchive_ = displayText; }
    const QString &DateOfLastChange() const { return dateOfLastChange_; }
    const QString &LastChangeOnPC() const { return lastChangeOnPC_; }
    int DeviceType() const { return deviceType_; }
    const QString &DeviceTypeName() const { return deviceTypeName_; }
    bool InGroup() const { return inGroup_; }
    int DBObjIDX() const { return dbObjIdx_; }
    // None when OpenDatabase is off or the database could not be opened.
    TProjectDB *Database() const { return database_.get(); }
    const TProjectContext &Context() const { return context_; }

    // An object that lives exactly as long as the project: a QPointer to it
    // tells whether a project seen earlier still exists, even when a later
    // project took the same address.
    const QObject *Identity() const { return &identity_; }

    // Whether the PLC listing was copied to the debugger's copy since the
    // project was opened (the last copy's success).
    bool ListingCopied() const { return listingCopied_; }
    void SetListingCopied(bool copied) { listingCopied_ = copied; }

    bool IsSaved() const { return true; }
    // True when the file is on disk.
    bool Save();
    // Copies the .PR3 to the new name. Only when that succeeded the project
    // works on the new file (root paths rewritten so that the parts stay
    // where they are, the database copied when the new place has none);
    // otherwise it keeps the old file and returns false.
    bool SaveAs(const QString &newFileName);
    void SetName(const QString &name);
    void SetDBObjIDX(int index);
    // Stores the type and writes "DeviceType" when it differs. A changed type
    // also reaches the kernel node and decides again which parts are shown.
    // Raises EProjectError for a type outside 0..2.
    void SetDeviceType(int deviceType);

    // ---- The project's archive list ----
    bool AddArchiveListRow(const QString &comment, const QDateTime &date);
    void FillArchiveListView(QStandardItemModel *list);
    void RefreshArchiveListCurrent(QStandardItemModel *list);
    void SetArchiveListComment(const QString &displayText, const QString &comment);
    void SetArchiveListCommentByName(const QString &archiveName, const QString &comment);
    // The parts of the archive list's columns, by device type (after "Datum").
    std::vector<TProjectNode *> ArchiveListParts() const;

    // A file of the "Data" folder (stored form, found without case).
    QString DataFile(const QString &stored) const;

    // Removes an item of this project's branch, after every node whose item
    // lies in it has forgotten it.
    void RemoveTreeItem(QStandardItem *item);

private:
    friend class TProjectNode;
    friend class TGSM;
    QStandardItem *addItem(QStandardItem *parent, const QString &text, int image, int selectedImage, int row = -1);
    void build(QStandardItem *root, const QString &folderName, const QString &parentFolder, bool existed);
    void applyDeviceTypeToNodes();
    void decideGsm();
    void fillOtherFolders(const QString &folder, QStandardItem *item, const QString &excluded, int depth, int &count);
    void logError(const QString &text) const;
    void logInfo(const QString &text) const;
    void writeGeneral(const QString &key, const QString &value);

    QString name_;
    std::unique_ptr<TIniFile> ini_;
    QString fileName_;
    TLog *log_;
    QPointer<QStandardItemModel> tree_;
    std::unique_ptr<QStandardItemModel> ownTree_;
    QStandardItem *projectItem_ = nullptr;
    QStandardItem *folderItem_ = nullptr;
    QStandardItem *otherItem_ = nullptr;
    std::unique_ptr<TJadro> jadro_;
    std::unique_ptr<TPLC> plc_;
    std::unique_ptr<TCfg> cfg_;
    std::unique_ptr<TGSM> gsm_;
    std::unique_ptr<TBckData> bckData_;
    QString selectedArchive_;
    QString dateOfLastChange_;
    QString lastChangeOnPC_;
    int deviceType_ = 0;
    QString deviceTypeName_;
    bool inGroup_;
    int dbObjIdx_ = -1;
    std::unique_ptr<TProjectDB> database_;
    TProjectContext context_;
    bool constructed_ = false;
    bool listingCopied_ = false;
    QObject identity_;
};

// The temporary projects of connected devices ("$Vonta3$.PR3", ... in
// "Temp\"), made at the model's root and moved by their device model.
class TVonta3Tree : public TProject {
public:
    using TProject::TProject;
};
class TMobr3Tree : public TProject {
public:
    using TProject::TProject;
};
class TQOX01Tree : public TProject {
public:
    using TProject::TProject;
};

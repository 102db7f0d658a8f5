#pragma once
// Laying out the folder of a new project from the templates under "Data\":
// the kernel of the chosen version, the configuration template of that
// kernel's version section, the PLC templates renamed after the project file,
// and the empty backed-up data file, each as the device family has them.
//
// The project file itself is not written here: the caller adds it to a group
// and sets its parts from the result (SetUpNewProject).
#include <QByteArray>
#include <QString>
#include <QStringList>

class TProject;

// The families' names in the wizard's device list, by TDeviceType.
QStringList NewProjectDeviceTypeNames();
// The folder name a new project of the family starts with.
QString NewProjectDefaultFolderName(int deviceType);

// The kernel versions offered for a family: the template files
// "<family>\Jadro_<digits>_<digits>.<ext>" of the Data folder (found without
// case), each version whole ("Jadro_10_05.S19" is "10.05"), sorted by
// version, the newest last. Names of any other shape are not offered.
QStringList NewProjectKernelVersions(const QString &dataDir, int deviceType);

// Why a typed name cannot be one component of a path (the folder or the
// file name of a new project); empty when it can. Refused: an empty name,
// "." and "..", separators, control characters, characters that cannot be
// written in code page 1250, and a name ending in a blank or a dot.
QString NewProjectNameProblem(const QString &name);

// The Czech box text for a name refused by NewProjectNameProblem.
QString NewProjectNameErrorText(const QString &what, const QString &name, const QString &problem);

struct TNewProjectRequest {
    QString DataDir;       // the "Data" folder beside the program
    int DeviceType = 0;    // TDeviceType
    QString KernelVersion; // as listed ("2.10"); empty when none was offered
    QString ParentFolder;  // the folder that receives the project's folder
    QString FolderName;    // the new project folder's own name
    QString FileName;      // the project file's name without ".PR3"
    // The project file and its database may be replaced (the user agreed).
    bool ReplaceExisting = false;
};

struct TNewProjectResult {
    // Full paths; the part files are empty when the family has no such part.
    QString ProjectFolder;
    QString ProjectFile;
    QString KernelFile;
    QString CfgFile;
    QString PlcFile;
    QString BckDataFile;
    // Templates that were not found (full or stored paths): their files are
    // missing in the project.
    QStringList MissingTemplates;
    // Folders that could not be made, copies and writes that failed.
    QStringList Errors;
    // The layout ran to its end without an error (missing templates aside).
    bool Ok() const { return Errors.isEmpty(); }
    // Every part file is in place.
    bool Complete() const { return Errors.isEmpty() && MissingTemplates.isEmpty(); }
};

// The new project's folder and project file for a request (Linux paths).
QString NewProjectFolder(const TNewProjectRequest &request);
QString NewProjectFile(const TNewProjectRequest &request);
// The database beside a project file ("<name>.MDB").
QString NewProjectDatabaseFile(const QString &projectFile);
// True when a project file (any letter case) already lies at the request's
// place.
bool NewProjectExists(const TNewProjectRequest &request);

// Lays the folder out. Existing PLC sources are kept; kernel, configuration
// and the PLC compiler's project are written anew; an existing backed-up
// data file is kept. With ReplaceExisting the old project file and its
// database are removed first; without it nothing is done when a project file
// lies there (an error in the result).
TNewProjectResult LayOutNewProject(const TNewProjectRequest &request);

// The PLC compiler's project text (code page 1250) with every occurrence of
// the template's base name, in any letter case, replaced by the new base
// name. False (and empty) when the new name cannot be written in code page
// 1250.
bool RewritePlcProjectText(const QByteArray &templateText, const QString &templateBase, const QString &newBase,
                           QByteArray &out);

// Sets a project added for the layout: name, part files, device type; then
// saves it. Raises EProjectError when its file cannot be written.
void SetUpNewProject(TProject &project, const TNewProjectResult &result, const QString &name, int deviceType);

// The answer file of a create request from another program
// ("CreateNewProject.def" in "Temp\"): what the wizard starts with.
struct TCreateProjectRequest {
    QString ProjectName;
    QString ProjectPath;
    int DeviceType = 0;
};
inline const QString CreateNewProjectDefName = QStringLiteral("CreateNewProject.def");
TCreateProjectRequest ReadCreateProjectRequest(const QString &defFile);

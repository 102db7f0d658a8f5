/*
 * Prepares the project file on disk first and only then makes the project object over it, so that
 * a factory opening the file finds nothing there but the device type.
 */
#include "manager/core/vonta3/Vonta3TempProject.h"

#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::unique_ptr<IVonta3TempProject> MakeDeviceTempProject(const QString &projectFile, int deviceType,
                                                          const QString &deviceName,
                                                          const TVonta3TempProjectFactory &factory)
{
    QDir().mkpath(QFileInfo(projectFile).absolutePath());
    QFile::remove(projectFile);
    TIniFile(projectFile).WriteInteger(QStringLiteral("General"), QStringLiteral("DeviceType"), deviceType);
    auto project = factory ? factory(projectFile) : std::make_unique<TPlainVonta3TempProject>(projectFile);
    // A factory may return null; naming is then skipped and the caller receives null.
    if (project)
        project->SetName(deviceName);
    return project;
}

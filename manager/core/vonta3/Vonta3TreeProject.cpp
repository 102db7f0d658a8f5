/*
 * Lets a full project tree serve as the model's temporary project: calls are forwarded to the
 * owned TVonta3Tree, and the factory at the end builds one for each project file it is given.
 * Standard exceptions from building the tree or setting its configuration file end up in the log
 * and do not reach the model.
 */
#include "manager/core/vonta3/Vonta3TreeProject.h"

#include "manager/core/log/Log.h"
#include "manager/core/project/Project.h"
#include "manager/core/project/ProjectTree.h"

#include <QPointer>
#include <QStandardItemModel>

TVonta3TreeProject::TVonta3TreeProject(const QString &projectFile, TLog *log, QStandardItemModel *tree,
                                       QStandardItem *deviceNode)
    : project_(std::make_unique<TVonta3Tree>(projectFile, log, tree, deviceNode, false))
{
    if (deviceNode)
        deviceNode->setData(true, ExpandedRole);
}

TVonta3TreeProject::~TVonta3TreeProject() = default;

void TVonta3TreeProject::SetName(const QString &name)
{
    project_->SetName(name);
}

QString TVonta3TreeProject::Name() const
{
    return project_->Name();
}

QString TVonta3TreeProject::ConfigFile() const
{
    return project_->Cfg().GetCurrentFileName();
}

void TVonta3TreeProject::SetConfigFile(const QString &fileName)
{
    try {
        // A failure is only logged, so the caller learns nothing from the return.
        project_->Cfg().SetFileName(fileName);
    } catch (const std::exception &e) {
        if (project_->Log())
            project_->Log()->AddMessage(QString::fromUtf8(e.what()), TLog::Error);
    }
}

bool TVonta3TreeProject::HasGsmNode() const
{
    return project_->GSM().Present();
}

void TVonta3TreeProject::SetGsmNode(bool present)
{
    project_->GSM().SetPresent(present);
}

TVonta3TempProjectFactory Vonta3TreeProjectFactory(TLog *log, QStandardItemModel *tree, QStandardItem *deviceNode)
{
    QPointer<QStandardItemModel> model(tree);
    return [log, model, deviceNode](const QString &file) -> std::unique_ptr<IVonta3TempProject> {
        try {
            // The item model may be destroyed before the factory is called. It owns its items, so
            // once the QPointer is null the raw deviceNode must not be used either.
            return std::make_unique<TVonta3TreeProject>(file, log, model.data(), model ? deviceNode : nullptr);
        } catch (const std::exception &e) {
            if (log)
                log->AddMessage(QString::fromUtf8(e.what()), TLog::Error);
            return std::make_unique<TPlainVonta3TempProject>(file);
        }
    };
}
